/*
 * Turns a page index into a freshly allocated widget; nothing is cached, so a second call for the
 * same index builds a second page. Services and settings go in through the constructors, while
 * actions come back through lambdas that hold the shell by reference, so the shell must outlive
 * every use of them.
 */
#include "main/shell_pages.h"

#include "main/app_services.h"
#include "main/kalvor_ravirov.h"
#include "main/page_table.h"
#include "main/placeholders.h"
#include "ui/about_page.h"
#include "ui/journal_page.h"
#include "ui/pages/cleanup_page.h"
#include "ui/pages/system_scan_page.h"
#include "ui/settings_page.h"

namespace {

QWidget* settingsPage(KalvorRavirov& shell, const AppServices& services) {
    // Reads the shell's state on each call instead of keeping the mode, so one lambda serves both
    // the constructor and every later rebuilt signal.
    const auto dark = [&shell] { return shell.state().themeMode == ThemeMode::Dark; };
    // The page is also the context object of the connection below: Qt drops the connection when
    // the page is destroyed, so the slot never runs on a dead page.
    auto* page = new SettingsPage(
        {services.settings, services.exclusions, services.automation, services.maintenanceProfiles}, dark(),
        [&shell] { shell.toggleTheme(); },
        [&shell](const AppSettings& settings) { shell.changeSettings(settings); });
    // The page stays while it is selected; the theme may change meanwhile.
    QObject::connect(&shell, &KalvorRavirov::rebuilt, page, [page, dark] { page->setDarkMode(dark()); });
    return page;
}

}  // namespace

QWidget* buildShellPage(int index, KalvorRavirov& shell, const AppServices& services) {
    switch (index) {
        case ShellPages::kJournal:
            return new JournalPage(services.activityLog);
        case ShellPages::kSettings:
            return settingsPage(shell, services);
        case ShellPages::kCleanup: {
            const AppSettings& settings = shell.state().settings;
            auto* page = new CleanupPage(services.dryRun, services.exclusions, services.maintenanceProfiles,
                                         settings.deletePermanently, settings.emptyTrashAfterCleanup);
            page->start();
            return page;
        }
        case ShellPages::kSystemScan: {
            auto* page = new SystemScanPage(services.dryRun);
            page->start();
            return page;
        }
        case ShellPages::kAbout:
            return new AboutPage([&shell] { shell.checkForUpdates(); });
        // Any index without a case ends here, for example kOverview (0) or kRegistryAudit (19).
        default:
            // Each page takes its own case here as it is built; until then the
            // page shows its title.
            return new PagePlaceholder(index);
    }
}
