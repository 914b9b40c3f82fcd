#include "main/shell_pages.h"

#include "main/app_services.h"
#include "main/kalvor_ravirov.h"
#include "main/page_table.h"
#include "main/placeholders.h"
#include "ui/about_page.h"

QWidget* buildShellPage(int index, KalvorRavirov& shell, const AppServices&) {
    switch (index) {
        case ShellPages::kAbout:
            return new AboutPage([&shell] { shell.checkForUpdates(); });
        default:
            // Each page takes its own case here as it is built; until then the
            // page shows its title.
            return new PagePlaceholder(index);
    }
}
