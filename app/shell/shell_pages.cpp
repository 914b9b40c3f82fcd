/*
 * Turns a Page value into a live page widget, wired to the shared services and to the shell. Each
 * case constructs the page from services and current shell state, calls start() where the page has
 * one to call, and then connects the signals that keep it current. Two signals matter: the shell's
 * rebuilt, which passes on changed state, and figuresChanged, which tells pages that a finished
 * change touched their numbers. The connections use the page as context, so they end when it is
 * deleted. Callbacks hold the shell by reference, so the shell has to outlive the pages.
 */
#include "shell/shell_pages.h"

#include "domain/applications/installation_monitor_service.h"
#include "domain/disks/ntfs_service.h"
#include "domain/storage/backup_service.h"
#include "domain/tools/system_tool_service.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"
#include "shell/placeholders.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/applications/application_updater_page.h"
#include "ui/pages/applications/installation_monitor_page.h"
#include "ui/pages/applications/uninstaller_page.h"
#include "ui/pages/browsers/browser_extensions_page.h"
#include "ui/pages/browsers/browser_page.h"
#include "ui/pages/cleanup/cleanup_page.h"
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
#include "ui/pages/tools/registry_audit_page.h"
#include "ui/pages/tools/tools_page.h"

namespace {

// Starts the page with the revision known now, then passes on the current one after each rebuild.
// The revision is handed over on every rebuild, whether or not a disk change caused it, so it is
// up to the page to compare values.
QWidget* diskHealthPage(KalvorRavirov& shell, const AppServices& services) {
    auto* page =
        new DiskHealthPage(services.bridge.inspections, services.diskHistory, shell.state().diskInventoryRevision);
    page->start();
    // The page stays while it is selected; a disk change the host reports
    // rebuilds the window with a raised revision.
    QObject::connect(&shell, &KalvorRavirov::rebuilt, page,
                     [page, &shell] { page->setDiskInventoryRevision(shell.state().diskInventoryRevision); });
    return page;
}

QWidget* ntfsPage(KalvorRavirov& shell, const AppServices& services) {
    // A client of its own for each page built, over the shared bridges.
    auto* page = new NtfsPage(std::make_shared<NtfsService>(services.bridge.transport()),
                              shell.state().diskInventoryRevision);
    page->start();
    QObject::connect(&shell, &KalvorRavirov::rebuilt, page,
                     [page, &shell] { page->setDiskInventoryRevision(shell.state().diskInventoryRevision); });
    return page;
}

// Refreshes PAGE (through REFRESH) whenever a finished change touched one of FIGURES.
template <typename PageWidget, typename Refresh>
void refreshOnFigures(const AppServices& services, PageWidget* page, FiguresNotice::Figures figures,
                      Refresh refresh) {
    // FIGURES is a set of flags and a single common flag is enough. The cleanup page listens for
    // cleanup, browsers and trash, so a notice carrying only trash refreshes it; the browser page
    // listens for browsers alone and ignores that notice. With PAGE as the context object, no
    // refresh can reach a page already deleted.
    QObject::connect(&services.figures, &FiguresNotice::figuresChanged, page,
                     [page, figures, refresh](FiguresNotice::Figures touched) {
                         if (touched & figures) refresh(page);
                     });
}

QWidget* settingsPage(KalvorRavirov& shell, const AppServices& services) {
    // Reads the shell's state at each call, so the same lambda gives the starting value and,
    // copied into the connection below, the current theme after every rebuild.
    const auto dark = [&shell] { return shell.state().themeMode == ThemeMode::Dark; };
    auto* page = new SettingsPage(
        {services.settings, services.exclusions, services.automation, services.maintenanceProfiles}, dark(),
        [&shell] { shell.toggleTheme(); },
        [&shell](const AppSettings& settings) { shell.changeSettings(settings); });
    // The page stays while it is selected; the theme may change meanwhile.
    QObject::connect(&shell, &KalvorRavirov::rebuilt, page, [page, dark] { page->setDarkMode(dark()); });
    return page;
}

}  // namespace

// Returns the page without a parent, so the caller has to take ownership, as PageShell::setPage()
// does. Each call builds a new widget, and settings such as deletePermanently are read at that
// moment; nothing connected here hands a later value to a page that is already open.
QWidget* buildShellPage(Page page, KalvorRavirov& shell, const AppServices& services) {
    switch (page) {
        case Page::Journal:
            return new JournalPage(services.activityLog);
        case Page::Settings:
            return settingsPage(shell, services);
        case Page::Cleanup: {
            // The reference is only used while the page is constructed; the callbacks below do not
            // capture it.
            const AppSettings& settings = shell.state().settings;
            auto* cleanup =
                new CleanupPage(services.bridge.cleanup(), services.exclusions, services.maintenanceProfiles,
                                settings.deletePermanently, settings.emptyTrashAfterCleanup);
            cleanup->start();
            // Connected after start(), so the first load comes from start() and later notices only
            // refresh the figures through the page's session.
            refreshOnFigures(services, cleanup,
                             FiguresNotice::Figure::cleanup | FiguresNotice::Figure::browsers |
                                 FiguresNotice::Figure::trash,
                             [](CleanupPage* page) { page->session().refreshFigures(); });
            return cleanup;
        }
        case Page::Browsers: {
            auto* browsers = new BrowserPage(services.bridge.plans, services.bridge.browsers,
                                             shell.browserScanner(), services.exclusions,
                                             shell.state().settings.deletePermanently, modalPrompts());
            browsers->start();
            // The page's own cleanup leaves its list empty until the next scan.
            refreshOnFigures(services, browsers, FiguresNotice::Figure::browsers, [](BrowserPage* page) {
                // A notice that arrives while the page is busy is dropped here and not queued, so
                // a scan or cleanup in progress is not disturbed by a second scan.
                if (!page->state().busy) page->scan(true);
            });
            return browsers;
        }
        case Page::BrowserExtensions: {
            // Stateless: one for the process.
            static const BrowserExtensionService extensionService;
            // The static service lives until the process ends, so it outlasts every page that is
            // given it.
            auto* extensions = new BrowserExtensionsPage(extensionService);
            extensions->start();
            return extensions;
        }
        case Page::RegistryAudit: {
            // Built when this page is first opened and shared by all later instances of it.
            static const RegistryAuditService auditService;
            auto* audit = new RegistryAuditPage(auditService, modalPrompts());
            audit->start();
            return audit;
        }
        case Page::SystemScan: {
            auto* scan = new SystemScanPage(services.bridge.readings());
            scan->start();
            return scan;
        }
        case Page::Overview: {
            // The overview acts through the shell alone: one callback opens the smart cleanup, the
            // other switches to the page it names. The switch may replace the overview itself
            // while its callback is still running.
            auto* overview = new OverviewPage(services.bridge.readings(), services.stability,
                                              {[&shell] { shell.showSmartCleanup(); },
                                               [&shell](Page target) { shell.selectPage(target); }});
            overview->start();
            refreshOnFigures(services, overview,
                             FiguresNotice::Figure::cleanup | FiguresNotice::Figure::browsers |
                                 FiguresNotice::Figure::trash,
                             [](OverviewPage* page) { page->refresh(); });
            return overview;
        }
        case Page::DiskHealth:
            return diskHealthPage(shell, services);
        case Page::DiskChanges: {
            auto* history = new DiskHistoryPage(services.diskHistory, services.bridge.inspections);
            history->start();
            return history;
        }
        case Page::Stability: {
            auto* stability = new StabilityPage(services.stability);
            stability->start();
            return stability;
        }
        case Page::Backups: {
            // A new service for each page, writing to the shared activity log and using the shared
            // bridge transport.
            auto* backups = new BackupPage(
                std::make_shared<BackupService>(services.activityLog, services.bridge.transport()));
            backups->start();
            return backups;
        }
        case Page::NtfsDisks:
            return ntfsPage(shell, services);
        case Page::Startup: {
            auto* startup = new StartupPage(services.bridge.startup);
            startup->start();
            return startup;
        }
        case Page::Tools:
            return new ToolsPage(std::make_shared<SystemToolService>(services.activityLog));
        case Page::LargeFiles: {
            // As with the browser page, the scanner comes from the shell, and the delete mode is
            // the one set when the page is opened.
            auto* largeFiles =
                new LargeFilesPage(services.bridge.plans, services.bridge.inspections, services.exclusions,
                                   shell.largeFileScanner(), shell.state().settings.deletePermanently);
            largeFiles->start();
            return largeFiles;
        }
        case Page::Duplicates: {
            auto* duplicates = new DuplicatesPage(services.bridge.duplicates, services.exclusions);
            duplicates->start();
            return duplicates;
        }
        case Page::About:
            return new AboutPage([&shell] { shell.checkForUpdates(); });
        case Page::InstallMonitor: {
            // The monitor service gets an application service of its own over the shared runner;
            // the updater and uninstaller pages below likewise each receive a separate one, so
            // these three pages share no service object.
            auto* monitor = new InstallationMonitorPage(std::make_shared<InstallationMonitorService>(
                ApplicationService(services.bridge.runner()), services.activityLog));
            monitor->start();
            return monitor;
        }
        case Page::Updates: {
            auto* updater =
                new ApplicationUpdaterPage(std::make_shared<ApplicationService>(services.bridge.runner()));
            updater->start();
            return updater;
        }
        case Page::Uninstaller: {
            auto* uninstaller =
                new UninstallerPage(std::make_shared<ApplicationService>(services.bridge.runner()));
            uninstaller->start();
            return uninstaller;
        }
        // A page added without a case lands here silently, since a default label keeps compilers
        // from warning about the missing one. It still needs a row in the page table, because the
        // placeholder looks up its icon and title there.
        default:
            // Each page takes its own case here as it is built; until then the
            // page shows its title.
            return new PagePlaceholder(page);
    }
}
