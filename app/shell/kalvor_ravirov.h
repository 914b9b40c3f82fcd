#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <utility>

#include "shell/shell_state.h"

class AppLocaleScope;
class BackgroundMonitor;
class BrowserBackgroundScanner;
class LargeFileBackgroundScanner;
class PageShell;
class QDialog;
class SideBar;
class StartUpJobs;
class ThemeTransition;
struct AppServices;

// The main window's content: the side bar and the frame of the selected page,
// in the theme and language of the shell's state. It lives as long as the
// application runs; every operation changes the state and rebuilds the window
// from it. A page stays while it is selected (the system scan page while its
// scan counter stays too) and is replaced when another one is selected.
class KalvorRavirov : public QWidget {
    Q_OBJECT

  public:
    KalvorRavirov(const AppServices& services, ShellStartFlags flags, QWidget* parent = nullptr);
    // The teardown: cancels every pending timer.
    ~KalvorRavirov() override;

    // The start steps, once, before the first frame.
    void start();
    // The scheduled scan and the scheduled cleanup that FLAGS ask for: those
    // of this process's own start, or of a later start handed over to it.
    QCoro::Task<> runScheduledRuns(ShellStartFlags flags);

    const ShellState& state() const { return state_; }
    const ShellStartFlags& startFlags() const { return flags_; }
    ShellTimers& timers() { return timers_; }
    StartUpJobs& startUpJobs() const { return *startUpJobs_; }
    // The application-wide background scans, shared with their pages.
    LargeFileBackgroundScanner& largeFileScanner() const { return *largeFileScanner_; }
    BrowserBackgroundScanner& browserScanner() const { return *browserScanner_; }
    SideBar* sideBar() const { return sideBar_; }
    PageShell* pageShell() const { return pageShell_; }
    QWidget* currentPage() const;

    void selectPage(Page page);
    // Builds the shown page anew, as when it is opened: it reads its figures again.
    void reloadPage();
    // Opens the system scan page with a fresh check, even when it is shown.
    void startScan();
    // Shows the theme and saves it as the dark_mode setting.
    void setThemeMode(ThemeMode mode);
    void toggleTheme();
    // Collapses or expands the side bar and saves navigation_collapsed.
    void setNavigationCollapsed(bool collapsed);
    // Shows stored settings with the theme they name, as the start does once
    // they are loaded.
    void applySettings(const AppSettings& settings);
    // The settings page changed the settings (it has saved them itself).
    void changeSettings(const AppSettings& settings);
    // Takes SETTINGS for this process without showing anything anew (the
    // welcome dialog's answers).
    void holdSettings(const AppSettings& settings) { state_.settings = settings; }
    // A disk appeared or disappeared; the disk pages read the new revision.
    void raiseDiskInventoryRevision();

    // (Re)starts the background monitor poll while notifications are on, or
    // stops it: a poll at once, then one per interval.
    void startBackgroundMonitoring();
    BackgroundMonitor* backgroundMonitor() const { return monitor_; }

    // Each completes when its dialog closes.
    QCoro::Task<> showSmartCleanup();
    QCoro::Task<> checkForUpdates();
    // Opens DIALOG modal over the window, in its theme; a click outside never
    // closes it. Completes with its result when it closes, then deletes it.
    QCoro::Task<int> showDialog(QDialog* dialog);

  signals:
    // After every change of the state; pages that take values from it read them
    // again here.
    void rebuilt();

  private:
    QCoro::Task<> loadSettings();
    // Sends the host the monitor panel's labels in the settings' language.
    void syncNativeMonitorStrings();
    void rebuild();
    void showSelectedPage();
    void saveSettings() const;

    const AppServices& services_;
    const ShellStartFlags flags_;
    ShellState state_;
    ShellTimers timers_;
    BackgroundMonitor* monitor_;
    AppLocaleScope* localeScope_;
    ThemeTransition* theme_;
    SideBar* sideBar_;
    PageShell* pageShell_;
    LargeFileBackgroundScanner* largeFileScanner_;
    std::unique_ptr<BrowserBackgroundScanner> browserScanner_;
    StartUpJobs* startUpJobs_;
    // The page shown and, for the system scan page, its scan counter.
    std::optional<std::pair<Page, int>> shownPage_;
};
