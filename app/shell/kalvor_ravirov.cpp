#include "shell/kalvor_ravirov.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>

#include "domain/browsers/browser_background_scanner.h"
#include "domain/cleanup/scheduled_cleanup_service.h"
#include "domain/monitor/background_monitor.h"
#include "domain/monitor/native_monitor_sync.h"
#include "domain/storage/large_file_background_scanner.h"
#include "l10n/app_locale_scope.h"
#include "shell/app_services.h"
#include "shell/page_shell.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_pages.h"
#include "shell/shell_shortcuts.h"
#include "shell/side_bar.h"
#include "shell/start_up_jobs.h"
#include "shell/theme_transition.h"
#include "shell/tray_command_handler.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/message_bar.h"

KalvorRavirov::KalvorRavirov(const AppServices& services, ShellStartFlags flags, QWidget* parent)
    : QWidget(parent),
      services_(services),
      flags_(flags),
      monitor_(new BackgroundMonitor(
          services.bridge.inspections, services.trayChannel->appEnd(), timers_.monitor,
          [this] { return state_.settings.language; }, this)),
      localeScope_(new AppLocaleScope(this, state_.settings.language)),
      theme_(new ThemeTransition(this, state_.themeMode == ThemeMode::Dark)),
      sideBar_(new SideBar(this)),
      pageShell_(new PageShell(state_.themeMode == ThemeMode::Dark, this)),
      largeFileScanner_(new LargeFileBackgroundScanner(services.bridge.plans, systemWallClock(), this)),
      browserScanner_(std::make_unique<BrowserBackgroundScanner>(
          services.bridge.plans, services.bridge.browsers, services.exclusions)),
      startUpJobs_(new StartUpJobs(*this, services)) {
    setWindowTitle(QStringLiteral("Kalvor Ravirov"));
    // The language is the application's: the host's windows around this one,
    // dialogs parented to them and the panel show it too.
    localeScope_->coverApplication();
    // Texts are translated by the language scope; the toolkit's own words and
    // number formats stay those of the United States.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sideBar_);
    row->addWidget(pageShell_, 1);

    connect(sideBar_, &SideBar::pageSelected, this, &KalvorRavirov::selectPage);
    connect(sideBar_, &SideBar::collapseToggled, this, &KalvorRavirov::setNavigationCollapsed);
    connect(pageShell_, &PageShell::scanRequested, this, &KalvorRavirov::startScan);
    connect(pageShell_, &PageShell::smartCleanupRequested, this, [this] { showSmartCleanup(); });
    connect(pageShell_, &PageShell::themeToggleRequested, this, &KalvorRavirov::toggleTheme);
    // Browser data a cleanup removed must not come back from the last scan.
    connect(&services_.figures, &FiguresNotice::figuresChanged, this, [this](FiguresNotice::Figures touched) {
        if (touched & FiguresNotice::Figure::browsers) browserScanner_->forget();
    });
    installShellShortcuts(*this);
    // Said once: every later entry is dropped the same way.
    connect(&services_.activityLog.notices(), &JournalNotices::linkRefused, this, [this] {
        MessageBar::show(this, ComposedText(JournalNotices::linkedJournalText()), MessageBar::Kind::Warning,
                         MessageBar::Stay::UntilClosed);
    });
}

KalvorRavirov::~KalvorRavirov() {
    timers_.cancelAll();
    largeFileScanner_->dispose();
    // Later calls from the host find no handler.
    services_.trayChannel->appEnd().clearHandler();
}

void KalvorRavirov::start() {
    MethodChannelEnd& host = services_.trayChannel->appEnd();
    host.setHandler(TrayCommandHandler(this, services_.bridge, host).channelHandler());
    selectPage(Page::Overview);
    // The host has labels at once, in the default language until the settings are read.
    syncNativeMonitorStrings();
    startUpJobs_->scheduleWelcome();
    loadSettings();
    startUpJobs_->showUpdateInstallationResult();
    runScheduledRuns(flags_);
}

QCoro::Task<> KalvorRavirov::loadSettings() {
    const QPointer<KalvorRavirov> alive(this);
    // Damaged files are kept aside before anything can save over them.
    const bool settingsSetAside = co_await services_.settings.setAsideDamaged();
    const bool profilesSetAside = co_await services_.maintenanceProfiles.setAsideDamaged();
    const AppSettings settings = co_await services_.settings.load();
    if (!alive) co_return;
    applySettings(settings);
    syncNativeMonitorStrings();
    if (settingsSetAside || profilesSetAside) {
        MessageBar::show(
            this,
            AppLocaleScope::translate(
                this,
                QStringLiteral("Файл настроек или профилей повреждён и сохранён рядом с пометкой «.corrupt»; "
                               "действуют значения по умолчанию.")),
            MessageBar::Kind::Warning, MessageBar::Stay::UntilClosed);
    }
    if (settings.startWithSystem) {
        // Registered again at every start while the setting is on, so a job
        // removed behind the application's back comes back; a failure shows nothing.
        services_.automation.set(true, QStringLiteral("autostart"));
    }
    startUpJobs_->startAfterSettingsLoad();
}

QCoro::Task<> KalvorRavirov::runScheduledRuns(ShellStartFlags flags) {
    const QPointer<KalvorRavirov> alive(this);
    if (flags.scheduledScan) {
        // A newly opened scan page starts its own check; one already shown
        // starts a fresh one.
        if (state_.selectedPage == Page::SystemScan) {
            startScan();
        } else {
            selectPage(Page::SystemScan);
        }
        co_await services_.activityLog.append(QStringLiteral("scheduled_scan"), QStringLiteral("started"),
                                              QStringLiteral("Еженедельная проверка запущена по расписанию"));
        if (!alive) co_return;
    }
    if (flags.scheduledCleanup) {
        // The service writes its own journal entry; the window shows nothing.
        const ScheduledCleanupService cleanup(services_.bridge.plans, services_.activityLog);
        co_await cleanup.run();
    }
}

QWidget* KalvorRavirov::currentPage() const { return pageShell_->page(); }

void KalvorRavirov::selectPage(Page page) {
    state_.selectedPage = page;
    rebuild();
}

void KalvorRavirov::reloadPage() {
    shownPage_.reset();
    rebuild();
}

void KalvorRavirov::startScan() {
    ++state_.scanCounter;
    state_.selectedPage = Page::SystemScan;
    rebuild();
}

void KalvorRavirov::setThemeMode(ThemeMode mode) {
    state_.themeMode = mode;
    state_.settings = state_.settings.copyWith({.darkMode = mode == ThemeMode::Dark});
    rebuild();
    saveSettings();
}

void KalvorRavirov::toggleTheme() {
    setThemeMode(state_.themeMode == ThemeMode::Dark ? ThemeMode::Light : ThemeMode::Dark);
}

void KalvorRavirov::setNavigationCollapsed(bool collapsed) {
    state_.settings = state_.settings.copyWith({.navigationCollapsed = collapsed});
    rebuild();
    saveSettings();
}

void KalvorRavirov::applySettings(const AppSettings& settings) {
    state_.settings = settings;
    state_.themeMode = settings.darkMode ? ThemeMode::Dark : ThemeMode::Light;
    rebuild();
}

void KalvorRavirov::changeSettings(const AppSettings& settings) {
    state_.settings = settings;
    rebuild();
    syncNativeMonitorStrings();
    startBackgroundMonitoring();
}

void KalvorRavirov::raiseDiskInventoryRevision() {
    ++state_.diskInventoryRevision;
    rebuild();
}

void KalvorRavirov::startBackgroundMonitoring() { monitor_->restart(state_.settings.notifications); }

void KalvorRavirov::syncNativeMonitorStrings() {
    ::syncNativeMonitorStrings(services_.trayChannel->appEnd(), state_.settings.language);
    monitor_->retranslateShownSuggestion();
}

void KalvorRavirov::saveSettings() const {
    // A failed save keeps the change for this process; the file keeps the old value.
    services_.settings.save(state_.settings);
}

QCoro::Task<> KalvorRavirov::showSmartCleanup() {
    co_await showDialog(smartCleanupDialog(services_, state_.settings.deletePermanently, this));
}

QCoro::Task<> KalvorRavirov::checkForUpdates() { co_await showDialog(updateDialog(services_, this)); }

QCoro::Task<int> KalvorRavirov::showDialog(QDialog* dialog) { return runWindowModal(dialog); }

void KalvorRavirov::rebuild() {
    const bool dark = state_.themeMode == ThemeMode::Dark;
    localeScope_->setLanguage(state_.settings.language);
    theme_->show(dark);
    sideBar_->render(state_.selectedPage, state_.settings.navigationCollapsed);
    showSelectedPage();
    pageShell_->setDark(dark);
    emit rebuilt();
}

void KalvorRavirov::showSelectedPage() {
    const Page page = state_.selectedPage;
    const std::pair<Page, int> identity{page, page == Page::SystemScan ? state_.scanCounter : 0};
    if (identity != shownPage_) {
        shownPage_ = identity;
        pageShell_->setPage(buildShellPage(page, *this, services_));
    }
    const bool scanAction = page == Page::Overview || page == Page::SystemScan;
    pageShell_->showHeader(ShellPages::title(page), scanAction, page == Page::Overview);
}
