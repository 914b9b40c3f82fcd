/*
 * Checks which language a widget speaks and that its text follows when that language changes. The
 * nearest scope up the parent chain decides; failing that, the scope of an application held in the
 * same window, then the latest scope that covers the application, and at last Russian. Most
 * expected texts come from translateForLanguage, so the tests are about finding the right scope
 * and not about the wording of the tables.
 */
#include "l10n/app_locale_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "ui/components/app_text.h"
#include "ui/components/translation_binding.h"

namespace {

const QString kSource = QStringLiteral("Недоступно");

QString english(const QString& text) { return AppLocaleScope::translateForLanguage("English", text); }

// A window under a scope, with a text two levels down.
struct ScopedWindow {
    // Initialisers run in the order of declaration, so the window has to come first: the pointers
    // below are built on it and are good only while it lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    AppLocaleScope* scope = new AppLocaleScope(window.get());
    QWidget* panel = new QWidget(window.get());
    AppText* text = new AppText(kSource, panel);
};

TEST(AppLocaleScope, TextsFollowTheLanguageOfTheirScope) {
    // If the translation equalled the source, the comparisons below could not tell a translated
    // text from an untouched one.
    ASSERT_NE(english(kSource), kSource) << "the English table must translate " << kSource.toStdString();
    ScopedWindow scoped;
    scoped.window->show();
    EXPECT_EQ(scoped.text->displayedText(), kSource);

    scoped.scope->setLanguage("English");
    EXPECT_EQ(scoped.text->displayedText(), english(kSource));
    EXPECT_EQ(AppLocaleScope::languageOf(scoped.text), "English");

    // Going back must give the exact source, so a text has to translate from its source and not
    // from what it shows at the moment.
    scoped.scope->setLanguage("Русский");
    EXPECT_EQ(scoped.text->displayedText(), kSource);
}

TEST(AppLocaleScope, AnEqualLanguageChangesNothing) {
    ScopedWindow scoped;
    scoped.scope->setLanguage("English");
    int changeSignals = 0;
    QObject::connect(scoped.scope, &AppLocaleScope::languageChanged, [&changeSignals] { ++changeSignals; });
    int languageEvents = 0;
    bindTranslation(scoped.panel, [&languageEvents] { ++languageEvents; });
    // Taken after the binding, so a call that bindTranslation makes itself is not counted as a
    // language change.
    const int eventsBefore = languageEvents;
    scoped.scope->setLanguage("English");
    EXPECT_EQ(changeSignals, 0);
    EXPECT_EQ(languageEvents, eventsBefore);
    // Shows that both counters are really connected; without it the zero changes above would prove
    // nothing.
    scoped.scope->setLanguage("Deutsch");
    EXPECT_EQ(changeSignals, 1);
    EXPECT_EQ(languageEvents, eventsBefore + 1);
}

TEST(AppLocaleScope, WithoutAScopeTextsStayRussian) {
    AppText text(kSource);
    text.show();
    EXPECT_EQ(text.displayedText(), kSource);
    EXPECT_EQ(AppLocaleScope::languageOf(&text), "Русский");
    EXPECT_EQ(AppLocaleScope::languageOf(nullptr), "Русский");
    // Russian is not a plain pass-through: an English status word still turns into its Russian
    // text, even without a widget.
    EXPECT_EQ(AppLocaleScope::translate(nullptr, "not available"), kSource);
}

TEST(AppLocaleScope, TextsBuiltBeforeJoiningTheWindowLearnItsLanguage) {
    ScopedWindow scoped;
    scoped.scope->setLanguage("English");
    auto* layout = new QVBoxLayout(scoped.window.get());

    // Added directly: learns it on joining.
    auto* direct = new AppText(kSource);
    // The layout already belongs to the window, so addWidget gives the text its new parent at
    // once, before the window is shown.
    layout->addWidget(direct);
    EXPECT_EQ(direct->displayedText(), english(kSource));

    // Inside a container that joins later: learns it before it is shown.
    auto* container = new QWidget();
    auto* nested = new AppText(kSource, container);
    auto* button = new QPushButton(container);
    bindTranslation(button, [button] { button->setText(AppLocaleScope::translate(button, kSource)); });
    // The container has no parent yet, so no scope is found and the text is still Russian.
    EXPECT_EQ(nested->displayedText(), kSource);
    // Only the container gets a new parent; the text and the button keep theirs, so they have to
    // learn the language from a change further up.
    layout->addWidget(container);
    scoped.window->show();
    EXPECT_EQ(nested->displayedText(), english(kSource));
    EXPECT_EQ(button->text(), english(kSource));

    // A dialog of the window is under its scope.
    QDialog dialog(scoped.window.get());
    // Declared after the dialog and therefore destroyed before it, so the dialog never deletes a
    // child that lives on the stack.
    AppText inDialog(kSource, &dialog);
    dialog.show();
    EXPECT_EQ(inDialog.displayedText(), english(kSource));
    scoped.scope->setLanguage("Русский");
    EXPECT_EQ(inDialog.displayedText(), kSource);
    EXPECT_EQ(button->text(), kSource);
}

TEST(AppLocaleScope, TheNearestScopeDecides) {
    ScopedWindow outer;
    outer.scope->setLanguage("English");
    // The text was built earlier under the outer scope. A scope attached in between takes it over
    // at once, and later changes of the outer one no longer reach it.
    auto* inner = new AppLocaleScope(outer.panel, "Deutsch");
    EXPECT_EQ(AppLocaleScope::of(outer.text), inner);
    EXPECT_EQ(outer.text->displayedText(), AppLocaleScope::translateForLanguage("Deutsch", kSource));
    outer.scope->setLanguage("Français");
    EXPECT_EQ(outer.text->displayedText(), AppLocaleScope::translateForLanguage("Deutsch", kSource));
    // With the inner scope gone the text returns to the outer one and gets Français, which was set
    // while it was covered.
    delete inner;
    EXPECT_EQ(AppLocaleScope::languageOf(outer.text), "Français");
    EXPECT_EQ(AppLocaleScope::of(outer.text), outer.scope);
}

// As the host holds the application: a window without a scope around the
// application's window, which has one.
struct HostedApplication {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QWidget* application = new QWidget(host.get());
    AppLocaleScope* scope = new AppLocaleScope(application, "English");
};

TEST(AppLocaleScope, DialogsOfTheHostsWindowSpeakTheLanguageOfTheApplicationItHolds) {
    HostedApplication hosted;
    // A scope deeper in the application does not decide for the whole window.
    new AppLocaleScope(new QWidget(hosted.application), "Deutsch");
    // Its parent is the host, so the way up never meets the application. The scope has to be found
    // from the window downwards, and the one nearest the window wins over the deeper Deutsch one.
    QDialog dialog(hosted.host.get());
    AppText text(kSource, &dialog);
    QPushButton button(&dialog);
    bindTranslation(&button, [&button] { button.setText(AppLocaleScope::translate(&button, kSource)); });
    dialog.show();
    EXPECT_EQ(AppLocaleScope::of(&text), hosted.scope);
    EXPECT_EQ(text.displayedText(), english(kSource));
    EXPECT_EQ(button.text(), english(kSource));

    hosted.scope->setLanguage("Polski");
    const QString polish = AppLocaleScope::translateForLanguage("Polski", kSource);
    EXPECT_EQ(text.displayedText(), polish);
    EXPECT_EQ(button.text(), polish);
}

TEST(AppLocaleScope, WidgetsOutsideEveryScopedTreeSpeakTheApplicationsLanguage) {
    // Has no parent and shares no window with the applications below, so only a scope that covers
    // the application can reach it.
    AppText panel(kSource);
    panel.show();
    {
        HostedApplication first;
        EXPECT_EQ(AppLocaleScope::languageOf(&panel), "Русский") << "a scope covers its own tree only";
        first.scope->coverApplication();
        EXPECT_EQ(panel.displayedText(), english(kSource));
        EXPECT_EQ(AppLocaleScope::languageOf(nullptr), "English");
        first.scope->setLanguage("Deutsch");
        EXPECT_EQ(panel.displayedText(), AppLocaleScope::translateForLanguage("Deutsch", kSource));
        {
            HostedApplication later;
            later.scope->coverApplication();
            EXPECT_EQ(panel.displayedText(), english(kSource)) << "the latest application scope decides";
        }
        // The later application is destroyed with its block, and the first one, still alive,
        // decides again with the language it had. Once it goes too, Russian is left.
        EXPECT_EQ(AppLocaleScope::languageOf(&panel), "Deutsch");
    }
    EXPECT_EQ(AppLocaleScope::languageOf(&panel), "Русский");
}

TEST(AppLocaleScope, DeveloperLegalNameFollowsTheScope) {
    ScopedWindow scoped;
    EXPECT_EQ(AppLocaleScope::developerLegalName(scoped.text),
              AppLocaleScope::developerLegalNameForLanguage("Русский"));
    scoped.scope->setLanguage("Polski");
    // Polski has no legal name of its own here and shares the English one.
    EXPECT_EQ(AppLocaleScope::developerLegalName(scoped.text),
              AppLocaleScope::developerLegalNameForLanguage("English"));
}

}  // namespace
