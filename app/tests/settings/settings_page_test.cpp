/*
 * Drives the settings page as a user would and checks its widgets, the stored files and what it
 * hands back to the shell. The fixture plays the shell: it owns the services, holds the current
 * theme and records each settings object passed to its callback. Page operations are coroutines,
 * so a test either blocks on the task or, when a dialog is involved, starts the task, answers the
 * dialog and only then waits. Bridge refusals are switched through an environment variable that
 * the scripted bridge reads.
 */
#include "ui/pages/settings/settings_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "domain/cleanup/maintenance_profile_service.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/automation_service.h"
#include "domain/settings/exclusion_service.h"
#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "l10n/app_locale_scope.h"
#include "partly_shown.h"
#include "platform/app_storage.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/message_bar.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/z_card.h"
#include "ui/pages/settings/profile_dialogs.h"
#include "ui/pages/settings/setting_row.h"
#include "ui/pages/settings/settings_line_list.h"

namespace {

// Registers and removes jobs; refuses while REFUSE_AUTOMATION is set.
const char* const refusingAutomationBridge = R"(
if os.environ.get("REFUSE_AUTOMATION"): fail("automation_failed")
emit({"protocol_version": 1, "status": "completed", "source": "core"}))";

// The page has to show exactly this text when a job cannot be changed. The tests that compare it
// run with the default language, so no translation applies.
const char* const automationFailure = "Не удалось изменить системную автоматизацию.";

// The category is fixed, so two profiles made with the same id and title compare equal. Tests use
// this to build their expected values.
MaintenanceProfile profile(const QString& id, const QString& title) {
    return MaintenanceProfileService::createCustom({QStringLiteral("logs")}, id, title);
}

// Refusal lasts as long as the object lives. The destructor clears the variable even when a failed
// ASSERT leaves the block early, so later bridge calls are not refused by accident.
class RefusedAutomation {
  public:
    RefusedAutomation() { qputenv("REFUSE_AUTOMATION", "1"); }
    ~RefusedAutomation() { qunsetenv("REFUSE_AUTOMATION"); }
};

// The page's callbacks write to dark_, themeToggles_ and changes_, so the page must not outlive
// them. It is declared last and is also reset explicitly in the destructor.
class SettingsPageTest : public ::testing::Test {
  protected:
    ~SettingsPageTest() override {
        // The page goes first, while the services and callback targets still exist; after that the
        // remaining child processes are waited for.
        page_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    // Builds a page, shows it and returns once its stored data has been loaded. A second call
    // replaces the earlier page, so references to that one become invalid. Set dark_ before
    // calling, because the page receives it at construction.
    SettingsPage& openPage(int width = 1200) {
        page_ = std::make_unique<SettingsPage>(
            SettingsPageServices{settings_, exclusions_, automation_, profiles_}, dark_,
            [this] {
                ++themeToggles_;
                dark_ = !dark_;
            },
            [this](const AppSettings& settings) { changes_.append(settings); });
        // The page owns the scope as its child, so there is nothing to delete here. Tests find it
        // through the page to change the language.
        new AppLocaleScope(page_.get());
        page_->resize(width, 900);
        page_->show();
        // Loading is asynchronous; without this wait a test could read switches that do not show
        // the stored values yet.
        EXPECT_TRUE(runEventLoopUntil([this] { return page_->isLoaded(); }));
        return *page_;
    }

    void store(const AppSettings& settings) { ASSERT_TRUE(blockingWait(settings_.save(settings))); }
    AppSettings stored() { return blockingWait(settings_.load()); }
    QByteArray settingsFile() { return readTestFile(AppSettingsService::defaultPath()); }

    // Gives an empty text when no bar is shown, so tests can wait for a message by polling until
    // the text is no longer empty.
    QString message() const {
        const MessageBar* bar = MessageBar::shownOver(page_.get());
        return bar != nullptr ? bar->text() : QString();
    }

    ToggleSwitch* toggle(const QString& title) const { return page_->row(title)->toggle(); }

    template <typename Dialog>
    Dialog* openedDialog() const {
        // findChildren also returns hidden dialogs, hence the visibility check. If none appears in
        // time the expectation fails and null is returned, so callers assert on the pointer before
        // using it.
        Dialog* dialog = nullptr;
        EXPECT_TRUE(runEventLoopUntil([&] {
            for (Dialog* candidate : page_->findChildren<Dialog*>()) {
                if (candidate->isVisible()) dialog = candidate;
            }
            return dialog != nullptr;
        }));
        return dialog;
    }

    // Runs OPERATION, answering its question with BUTTON.
    void answered(QCoro::Task<> operation, const QString& button) {
        // The task has already started and is suspended at its question. Waiting for it before the
        // button is clicked would never finish.
        ChoiceDialog* dialog = openedDialog<ChoiceDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->button(button)->click();
        blockingWait(std::move(operation));
    }

    TemporaryHome home_;
    FakeBridge bridge_{refusingAutomationBridge};
    AppSettingsService settings_;
    ExclusionService exclusions_;
    AutomationService automation_{candidatesOf({bridge_.path()})};
    MaintenanceProfileStore profiles_;
    bool dark_ = true;
    int themeToggles_ = 0;
    // Holds the settings handed to the shell, oldest first. An empty list means that the shell was
    // told nothing.
    QList<AppSettings> changes_;
    std::unique_ptr<SettingsPage> page_;
};

TEST_F(SettingsPageTest, ShowsTheStoredSettings) {
    AppSettings settings;
    settings.notifications = false;
    settings.weeklyCleanup = true;
    settings.language = "Deutsch";
    store(settings);
    SettingsPage& page = openPage();
    // Rows are looked up by their Russian titles, whatever language is stored.
    EXPECT_FALSE(toggle("Уведомления")->isOn());
    EXPECT_TRUE(toggle("Еженедельная безопасная очистка")->isOn());
    EXPECT_TRUE(toggle("Безопасный предпросмотр")->isOn());
    // The preview switch is shown as on but cannot be operated.
    EXPECT_FALSE(toggle("Безопасный предпросмотр")->isEnabled());
    EXPECT_EQ(page.languageBox()->currentData().toString(), "Deutsch");
    EXPECT_EQ(page.languageBox()->count(), 11);
    EXPECT_TRUE(page.themeSegment(true)->isChecked());
    EXPECT_EQ(page.settingCards().size(), 6);
    EXPECT_EQ(page.settingColumns(), 2);
    // The width decides the layout: 1200 gives two columns and 800 gives one.
    page.resize(800, 900);
    EXPECT_EQ(page.settingColumns(), 1);
}

// The WCAG contrast ratio of two opaque colours.
double contrastOf(const QColor& first, const QColor& second) {
    // Each channel is first made linear, then weighted by how strongly the eye responds to it.
    // Black gives 0 and white gives 1.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    // Sorting the two values makes the result independent of the argument order and never below 1.
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1. The added
    // 0.05 also keeps the divisor above zero.
    return (lighter + 0.05) / (darker + 0.05);
}

// The strongest contrast between the colour at the widget's left edge (its
// background) and any pixel drawn on it.
double drawnContrast(QWidget* widget) {
    // The picture is taken from the window, not from the widget, so that whatever lies behind a
    // transparent widget is included.
    const QImage image =
        widget->window()->grab(QRect(widget->mapTo(widget->window(), QPoint()), widget->size())).toImage();
    // This sample must hit plain background. On text or a border, all ratios would be measured
    // against the wrong colour.
    const QColor background = image.pixelColor(4, image.height() / 2);
    // 1 is the ratio of a colour with itself, so a widget with nothing visible on it yields
    // exactly 1.
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, contrastOf(background, image.pixelColor(x, y)));
    }
    return strongest;
}

TEST_F(SettingsPageTest, SideBySideTheCardColumnsAreEqualHalves) {
    SettingsPage& page = openPage(980);
    QCoreApplication::processEvents();
    const QList<ZCard*> cards = page.settingCards();
    ASSERT_EQ(page.settingColumns(), 2);
    // Cards are compared in pairs, 0 with 1, 2 with 3 and so on. The condition on index + 1 leaves
    // out a last card without a partner.
    for (int index = 0; index + 1 < cards.size(); index += 2) {
        // One pixel is allowed because an odd width cannot be halved: 901 becomes 450 and 451.
        EXPECT_LE(std::abs(cards.at(index)->width() - cards.at(index + 1)->width()), 1) << index;
    }
}

// At the narrowest width that still sets the cards side by side, in a language
// with long words and in English: the profile buttons and the setting titles whole.
TEST_F(SettingsPageTest, SideBySideNothingInTheCardsIsCut) {
    SettingsPage& page = openPage(SettingsPage::kTwoColumnWidth);
    // The extra height rules out a lack of vertical room as the reason for a cut widget, so a
    // failure points to the width.
    page.resize(SettingsPage::kTwoColumnWidth, 1600);
    ASSERT_EQ(page.settingColumns(), 2);
    for (const QString language : {"Русский", "English"}) {
        page.findChild<AppLocaleScope*>()->setLanguage(language);
        // Comparing with an empty list makes a failure print the widgets that are cut.
        for (ZCard* card : page.settingCards())
            EXPECT_EQ(partlyShownWidgets(card), QStringList()) << language.toStdString();
    }
}

TEST_F(SettingsPageTest, TheThemeSelectorIsReadableInBothThemes) {
    for (const bool dark : {true, false}) {
        dark_ = dark;
        SettingsPage& page = openPage();
        // The page stands alone here, so the test gives it the palette of the theme being checked.
        page.setPalette(AppTheme::forMode(dark).palette());
        QCoreApplication::processEvents();
        const AppTheme theme = AppTheme::forMode(dark);
        for (const bool segmentDark : {true, false}) {
            QPushButton* segment = page.themeSegment(segmentDark);
            // This accepts any strongly contrasting pixel, even one of a border. The palette check
            // below ties the requirement to the text colour itself.
            EXPECT_GE(drawnContrast(segment), 3.0) << dark << segmentDark;
            // The unchosen segment's text stands on the card, the chosen one's on the accent.
            const QColor behind = segment->isChecked() ? theme.primary : theme.surface;
            const QColor text = segment->palette().color(segment->isChecked() ? QPalette::HighlightedText
                                                                              : QPalette::ButtonText);
            EXPECT_GE(contrastOf(text, behind), 3.0) << dark << segmentDark;
        }
    }
}

TEST_F(SettingsPageTest, AnUnknownStoredLanguageShowsAndSavesAsRussian) {
    AppSettings settings;
    settings.language = "Klingon";
    store(settings);
    SettingsPage& page = openPage();
    EXPECT_EQ(page.languageBox()->currentText(), "Русский");
    // Saving an unrelated preference writes the language the page shows as well, so "Klingon"
    // gives way to "Русский" in the file.
    blockingWait(page.setPreference("diagnostics", true));
    EXPECT_EQ(stored().language, "Русский");
    EXPECT_TRUE(stored().diagnostics);
}

TEST_F(SettingsPageTest, APreferenceIsSavedAtOnceWithTheShellsThemeAndHandedToTheShell) {
    AppSettings settings;
    settings.navigationCollapsed = true;
    store(settings);
    // The shell's theme now differs from the stored one; the page has to save the shell's.
    dark_ = false;
    SettingsPage& page = openPage();
    toggle("Удалять навсегда")->click();
    // The click only starts the save. The callback is the sign that it has finished, so the file
    // is read after it.
    ASSERT_TRUE(runEventLoopUntil([this] { return !changes_.isEmpty(); }));
    // Starting from the stored settings shows that navigationCollapsed survives a change made
    // elsewhere.
    AppSettings expected = settings;
    expected.deletePermanently = false;
    expected.darkMode = false;
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(changes_, QList<AppSettings>{expected});
    EXPECT_FALSE(toggle("Удалять навсегда")->isOn());

    page.languageBox()->setCurrentIndex(1);
    // Changing the index from code does not make Qt emit activated, which is reserved for a choice
    // by the user, so the test emits it.
    emit page.languageBox()->activated(1);
    ASSERT_TRUE(runEventLoopUntil([this] { return changes_.size() == 2; }));
    EXPECT_EQ(stored().language, "English");
}

TEST_F(SettingsPageTest, AChangeKeepsTheScrollPositionTheChoiceTheFocusAndTheWidgets) {
    QStringList paths;
    for (int index = 0; index < 30; ++index) {
        // Two-digit numbers keep the sorted order equal to the order of adding. Without the
        // padding, "kept-10" would come before "kept-2".
        paths.append(home_.path() + QStringLiteral("/Documents/kept-%1.txt").arg(index, 2, 10, QChar('0')));
        ASSERT_TRUE(blockingWait(exclusions_.add(paths.last())));
    }
    AppSettings settings;
    settings.language = "Deutsch";
    store(settings);
    SettingsPage& page = openPage();
    QApplication::setActiveWindow(&page);
    auto* scroll = page.findChild<QScrollArea*>();
    // The bar limits a value to its maximum, so a shorter page would never reach 300 and the later
    // comparison would mean nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 300);
    scroll->verticalScrollBar()->setValue(300);
    page.languageBox()->setFocus();
    ASSERT_EQ(page.focusWidget(), page.languageBox());
    // The widget pointers are kept, so the later comparison proves that the lines were reused and
    // not rebuilt with the same text.
    const QList<QWidget*> lines = page.exclusionList()->lines();
    ASSERT_EQ(lines.size(), 30);
    const SettingRow* notifications = page.row("Уведомления");

    // The changes build on each other: a preference, the removal of kept-29, and a path added
    // behind the page's back and then reloaded. "new.txt" sorts after the "kept" files, so it
    // takes the last place.
    const std::function<void()> changes[] = {
        [&page] { blockingWait(page.setPreference("notifications", false)); },
        [&page, &paths] { blockingWait(page.removeExclusion(paths.takeLast())); },
        [this, &page] {
            ASSERT_TRUE(blockingWait(exclusions_.add(home_.path() + "/Documents/new.txt")));
            blockingWait(page.loadSettings());
        },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
        EXPECT_EQ(page.focusWidget(), page.languageBox());
        EXPECT_EQ(page.languageBox()->currentData().toString(), "Deutsch");
        EXPECT_EQ(page.exclusionList()->lines().mid(0, 29), lines.mid(0, 29));
        EXPECT_EQ(page.row("Уведомления"), notifications);
    }
    EXPECT_EQ(page.exclusionList()->lines().size(), 30);
    EXPECT_FALSE(toggle("Уведомления")->isOn());
}

TEST_F(SettingsPageTest, AFailingAutomationLeavesTheSwitchAndTheFileAsTheyWere) {
    // Writes a file first, so that there are bytes to compare after the failure.
    store(AppSettings{});
    const QByteArray before = settingsFile();
    SettingsPage& page = openPage();
    {
        const RefusedAutomation refused;
        toggle("Фоновый мини-монитор")->click();
        // The wait stays inside the block: the message proves that the bridge has answered before
        // the refusal is lifted.
        ASSERT_TRUE(runEventLoopUntil([this] { return !message().isEmpty(); }));
    }
    EXPECT_EQ(message(), automationFailure);
    EXPECT_EQ(MessageBar::shownOver(&page)->background(), QColor(0xB3, 0x3A, 0x3A));
    // The click had already flipped the switch, so the page has to turn it back after the refusal.
    EXPECT_FALSE(toggle("Фоновый мини-монитор")->isOn());
    EXPECT_EQ(settingsFile(), before);
    EXPECT_TRUE(changes_.isEmpty());

    // The same request succeeds once the bridge accepts it. Only then do the switch and the stored
    // setting change.
    EXPECT_TRUE(blockingWait(page.setAutomation("autostart", true)));
    EXPECT_TRUE(toggle("Фоновый мини-монитор")->isOn());
    EXPECT_TRUE(stored().startWithSystem);
    EXPECT_EQ(bridge_.calls().last(),
              QStringList({"set-automation", "--kind", "autostart", "--enabled", "true"}));
}

TEST_F(SettingsPageTest, AMissingBridgeLeavesTheSwitchOff) {
    const AutomationService missing(candidatesOf({home_.path() + "/no-bridge"}));
    // Built by hand because openPage() passes the fixture's working automation. Both shell
    // callbacks are null here, and the page has to manage without them.
    SettingsPage page({settings_, exclusions_, missing, profiles_}, true, nullptr, nullptr);
    page.show();
    ASSERT_TRUE(runEventLoopUntil([&page] { return page.isLoaded(); }));
    EXPECT_FALSE(blockingWait(page.setAutomation("weekly", true)));
    EXPECT_FALSE(page.row("Еженедельная проверка")->toggle()->isOn());
    // Neither loading the page nor the failed change may create a settings file.
    EXPECT_FALSE(QFile::exists(AppSettingsService::defaultPath()));
}

TEST_F(SettingsPageTest, ResetRestoresTheDefaultsInTheDarkThemeKeepingTheSideBar) {
    AppSettings changed;
    changed.language = "English";
    changed.darkMode = false;
    changed.notifications = false;
    changed.autoCheck = false;
    changed.diagnostics = true;
    changed.startWithSystem = true;
    changed.weeklyScan = true;
    changed.navigationCollapsed = true;
    changed.deletePermanently = false;
    changed.emptyTrashAfterCleanup = false;
    changed.includeOtherUserAccounts = true;
    changed.enableOnecServerCacheCleanup = true;
    store(changed);
    dark_ = false;
    SettingsPage& page = openPage();

    // Cancelling must leave the file as it is and send nothing to the bridge.
    answered(page.resetSettings(), "Отмена");
    EXPECT_EQ(stored(), changed);
    EXPECT_TRUE(bridge_.calls().isEmpty());

    answered(page.resetSettings(), "Сбросить");
    AppSettings expected;
    // The side bar state is the one value that a reset keeps; the rest of the expected object
    // holds defaults.
    expected.navigationCollapsed = true;
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(changes_.last(), expected);
    // The shell is light and the default is dark, so the page asks for exactly one toggle. A
    // second would turn it light again.
    EXPECT_EQ(themeToggles_, 1);
    // Both jobs are removed through the bridge, autostart first. The cancelled attempt before has
    // added no calls.
    EXPECT_EQ(bridge_.calls(),
              QList<QStringList>({{"set-automation", "--kind", "autostart", "--enabled", "false"},
                                  {"set-automation", "--kind", "weekly", "--enabled", "false"}}));
    EXPECT_TRUE(page.themeSegment(true)->isChecked());
    EXPECT_EQ(page.languageBox()->currentText(), "Русский");
}

TEST_F(SettingsPageTest, ResetKeepsAJobOnWhoseRemovalFailed) {
    AppSettings changed;
    changed.startWithSystem = true;
    changed.weeklyCleanup = true;
    changed.diagnostics = true;
    store(changed);
    SettingsPage& page = openPage();
    {
        const RefusedAutomation refused;
        // The refusal has to last until the whole reset is done, which holds because answered()
        // returns only after the task has finished.
        answered(page.resetSettings(), "Сбросить");
    }
    EXPECT_EQ(message(), automationFailure);
    // Diagnostics needs no job and goes back to its default. The two settings that rest on a job
    // stay on, since the job could not be removed and the page must not claim otherwise.
    AppSettings expected;
    expected.startWithSystem = true;
    expected.weeklyCleanup = true;
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(toggle("Фоновый мини-монитор")->isOn());
    // The shell is already dark, so the reset has no reason to toggle the theme.
    EXPECT_EQ(themeToggles_, 0);
}

TEST_F(SettingsPageTest, CreatingAProfileNeedsATitleAndGetsATimeId) {
    SettingsPage& page = openPage();
    // The task is kept in a variable because the dialog has to be filled in while it is suspended.
    // It is waited for only after the dialog has been accepted.
    QCoro::Task<> creating = page.createMaintenanceProfile();
    NewProfileDialog* dialog = openedDialog<NewProfileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->categoryBox("logs")->isChecked());
    EXPECT_FALSE(dialog->categoryBox("trash")->isChecked());
    dialog->titleField()->setText("   ");
    // A title of spaces counts as empty: the dialog stays open and offers no profile.
    dialog->saveButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->profile().has_value());
    dialog->titleField()->setText("  Рабочий  ");
    dialog->categoryBox("trash")->setChecked(true);
    dialog->saveButton()->click();
    blockingWait(std::move(creating));

    ASSERT_EQ(page.state().profiles.size(), 1);
    const MaintenanceProfile& created = page.state().profiles.first();
    // The id is made while the test runs, so only its shape is checked: "custom-" followed by
    // sixteen digits.
    EXPECT_TRUE(QRegularExpression("^custom-\\d{16}$").match(created.id).hasMatch())
        << created.id.toStdString();
    EXPECT_EQ(created.title, "Рабочий");
    // Three categories were ticked from the start; the test added only "trash".
    EXPECT_EQ(created.categories, (std::set<QString>{"system-cache", "browser-cache", "logs", "trash"}));
    // The page's state and the file must agree, so the profile was really stored and not just
    // shown.
    EXPECT_EQ(blockingWait(profiles_.load()).profiles, page.state().profiles);
    EXPECT_EQ(message(), "Профиль сохранён.");
}

TEST_F(SettingsPageTest, DeletingAProfileKeepsTheStoredSelection) {
    ASSERT_TRUE(blockingWait(
        profiles_.save({{profile("custom-1", "Один"), profile("custom-2", "Два")}, "custom-1"})));
    SettingsPage& page = openPage();
    blockingWait(page.deleteMaintenanceProfile("custom-1"));
    const MaintenanceProfileStoreState state = blockingWait(profiles_.load());
    EXPECT_EQ(state.profiles, QList<MaintenanceProfile>{profile("custom-2", "Два")});
    // The selection still names the deleted profile. Deleting changes the list alone and picks no
    // replacement.
    EXPECT_EQ(state.selectedProfileId, "custom-1");
    EXPECT_EQ(page.state().profiles, state.profiles);
    EXPECT_EQ(message(), "Профиль удалён.");
}

TEST_F(SettingsPageTest, ImportCountsTheAddedAndSkippedProfilesInTheUsersLanguage) {
    ASSERT_TRUE(blockingWait(profiles_.save(
        {{profile("custom-1", "Один"), profile("custom-2", "Два"), profile("custom-3", "Три")}, {}})));
    const std::optional<QString> exported = blockingWait(profiles_.exportJson());
    ASSERT_TRUE(exported.has_value());
    // The export holds 1, 2 and 3, while the store now holds 0 and 2. The import therefore adds 1
    // and 3 and skips 2, whose id is already taken.
    ASSERT_TRUE(
        blockingWait(profiles_.save({{profile("custom-0", "Ноль"), profile("custom-2", "Два")}, {}})));
    SettingsPage& page = openPage();
    AppLocaleScope::of(&page)->setLanguage("English");

    QCoro::Task<> importing = page.importMaintenanceProfiles();
    ImportProfilesDialog* dialog = openedDialog<ImportProfilesDialog>();
    ASSERT_NE(dialog, nullptr);
    // Without a path the dialog must not close.
    dialog->importButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    // The spaces around the path are dropped before the file is opened.
    dialog->pathField()->setText("  " + *exported + "  ");
    dialog->importButton()->click();
    blockingWait(std::move(importing));

    // The expected text is built from the translated template, so the test depends on the counts
    // and not on the English wording.
    EXPECT_EQ(message(), AppLocaleScope::translateForLanguage(
                             "English", "Импорт завершён: добавлено {imported}, пропущено {skipped}.")
                             .replace("{imported}", "2")
                             .replace("{skipped}", "1"));
    QStringList ids;
    for (const MaintenanceProfile& shown : page.state().profiles) ids.append(shown.id);
    // Existing profiles keep their places, and the added ones follow in the order of the imported
    // file.
    EXPECT_EQ(ids, QStringList({"custom-0", "custom-2", "custom-1", "custom-3"}));
}

TEST_F(SettingsPageTest, ExportAndFailedImportSayWhatHappened) {
    ASSERT_TRUE(blockingWait(profiles_.save({{profile("custom-1", "Один")}, {}})));
    SettingsPage& page = openPage();
    blockingWait(page.exportMaintenanceProfiles());
    // Only the beginning is compared, up to the download folder; the name of the exported file is
    // left open.
    EXPECT_TRUE(
        message().startsWith("Профили экспортированы в папку «Загрузки».\n" + home_.path() + "/Downloads/"));

    QCoro::Task<> importing = page.importMaintenanceProfiles();
    ImportProfilesDialog* dialog = openedDialog<ImportProfilesDialog>();
    ASSERT_NE(dialog, nullptr);
    // The dialog accepts a path that leads nowhere. The failure shows up afterwards, in the
    // message bar.
    dialog->pathField()->setText(home_.path() + "/missing.json");
    dialog->importButton()->click();
    blockingWait(std::move(importing));
    EXPECT_FALSE(message().isEmpty());
    EXPECT_EQ(MessageBar::shownOver(&page)->kind(), MessageBar::Kind::Failure);
}

TEST_F(SettingsPageTest, RemovingAnExclusionDropsItFromTheList) {
    const QString kept = home_.path() + "/Documents";
    const QString removed = home_.path() + "/Taxes";
    ASSERT_TRUE(blockingWait(exclusions_.add(kept)));
    ASSERT_TRUE(blockingWait(exclusions_.add(removed)));
    SettingsPage& page = openPage();
    EXPECT_EQ(page.state().exclusions, QStringList({kept, removed}));
    blockingWait(page.removeExclusion(removed));
    // The page's list is checked first and the stored list after it, as either could change
    // without the other.
    EXPECT_EQ(page.state().exclusions, QStringList{kept});
    EXPECT_EQ(blockingWait(exclusions_.load()), QStringList{kept});
}

// Puts a stand-in for the file manager's opener first on the search path.
class FakeOpener {
  public:
    // The old PATH is saved before the body replaces it. The new value is this folder alone, so
    // after remove() no opener installed on the machine can be found instead.
    FakeOpener() : previous_(qgetenv("PATH")) {
        // The script writes its arguments, one per line, to a file named after itself. It gets by
        // without PATH, because /bin/sh is given in full and printf is built into the shell.
        writeTestFile(folder_.path() + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        QFile::setPermissions(folder_.path() + "/xdg-open",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", folder_.path().toUtf8());
    }
    ~FakeOpener() { qputenv("PATH", previous_); }

    void remove() const { QFile::remove(folder_.path() + "/xdg-open"); }
    // Empty until the opener has run, which lets tests wait for a call or show that none was made.
    QByteArray arguments() const { return readTestFile(folder_.path() + "/xdg-open.args"); }

  private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

TEST_F(SettingsPageTest, OpensTheDataDirectoryThroughTheFileManager) {
    const FakeOpener opener;
    SettingsPage& page = openPage();
    page.openDataDirectory();
    // The opener is a separate process that finishes at its own pace, so its output is polled for.
    ASSERT_TRUE(runEventLoopUntil([&opener] { return !opener.arguments().isEmpty(); }));
    EXPECT_EQ(opener.arguments(), (AppStorage::dataDirectory() + '\n').toUtf8());
    // Opening also creates the data folder if it does not exist yet.
    EXPECT_TRUE(QFileInfo(AppStorage::dataDirectory()).isDir());
    EXPECT_TRUE(message().isEmpty());

    opener.remove();
    page.openDataDirectory();
    // No event loop runs in between: a missing opener has to be reported before
    // openDataDirectory() returns.
    EXPECT_EQ(message(), "Не удалось открыть папку данных приложения.");
}

TEST_F(SettingsPageTest, AnUnusableDataDirectoryCannotBeOpened) {
    const FakeOpener opener;
    // The data folder lies below Library, so a regular file of that name keeps it from being
    // created.
    writeTestFile(home_.path() + "/Library", "a file where the folder belongs");
    SettingsPage& page = openPage();
    QCoro::Task<> guide = page.showStorageModeGuide();
    answered(std::move(guide), "Открыть папку данных");
    EXPECT_EQ(message(), "Не удалось открыть папку данных приложения.");
    // Gives an opener started by mistake the time to write its arguments. Checked at once, the
    // file would be empty in either case.
    runEventLoopFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(opener.arguments().isEmpty());
}

}  // namespace
