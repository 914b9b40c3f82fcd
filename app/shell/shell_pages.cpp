#include "shell/shell_pages.h"

#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"
#include "shell/placeholders.h"
#include "ui/pages/cleanup/cleanup_page.h"
#include "ui/pages/health/system_scan_page.h"
#include "ui/pages/journal/journal_page.h"
#include "ui/pages/settings/about_page.h"
#include "ui/pages/settings/settings_page.h"

namespace {

QWidget* settingsPage(KalvorRavirov& shell, const AppServices& services) {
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

QWidget* buildShellPage(Page page, KalvorRavirov& shell, const AppServices& services) {
    switch (page) {
        case Page::Journal:
            return new JournalPage(services.activityLog);
        case Page::Settings:
            return settingsPage(shell, services);
        case Page::Cleanup: {
            const AppSettings& settings = shell.state().settings;
            auto* cleanup =
                new CleanupPage(services.bridge, services.exclusions, services.maintenanceProfiles,
                                settings.deletePermanently, settings.emptyTrashAfterCleanup);
            cleanup->start();
            return cleanup;
        }
        case Page::SystemScan: {
            auto* scan = new SystemScanPage(services.bridge);
            scan->start();
            return scan;
        }
        case Page::About:
            return new AboutPage([&shell] { shell.checkForUpdates(); });
        default:
            // Each page takes its own case here as it is built; until then the
            // page shows its title.
            return new PagePlaceholder(page);
    }
}
