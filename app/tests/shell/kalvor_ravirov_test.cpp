/*
 * Drives a real shell window through its widgets and public methods, with a fake bridge program
 * and a temporary home folder in place of the real machine, and checks shell state, stored
 * settings, journal entries and bridge calls. Most tests share one fixture that owns the home
 * folder, the bridge, the services and the shell; startShell() has to run before frame() or shell_
 * is used. Results that arrive through the event loop are reached by pumping it, once or through
 * waitFor, while blockingWait waits for the settings and journal calls. Teardown drops the shell
 * before the services it was built on and then lets the child processes end. The last tests build
 * their own objects, because they destroy the services early or start from program arguments.
 */
#include "shell/kalvor_ravirov.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "fake_bridge.h"
#include "platform/app_storage.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "shell/app_entry.h"
#include "shell/app_services.h"
#include "shell/exit_wait.h"
#include "shell/nav_item.h"
#include "shell/page_shell.h"
#include "shell/page_table.h"
#include "shell/placeholders.h"
#include "shell/side_bar.h"
#include "shell/start_up_jobs.h"
#include "shell/theme_toggle.h"
#include "temporary_home.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/pages/applications/application_updater_page.h"
#include "ui/pages/applications/installation_monitor_page.h"
#include "ui/pages/applications/uninstaller_page.h"
#include "ui/pages/browsers/browser_extensions_page.h"
#include "ui/pages/browsers/browser_page.h"
#include "ui/pages/cleanup/cleanup_page.h"
#include "ui/pages/cleanup/smart_cleanup_dialog.h"
#include "ui/pages/disks/disk_health_page.h"
#include "ui/pages/disks/disk_history_page.h"
#include "ui/pages/disks/ntfs_page.h"
#include "ui/pages/health/overview_page.h"
#include "ui/pages/health/stability_page.h"
#include "ui/pages/health/system_scan_page.h"
#include "ui/pages/journal/journal_page.h"
#include "ui/pages/settings/about_page.h"
#include "ui/pages/settings/settings_page.h"
#include "ui/pages/startup/startup_page.h"
#include "ui/pages/storage/backup_page.h"
#include "ui/pages/storage/duplicates_page.h"
#include "ui/pages/storage/large_files_page.h"
#include "ui/pages/tools/tools_page.h"
#include "ui/pages/updates/installer_launcher.h"

namespace {

// The window width startShell() uses unless a test passes its own, as the narrow-header test does.
constexpr int kWideWidth = 1280;

// Runs the event loop until the condition holds or the limit has passed. Bridge
// stand-ins are Python programs, slow to start on a busy machine.
bool waitFor(const std::function<bool()>& condition, int limitMilliseconds = 1000) {
    // The limit is looked at only between rounds of events, so one slow handler can stretch the
    // wait beyond it.
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns without running
    // any event.
    while (!condition() && timer.elapsed() < limitMilliseconds) {
        // With nothing pending this returns at once, so the loop polls; 20 ms only caps how long a
        // busy round may last.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Evaluated once more, so a condition met in the last round still counts. Conditions must
    // therefore be harmless to repeat, and a timeout shows as false for the caller to assert on.
    return condition();
}

// Fifteen times the default limit of waitFor, for waits that depend on a bridge process having
// started and answered.
constexpr int kBridgeLimitMilliseconds = 15000;

// Replaced pages and side-bar contents are deleted once control returns to the event loop.
void deletePendingWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Starts at once and runs up to the first suspension inside showSmartCleanup(), then returns to
// the test, which does not keep the task. The flag turns true only when the shell's own task
// completes. Shell and flag are passed as pointers, so both must outlive the coroutine; the test
// closes the dialog and waits for the flag before either goes.
QCoro::Task<> awaitSmartCleanup(KalvorRavirov* shell, bool* finished) {
    co_await shell->showSmartCleanup();
    *finished = true;
}

// Turns the items into page numbers in the order items() gives them, so one list comparison checks
// both which pages are there and how they are ordered.
QList<int> sideBarPages(const SideBar* sideBar) {
    QList<int> pages;
    for (const NavItem* item : sideBar->items()) pages.append(static_cast<int>(item->page()));
    return pages;
}

// Searches at any depth below root and returns the texts as displayed, that is, in the current
// language.
QStringList visibleTexts(const QWidget* root) {
    QStringList texts;
    for (const AppText* text : root->findChildren<AppText*>()) {
        // isVisibleTo asks whether the text would show if root were shown, so the result does not
        // depend on the window itself being on screen.
        if (text->isVisibleTo(root)) texts.append(text->displayedText());
    }
    return texts;
}

// Answers the automation registration; every other command fails as a bridge
// that cannot do it would.
const char* const shellBridge = R"(
if args[0] == "set-automation": emit({"protocol_version": 1, "status": "completed", "source": "core"})
else: fail("not_implemented"))";

// A shell in a fresh home folder, started as the process would start it and
// shown on the offscreen platform, with a stand-in for the core bridge.
class ShellTest : public testing::Test {
  protected:
    // The body runs before any member is destroyed, so the services, the bridge program and the
    // home folder still exist while the last child processes end.
    ~ShellTest() override {
        // A bridge call still running would come back to services that are gone.
        shell_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    // A later start: the welcome dialog was answered before, and the start-up
    // jobs wait longer than any test runs.
    KalvorRavirov& startShell(ShellStartFlags flags = {}, int width = kWideWidth) {
        // Written before the shell is built, so that the marker is already there when start()
        // runs.
        writeTestFile(AppStorage::dataPath("onboarding-v1.done"), "completed");
        // The new shell is built before the assignment destroys an older one. A test that starts
        // twice resets shell_ in between, so that the two never overlap.
        shell_ = std::make_unique<KalvorRavirov>(services_, flags);
        // Set ahead of start(), so that the jobs begin with these delays and not with their usual
        // ones.
        shell_->startUpJobs().setDelays(
            {std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)});
        shell_->start();
        shell_->resize(width, 800);
        shell_->show();
        // One round of events lets the resize and the first layout take effect before a test
        // measures anything.
        QCoreApplication::processEvents();
        return *shell_;
    }

    // Reads through the settings service and not from the shell's state, so a test can tell a
    // saved change from one that is only held in memory.
    AppSettings storedSettings() const { return blockingWait(services_.settings.load()); }

    // Returns void because ASSERT_TRUE needs that. Call it before startShell(), so that the
    // shell's first load finds the values.
    void storeSettings(const AppSettings& settings) const {
        ASSERT_TRUE(blockingWait(services_.settings.save(settings)));
    }

    // Valid only after startShell(); shell_ is dereferenced without a check.
    PageShell& frame() const { return *shell_->pageShell(); }

    // The order of these members matters. The home folder is set up before the services are built,
    // and the bridge before its path is handed to them. Destruction runs the other way, so the
    // shell goes before the services it holds on to.
    TemporaryHome home_;
    FakeBridge bridge_{shellBridge};
    // An update server no request can reach: the start-up check fails at once.
    AppServices services_{candidatesOf({bridge_.path()}), UpdateServer{"No.Update.Server", 443}};
    // Null until startShell(). Tests of restart and teardown reset it themselves, which the
    // destructor tolerates.
    std::unique_ptr<KalvorRavirov> shell_;
};

// Nothing is stored beforehand, so the loaded settings must equal a default-constructed
// AppSettings. That means the dark theme, the expanded side bar and Russian texts.
TEST_F(ShellTest, StartsOnTheOverviewWithDefaultSettingsAndTheDarkTheme) {
    KalvorRavirov& shell = startShell();
    EXPECT_EQ(shell.windowTitle(), "Kalvor Ravirov");
    EXPECT_EQ(shell.state().selectedPage, Page::Overview);
    EXPECT_EQ(shell.state().scanCounter, 0);
    EXPECT_EQ(shell.state().settings, AppSettings{});
    EXPECT_TRUE(AppTheme::of(&shell).isDark);
    EXPECT_EQ(frame().titleText()->displayedText(), "Обзор системы");
    EXPECT_EQ(frame().subtitleText()->displayedText(), "Kalvor Ravirov · ООО «Калвор»");
    EXPECT_EQ(shell.sideBar()->width(), SideBar::kExpandedWidth);
    // The widget locale does not follow the text language: the titles above are Russian and the
    // locale is still US English.
    EXPECT_EQ(shell.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each stored value differs from its default, so a shell that ignored the stored settings would
// fail on the theme, the side-bar width and the title.
TEST_F(ShellTest, AppliesTheStoredSettingsAtStart) {
    AppSettings stored;
    stored.darkMode = false;
    stored.language = "English";
    stored.navigationCollapsed = true;
    storeSettings(stored);

    KalvorRavirov& shell = startShell();
    EXPECT_EQ(shell.state().settings, stored);
    EXPECT_EQ(shell.state().themeMode, ThemeMode::Light);
    EXPECT_FALSE(AppTheme::of(&shell).isDark);
    EXPECT_EQ(shell.sideBar()->width(), SideBar::kCollapsedWidth);
    EXPECT_EQ(frame().titleText()->displayedText(), "System overview");
    EXPECT_EQ(frame().subtitleText()->displayedText(), "Kalvor Ravirov · Kalvor LLC");
}

TEST_F(ShellTest, SideBarShowsNeitherTheRegistryPageNorTheSystemScanPage) {
    KalvorRavirov& shell = startShell();
    // These are page numbers in display order, which is not numeric order: 17 stands between 7 and
    // 8, and 18 and 20 stand between 9 and 10. The numbers 16 and 19 are absent. Adding or moving
    // a side-bar item means changing this list.
    const QList<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 17, 8, 9, 18, 20, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(sideBarPages(shell.sideBar()), expected);
    // Collapsing hides the group titles but must neither drop nor reorder an item, so the same
    // list is expected again.
    shell.setNavigationCollapsed(true);
    EXPECT_EQ(sideBarPages(shell.sideBar()), expected);
}

TEST_F(ShellTest, SideBarGroupTitlesFollowTheLanguageInCapitals) {
    KalvorRavirov& shell = startShell();
    // changeSettings takes a whole AppSettings, so the current one is copied and a single field
    // changed; the other values stay as they were loaded.
    AppSettings english = shell.state().settings;
    english.language = "English";
    shell.changeSettings(english);
    const QStringList texts = visibleTexts(shell.sideBar());
    for (const char* group : {"System", "Files", "Programs", "Utilities", "Application", "Drives"}) {
        EXPECT_TRUE(texts.contains(group)) << group;
    }
    const auto groupTitle = shell.sideBar()->findChildren<AppText*>();
    const auto system = std::find_if(groupTitle.cbegin(), groupTitle.cend(),
                                     [](const AppText* text) { return text->displayedText() == "System"; });
    // Stops the test when the title is missing, since the next line dereferences the iterator.
    ASSERT_NE(system, groupTitle.cend());
    // The text itself stays "System" in mixed case. The capitals come from the text style, which
    // is why the flag is checked apart from the string.
    EXPECT_TRUE((*system)->textStyle().capitals);
}

TEST_F(ShellTest, ClickingAnItemSelectsItsPageAndMarksOnlyThatItem) {
    KalvorRavirov& shell = startShell();
    for (NavItem* item : shell.sideBar()->items()) {
        // The click replaces the page before it returns, so the checks below need no event loop.
        item->click();
        EXPECT_EQ(shell.state().selectedPage, item->page());
        // qobject_cast gives null for a widget of another class, so each branch proves that the
        // item leads to the right kind of page and not merely to some page.
        if (item->page() == Page::About) {
            EXPECT_NE(qobject_cast<AboutPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Settings) {
            EXPECT_NE(qobject_cast<SettingsPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Journal) {
            EXPECT_NE(qobject_cast<JournalPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Cleanup) {
            EXPECT_NE(qobject_cast<CleanupPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::DiskChanges) {
            EXPECT_NE(qobject_cast<DiskHistoryPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::DiskHealth) {
            EXPECT_NE(qobject_cast<DiskHealthPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Overview) {
            EXPECT_NE(qobject_cast<OverviewPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Stability) {
            EXPECT_NE(qobject_cast<StabilityPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Backups) {
            EXPECT_NE(qobject_cast<BackupPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::NtfsDisks) {
            EXPECT_NE(qobject_cast<NtfsPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Startup) {
            EXPECT_NE(qobject_cast<StartupPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Tools) {
            EXPECT_NE(qobject_cast<ToolsPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Browsers) {
            EXPECT_NE(qobject_cast<BrowserPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::BrowserExtensions) {
            EXPECT_NE(qobject_cast<BrowserExtensionsPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::LargeFiles) {
            EXPECT_NE(qobject_cast<LargeFilesPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Duplicates) {
            EXPECT_NE(qobject_cast<DuplicatesPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::InstallMonitor) {
            EXPECT_NE(qobject_cast<InstallationMonitorPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Updates) {
            EXPECT_NE(qobject_cast<ApplicationUpdaterPage*>(shell.currentPage()), nullptr);
        } else if (item->page() == Page::Uninstaller) {
            EXPECT_NE(qobject_cast<UninstallerPage*>(shell.currentPage()), nullptr);
        } else {
            // An item with no branch above must show a placeholder that carries its own page. When
            // such a page gets a real widget, this part fails until a branch for it is added.
            const auto* placeholder = qobject_cast<PagePlaceholder*>(shell.currentPage());
            ASSERT_NE(placeholder, nullptr);
            EXPECT_EQ(placeholder->page(), item->page());
        }
        // All items are checked after each click, so an item still marked from the previous round
        // fails as well.
        for (const NavItem* other : shell.sideBar()->items()) {
            EXPECT_EQ(other->isSelected(), other == item) << static_cast<int>(other->page());
        }
    }
}

TEST_F(ShellTest, TheSettingsPageFollowsTheThemeAndHandsItsChangesToTheShell) {
    KalvorRavirov& shell = startShell();
    shell.selectPage(Page::Settings);
    auto* page = qobject_cast<SettingsPage*>(shell.currentPage());
    ASSERT_NE(page, nullptr);
    // The page loads its settings asynchronously, so its segments are not touched before it
    // reports that it is loaded.
    ASSERT_TRUE(waitFor([page] { return page->isLoaded(); }));
    // First direction: a change made in the header has to reach the open page. The shell starts
    // dark, so one click selects the light segment, which is themeSegment(false).
    frame().themeToggle()->click();
    EXPECT_TRUE(page->themeSegment(false)->isChecked());
    // Second direction: a change made on the page has to reach the shell's state and the stored
    // settings.
    page->themeSegment(true)->click();
    EXPECT_EQ(shell.state().themeMode, ThemeMode::Dark);
    EXPECT_TRUE(storedSettings().darkMode);

    // Waits for the save task to end, so that the state and the stored language can be read right
    // after it.
    blockingWait(page->saveLanguage("English"));
    EXPECT_EQ(shell.state().settings.language, "English");
    EXPECT_EQ(frame().titleText()->displayedText(), "Settings");
    EXPECT_EQ(storedSettings().language, "English");
    // The same pointer as before: a language change gives the header a new title without replacing
    // the open page.
    EXPECT_EQ(shell.currentPage(), page);
}

TEST_F(ShellTest, HeaderActionsFollowThePage) {
    KalvorRavirov& shell = startShell();
    // Walks all the shell's pages and not the side bar's items, so that pages without an item,
    // such as the system scan, are covered too.
    for (const Page page : ShellPages::all()) {
        SCOPED_TRACE(static_cast<int>(page));
        shell.selectPage(page);
        const bool scanPage = page == Page::Overview || page == Page::SystemScan;
        EXPECT_EQ(frame().title(), ShellPages::title(page));
        EXPECT_EQ(frame().scanButton()->isVisibleTo(&shell), scanPage);
        EXPECT_TRUE(frame().scanButton()->isEnabled());
        EXPECT_EQ(frame().smartCleanupButton()->isVisibleTo(&shell), scanPage);
        // The two buttons differ on the scan page: smart cleanup is still visible there but
        // disabled, while the scan button stays enabled. On Page::SystemScan scanPage is true and
        // this comparison is false.
        EXPECT_EQ(frame().smartCleanupButton()->isEnabled(), page == Page::Overview);
        EXPECT_TRUE(frame().themeToggle()->isVisibleTo(&shell));
    }
}

TEST_F(ShellTest, SubtitlesComeFromThePageTitle) {
    KalvorRavirov& shell = startShell();
    // The first four pages have a subtitle of their own. The last two have none and fall back to
    // the general line with the program and company name.
    const std::pair<Page, const char*> cases[] = {
        {Page::Cleanup, "Контролируемая очистка ненужных файлов macOS"},
        {Page::Tools, "Диагностика и обслуживание macOS"},
        {Page::Settings, "Безопасность, автоматизация и интерфейс"},
        {Page::RegistryAudit, "Только доказуемо повреждённые записи с резервной копией"},
        {Page::SystemScan, "Kalvor Ravirov · ООО «Калвор»"},
        {Page::Backups, "Kalvor Ravirov · ООО «Калвор»"},
    };
    for (const auto& [page, subtitle] : cases) {
        shell.selectPage(page);
        EXPECT_EQ(frame().subtitleText()->displayedText(), subtitle) << static_cast<int>(page);
    }
}

TEST_F(ShellTest, ActionsMoveUnderTheTitleBelowTheBreakpoint) {
    KalvorRavirov& shell = startShell();
    // Gives the frame exactly the wanted width by adding the side bar's expanded width to it. The
    // result pairs what the frame reports, actions beside the title, with what the geometry shows,
    // actions below the title. A correct layout makes the two values opposites, so a flag that
    // changes without the layout following it is caught.
    const auto arrangementAt = [&](int frameWidth) {
        shell.resize(SideBar::kExpandedWidth + frameWidth, 800);
        // The new geometry is applied while events run; without this the rectangles could still be
        // those of the previous width.
        QCoreApplication::processEvents();
        EXPECT_EQ(frame().width(), frameWidth);
        const QRect title = frame().titleText()->geometry();
        const QRect actions = frame().actionsArea()->geometry();
        return std::pair{frame().actionsBesideTitle(), actions.top() >= title.bottom()};
    };
    // The breakpoint itself still counts as wide, and one pixel less moves the actions down. The
    // third call widens the window again to show that they also move back.
    EXPECT_EQ(arrangementAt(PageShell::kBreakpoint), std::pair(true, false));
    EXPECT_EQ(arrangementAt(PageShell::kBreakpoint - 1), std::pair(false, true));
    EXPECT_EQ(arrangementAt(PageShell::kBreakpoint + 200), std::pair(true, false));
}

TEST_F(ShellTest, NarrowHeaderKeepsEveryActionReachable) {
    // Adding the side bar's expanded width leaves 420 pixels for the frame, which is below the
    // breakpoint, as the last check confirms.
    KalvorRavirov& shell = startShell({}, SideBar::kExpandedWidth + 420);
    const QWidget* actions = frame().actionsArea();
    EXPECT_LE(actions->geometry().right(), frame().width());
    EXPECT_TRUE(frame().themeToggle()->isVisibleTo(&shell));
    EXPECT_FALSE(frame().actionsBesideTitle());
}

TEST_F(ShellTest, EveryScanClickStartsAFreshScanPage) {
    KalvorRavirov& shell = startShell();
    frame().scanButton()->click();
    EXPECT_EQ(shell.state().selectedPage, Page::SystemScan);
    EXPECT_EQ(shell.state().scanCounter, 1);
    // A QPointer turns null when its widget is destroyed, so the test can tell a deleted page from
    // one that was only replaced.
    const QPointer<QWidget> firstScan = shell.currentPage();

    // The scan page is already selected at this click. What changes is the counter, from 1 to 2,
    // and that has to be enough to get a new page.
    frame().scanButton()->click();
    // The replaced page is deleted later and not inside the click, so firstScan would not be null
    // without this call.
    deletePendingWidgets();
    EXPECT_EQ(shell.state().scanCounter, 2);
    EXPECT_NE(shell.currentPage(), firstScan.data());
    EXPECT_TRUE(firstScan.isNull());

    // Selecting the page without the scan button keeps the counter and the page.
    const QWidget* secondScan = shell.currentPage();
    shell.selectPage(Page::SystemScan);
    EXPECT_EQ(shell.state().scanCounter, 2);
    EXPECT_EQ(shell.currentPage(), secondScan);
}

TEST_F(ShellTest, APageLivesWhileItIsSelected) {
    KalvorRavirov& shell = startShell();
    shell.selectPage(Page::Duplicates);
    const QPointer<QWidget> page = shell.currentPage();
    // The theme, the side-bar width and a second selection of the same page all update the shell,
    // yet none of them may rebuild the page, because what it holds would be lost.
    shell.toggleTheme();
    shell.setNavigationCollapsed(true);
    shell.selectPage(Page::Duplicates);
    EXPECT_EQ(shell.currentPage(), page.data());

    // Selecting another page ends the life of the first one; it is gone once the deferred
    // deletions have run.
    shell.selectPage(Page::DiskHealth);
    deletePendingWidgets();
    EXPECT_TRUE(page.isNull());
}

TEST_F(ShellTest, TheInstallationMonitorWithoutAFileAsksNoBridgeAndWaitsForABaseline) {
    KalvorRavirov& shell = startShell();
    shell.selectPage(Page::InstallMonitor);
    auto* monitor = qobject_cast<InstallationMonitorPage*>(shell.currentPage());
    ASSERT_NE(monitor, nullptr);
    // The page is busy while it looks for its file, so the calls and button states are judged only
    // after that.
    ASSERT_TRUE(waitFor([monitor] { return !monitor->state().busy; }));
    // value(0) yields an empty string for a call without arguments, where first() must not be used
    // on an empty list.
    for (const QStringList& call : bridge_.calls()) EXPECT_NE(call.value(0), "installed-applications");
    // Taking a baseline is the only action offered, because checking and live watching both
    // compare against one.
    EXPECT_TRUE(monitor->baselineButton()->isEnabled());
    EXPECT_FALSE(monitor->checkButton()->isEnabled());
    EXPECT_FALSE(monitor->liveButton()->isEnabled());
}

TEST_F(ShellTest, ThemeSwitchShowsTheOtherThemeAndSavesDarkMode) {
    KalvorRavirov& shell = startShell();
    ThemeToggle* toggle = frame().themeToggle();
    // The tooltip names the theme a click would switch to and not the current one: in the dark
    // theme it offers the light one.
    EXPECT_EQ(toggle->toolTip(), "Включить светлую тему");

    toggle->click();
    EXPECT_EQ(shell.state().themeMode, ThemeMode::Light);
    EXPECT_FALSE(storedSettings().darkMode);
    EXPECT_FALSE(toggle->isDark());
    EXPECT_EQ(toggle->toolTip(), "Включить тёмную тему");
    // The state and the stored value are already right when click() returns, but the palette
    // reaches its new colour only while events run, so it is waited for.
    EXPECT_TRUE(waitFor([&] { return shell.palette().color(QPalette::Window) == AppTheme::light().window; }));

    toggle->click();
    EXPECT_EQ(shell.state().themeMode, ThemeMode::Dark);
    EXPECT_TRUE(storedSettings().darkMode);
    EXPECT_TRUE(waitFor([&] { return shell.palette().color(QPalette::Window) == AppTheme::dark().window; }));
}

TEST_F(ShellTest, ThemeChangeKeepsTheOtherStoredSettings) {
    AppSettings stored;
    stored.language = "English";
    stored.weeklyScan = true;
    storeSettings(stored);
    KalvorRavirov& shell = startShell();
    shell.toggleTheme();
    // Only darkMode may differ from what was stored. A save built from fresh defaults and not from
    // the loaded settings would lose the language and the weekly scan.
    AppSettings expected = stored;
    expected.darkMode = false;
    EXPECT_EQ(storedSettings(), expected);
}

TEST_F(ShellTest, CollapseSavesNavigationCollapsedAndShowsIconsWithTooltips) {
    KalvorRavirov& shell = startShell();
    AppSettings english = shell.state().settings;
    english.language = "English";
    shell.changeSettings(english);

    EXPECT_EQ(shell.sideBar()->collapseButton()->toolTip(), "Collapse navigation");
    shell.sideBar()->collapseButton()->click();
    // Lets the new width and the hidden texts settle before they are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell.state().settings.navigationCollapsed);
    EXPECT_TRUE(storedSettings().navigationCollapsed);
    EXPECT_EQ(shell.sideBar()->width(), SideBar::kCollapsedWidth);
    EXPECT_TRUE(visibleTexts(shell.sideBar()).isEmpty()) << "no group titles";
    // Collapsed, the tooltip stands in for the label that is no longer shown. Expanded again, it
    // has to be empty, as the last check of this test shows.
    EXPECT_EQ(shell.sideBar()->items().first()->toolTip(), "System overview");
    EXPECT_EQ(shell.sideBar()->collapseButton()->toolTip(), "Expand navigation");

    shell.sideBar()->collapseButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(storedSettings().navigationCollapsed);
    EXPECT_EQ(shell.sideBar()->width(), SideBar::kExpandedWidth);
    EXPECT_TRUE(shell.sideBar()->items().first()->toolTip().isEmpty());
}

TEST_F(ShellTest, AFailedSaveKeepsTheChangeForThisProcess) {
    // A file where the data directory should be: nothing can be saved.
    const QString dataDirectory = AppStorage::dataDirectory();
    writeTestFile(dataDirectory, "not a folder");
    KalvorRavirov& shell = startShell();
    shell.toggleTheme();
    shell.setNavigationCollapsed(true);
    // A save that fails must not roll the state back: both changes stay in force for as long as
    // the shell lives.
    EXPECT_EQ(shell.state().themeMode, ThemeMode::Light);
    EXPECT_TRUE(shell.state().settings.navigationCollapsed);
    // The content is unchanged, so no save attempt replaced the file with a folder or wrote over
    // it.
    EXPECT_EQ(readTestFile(dataDirectory), "not a folder");
}

TEST_F(ShellTest, ScheduledScanOpensTheScanPageAndWritesItsJournalEntry) {
    KalvorRavirov& shell = startShell({.scheduledScan = true});
    // The flag is handled during start(), so the page is already chosen when startShell() returns.
    EXPECT_EQ(shell.state().selectedPage, Page::SystemScan);
    // A scheduled start opens the scan page without raising the counter, which went up by one for
    // each click in the scan-button test.
    EXPECT_EQ(shell.state().scanCounter, 0);

    EXPECT_NE(qobject_cast<SystemScanPage*>(shell.currentPage()), nullptr);
    // The scan page's own readings may be journalled beside it.
    QList<ActivityLogEntry> started;
    for (const ActivityLogEntry& entry : blockingWait(services_.activityLog.readRecent())) {
        if (entry.operation == "scheduled_scan") started.append(entry);
    }
    // Exactly one entry is expected; the check also guards the calls to first() below.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().status, "started");
    EXPECT_EQ(started.first().details, "Еженедельная проверка запущена по расписанию");
}

TEST_F(ShellTest, ScheduledCleanupRunsTheUnattendedCleanupOnTheOverview) {
    KalvorRavirov& shell = startShell({.scheduledCleanup = true, .backgroundLaunch = true});
    EXPECT_EQ(shell.state().selectedPage, Page::Overview);
    // Reads the journal anew at each call, because waitFor polls it. The entry is the sign that
    // the unattended cleanup has come to its end.
    const auto cleanupEntry = [this]() -> std::optional<ActivityLogEntry> {
        for (const ActivityLogEntry& entry : blockingWait(services_.activityLog.readRecent())) {
            if (entry.operation == "scheduled_cleanup") return entry;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return cleanupEntry().has_value(); }, kBridgeLimitMilliseconds));
    EXPECT_EQ(cleanupEntry()->status, "partial") << "the stand-in confirms no plan";
    // The monitor poll may read the machine before it.
    const QList<QStringList> calls = bridge_.calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const QStringList& call) { return call.first() == "cleanup-plan"; }));
}

TEST_F(ShellTest, AnOrdinaryStartWritesNoJournalEntryAndOnlyReadsTheMachine) {
    startShell({.backgroundLaunch = true});
    // Only the start page's readings are journalled, as every reading is.
    const QStringList readingStatuses{"read_only", "dry_run", "unavailable", "timeout"};
    // Whatever has been journalled so far is checked; an empty journal passes as well, since no
    // reading has to be finished by now.
    for (const ActivityLogEntry& entry : blockingWait(services_.activityLog.readRecent())) {
        EXPECT_TRUE(readingStatuses.contains(entry.status)) << entry.operation.toStdString();
    }
    // Only the monitor poll and the start page read at once; the start-up jobs
    // wait their delays.
    const QStringList readings{"system-monitor", "preview", "startup", "disks", "physical-disks"};
    for (const QStringList& call : bridge_.calls())
        EXPECT_TRUE(readings.contains(call.first())) << call.first().toStdString();
}

TEST_F(ShellTest, StartWithSystemRegistersAutostartAgainAtEveryStart) {
    AppSettings stored;
    stored.startWithSystem = true;
    storeSettings(stored);
    const QStringList registration{"set-automation", "--kind", "autostart", "--enabled", "true"};
    // The monitor poll's readings run beside it.
    const auto registrations = [this] {
        QList<QStringList> found;
        for (const QStringList& call : bridge_.calls()) {
            if (call.first() == "set-automation") found.append(call);
        }
        return found;
    };
    // The bridge and its log outlive both shells, so the count has to equal the number of the
    // start: 1 after the first and 2 after the second. A shell that registered only once would
    // time out in the second round.
    for (int start = 1; start <= 2; ++start) {
        startShell();
        ASSERT_TRUE(waitFor([&] { return registrations().size() == start; }, kBridgeLimitMilliseconds));
        EXPECT_EQ(registrations().last(), registration);
        // Ends this shell before the next one is built, as two runs of the program would follow
        // one another.
        shell_.reset();
    }
}

TEST_F(ShellTest, SmartCleanupOpensAModalDialogAndCompletesWhenItCloses) {
    KalvorRavirov& shell = startShell();
    bool finished = false;
    // The dialog already exists when this returns, because the coroutine runs until it has to wait
    // for the dialog to close.
    awaitSmartCleanup(&shell, &finished);
    QDialog* dialog = shell.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Window-modal blocks only the shell's own window and not every window of the program.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(finished);
    // Preparation runs the bridge stand-in; closing after it leaves nothing running.
    auto* smartCleanup = qobject_cast<SmartCleanupDialog*>(dialog);
    ASSERT_NE(smartCleanup, nullptr);
    EXPECT_TRUE(
        waitFor([&] { return !smartCleanup->controller().state().preparing; }, kBridgeLimitMilliseconds));
    // Closes the dialog as a user's cancel would. The waiting coroutine may resume only through
    // the event loop, hence the wait for the flag.
    dialog->reject();
    EXPECT_TRUE(waitFor([&] { return finished; }));
}

TEST_F(ShellTest, TeardownCancelsThePendingTimers) {
    KalvorRavirov& shell = startShell();
    int fired = 0;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // The timer owns the connection and fired is a local declared before it, so the captured
    // reference stays valid for as long as the timer can fire.
    QObject::connect(timer.get(), &QTimer::timeout, [&fired] { ++fired; });
    timer->start(10);
    // Taken before the move, because the unique_ptr is empty afterwards. The pointer may be used
    // only until shell_.reset() destroys the timer.
    QTimer* pending = timer.get();
    shell.timers().largeFileScan = std::move(timer);
    ASSERT_TRUE(pending->isActive());
    shell_.reset();
    QElapsedTimer elapsed;
    // Events run for 50 ms, five times the timer's 10 ms, so a timer that survived the shell would
    // have raised the count.
    elapsed.start();
    while (elapsed.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fired, 0);
}

// Works without the fixture because the services, too, have to be destroyed while a scan is still
// running.
TEST(ShellTeardown, AnUninstallerScanOutlivesTheWindowAndTheServices) {
    TemporaryHome home;
    writeTestFile(AppStorage::dataPath("onboarding-v1.done"), "completed");
    // The half-second sleep keeps the scan open long enough for the window to be closed during it.
    // Bridge and home folder are declared before the services and so outlive them, which the
    // running scan relies on.
    const FakeBridge bridge(R"(
if args[0] == "installed-applications":
    time.sleep(0.5)
    emit({"protocol_version": 1, "status": "ok", "source": "core", "items": []})
else: fail("not_implemented"))");
    auto services =
        std::make_unique<AppServices>(candidatesOf({bridge.path()}), UpdateServer{"No.Update.Server", 443});
    auto shell = std::make_unique<KalvorRavirov>(*services, ShellStartFlags{});
    shell->startUpJobs().setDelays({std::chrono::hours(1), std::chrono::hours(1), std::chrono::hours(1)});
    shell->start();
    // Only the uninstaller's scan is left running.
    ASSERT_TRUE(settleChildProcesses());
    shell->selectPage(Page::Uninstaller);
    // The logged call shows that the scan process has started. Closing earlier would only test a
    // scan that never began.
    ASSERT_TRUE(waitFor(
        [&bridge] {
            const QList<QStringList> calls = bridge.calls();
            return std::any_of(calls.begin(), calls.end(), [](const QStringList& call) {
                return call.value(0) == "installed-applications";
            });
        },
        kBridgeLimitMilliseconds));

    // The window closes while the scan runs; the scan ends afterwards without them.
    shell.reset();
    // The services go after the shell, which was built on a reference to them.
    services.reset();
    ASSERT_TRUE(settleChildProcesses());
    // The original services are gone, so the journal is read through new ones that work on the
    // same home folder.
    const AppSettingsService settings;
    const ActivityLogService journal(settings);
    EXPECT_TRUE(waitFor(
        [&journal] {
            // The list is tested for emptiness before first() is used, as the entry may not be
            // written yet in the early rounds.
            const QList<ActivityLogEntry> entries = blockingWait(journal.readRecent());
            return !entries.isEmpty() && entries.first().operation == "applications:scan";
        },
        kBridgeLimitMilliseconds));
}

TEST(AppEntry, InstallerSwitchesShowTheInstallerLauncherAndNoShell) {
    TemporaryHome home;
    const AppEntry choice({"kalvor_ravirov_app", "--installer-ui", "--installer-result=/tmp/choices"});
    EXPECT_EQ(choice.shell(), nullptr);
    auto* launcher = qobject_cast<InstallerLauncher*>(choice.window());
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->session().isProgressMode());
    // With no status switch the progress path is derived from the result path: "/tmp/choices"
    // becomes "/tmp/choices.progress".
    EXPECT_EQ(launcher->session().effectiveProgressPath(), "/tmp/choices.progress");

    // Both mode switches are given and progress mode wins. The explicit status path is then used
    // as it stands, with no suffix added.
    const AppEntry progress({"kalvor_ravirov_app", "--installer-progress", "--installer-ui",
                             "--installer-result=/tmp/choices", "--installer-status=/tmp/status"});
    launcher = qobject_cast<InstallerLauncher*>(progress.window());
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(launcher->session().isProgressMode());
    EXPECT_EQ(launcher->session().effectiveProgressPath(), "/tmp/status");
    EXPECT_FALSE(QFile::exists(AppStorage::dataDirectory())) << "the installer touches no data file";
}

TEST(AppEntry, OtherStartsShowTheShellWithTheirFlags) {
    TemporaryHome home;
    // A later start: no welcome dialog is left open when the entry goes.
    writeTestFile(AppStorage::dataPath("onboarding-v1.done"), "completed");
    const AppEntry entry({"kalvor_ravirov_app", "--minimized"});
    ASSERT_NE(entry.shell(), nullptr);
    EXPECT_EQ(entry.window(), entry.shell());
    // The values are positional, so only the third flag is set by "--minimized". The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(entry.shell()->startFlags(), (ShellStartFlags{false, false, true}));
    // The first page's readings are ended as the program ends them, before the entry goes.
    endChildProcessesBeforeExit(entry.window());
}

}  // namespace
