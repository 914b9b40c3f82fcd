/*
 * Presses Enter in confirmations opened over a shown window and checks that the declining answer
 * comes back, once in Russian and once in English. A test starts the dialog as a coroutine task,
 * lets the event loop run once, finds the dialog among the window's children, sends the key to the
 * focused widget and then waits for the task. The dialogs come from the prompt presenter, from
 * askChoice and from a hand-built QDialog passed to runWindowModal.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include "l10n/app_locale_scope.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/prompt_presenter.h"

namespace {

// A confirmation a page builds itself: a choice above the buttons, which
// takes the focus first, and its delete button made the default, as a
// dialog's main action usually is.
QDialog* deleteConfirmation(QWidget* parent, bool* deleted) {
    auto* dialog = new QDialog(parent);
    auto* row = new QHBoxLayout(dialog);
    row->addWidget(new QCheckBox(QStringLiteral("Корзина"), dialog));
    auto* cancel = new QPushButton(AppLocaleScope::translate(parent, QStringLiteral("Отмена")), dialog);
    auto* remove = new QPushButton(AppLocaleScope::translate(parent, QStringLiteral("Удалить")), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The flag is set before accept(), so it already holds true when whatever waits for the
    // dialog's result resumes. The caller's bool has to outlive the dialog, because the lambda
    // keeps its address.
    QObject::connect(remove, &QPushButton::clicked, dialog, [dialog, deleted] {
        *deleted = true;
        dialog->accept();
    });
    row->addWidget(cancel);
    row->addWidget(remove);
    // A plain QDialog clicks its default button on Enter. With the focus on the check box that
    // would be this button, so a Rejected result shows that presenting the dialog changed what
    // Enter does.
    remove->setDefault(true);
    return dialog;
}

// Enter pressed where the keyboard's focus is in DIALOG's window.
void pressEnter(QDialog* dialog) {
    // Until the window is active the application may have no focus widget, and the key would have
    // no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The key goes to the focused widget, not straight to the dialog. A widget that ignores it
    // passes it up to its parents, as with a real key press.
    QTest::keyClick(focused, Qt::Key_Return);
}

// Confirmations over a window in English, as the host holds the application.
class ConfirmationDefault : public testing::TestWithParam<QString> {
  protected:
    ConfirmationDefault() {
        window_.resize(800, 600);
        window_.show();
    }

    // Declared before scope_ because members are built in order of declaration and the scope is
    // given this window's address.
    QWidget window_;
    AppLocaleScope* scope_ = new AppLocaleScope(&window_, GetParam());
};

TEST_P(ConfirmationDefault, EnterDeclinesAPrompt) {
    const PromptRequest request{QStringLiteral("Удалить запись?"),
                                ComposedText(QStringLiteral("Удалить запись?")), QStringLiteral("Отмена"),
                                QStringLiteral("Удалить запись"), QStringLiteral("delete")};
    QCoro::Task<bool> answer = modalPrompts().ask(&window_, request);
    QCoreApplication::processEvents();
    auto* dialog = window_.findChild<QDialog*>(QStringLiteral("promptDialog"));
    ASSERT_NE(dialog, nullptr);
    // The focus has to start on the cancel button, so that Enter lands on the answer that changes
    // nothing.
    EXPECT_EQ(QApplication::focusWidget(), dialog->findChild<QPushButton*>(QStringLiteral("promptCancel")));
    pressEnter(dialog);
    EXPECT_FALSE(blockingWait(std::move(answer)));
}

TEST_P(ConfirmationDefault, EnterDeclinesAPagesOwnConfirmation) {
    bool deleted = false;
    QCoro::Task<int> shown = runWindowModal(deleteConfirmation(&window_, &deleted));
    QCoreApplication::processEvents();
    auto* dialog = window_.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    pressEnter(dialog);
    // The result code and the flag are set in different places: reject() gives the code, the
    // delete button's lambda sets the flag. Checking both rules out a deletion followed by a
    // refusal.
    EXPECT_EQ(blockingWait(std::move(shown)), QDialog::Rejected);
    EXPECT_FALSE(deleted);
}

// Moving to the choice and pressing Enter there still answers no.
TEST_P(ConfirmationDefault, EnterOnAnotherControlOfTheConfirmationDeclinesToo) {
    bool deleted = false;
    QCoro::Task<int> shown = runWindowModal(deleteConfirmation(&window_, &deleted));
    QCoreApplication::processEvents();
    auto* dialog = window_.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The focus is moved by hand, so the outcome does not depend on which control got it when the
    // dialog opened.
    dialog->findChild<QCheckBox*>()->setFocus(Qt::TabFocusReason);
    pressEnter(dialog);
    EXPECT_EQ(blockingWait(std::move(shown)), QDialog::Rejected);
    EXPECT_FALSE(deleted);
}

TEST_P(ConfirmationDefault, EnterChoosesCancelInAChoice) {
    QCoro::Task<std::optional<QString>> choice =
        askChoice(&window_, QStringLiteral("Сбросить настройки?"), QStringLiteral("Сбросить настройки?"),
                  {QStringLiteral("Отмена"), QStringLiteral("Сбросить")});
    QCoreApplication::processEvents();
    auto* dialog = window_.findChild<ChoiceDialog*>();
    ASSERT_NE(dialog, nullptr);
    pressEnter(dialog);
    // The answer is the chosen text as it was passed in. The Russian word is expected in the
    // English run too, so callers can compare with their own strings whatever the language.
    EXPECT_EQ(blockingWait(std::move(choice)), std::optional<QString>(QStringLiteral("Отмена")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ConfirmationDefault,
                         testing::Values(QStringLiteral("Русский"), QStringLiteral("English")),
                         [](const testing::TestParamInfo<QString>& info) {
                             // GoogleTest accepts only ASCII letters, digits and underscores in
                             // these suffixes, so the Cyrillic parameter becomes "ru", as in
                             // EnterDeclinesAPrompt/ru.
                             return info.param == QStringLiteral("English") ? std::string("en")
                                                                            : std::string("ru");
                         });

}  // namespace
