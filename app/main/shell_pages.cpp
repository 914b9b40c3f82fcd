#include "main/shell_pages.h"

#include "main/app_services.h"
#include "main/kalvor_ravirov.h"
#include "main/placeholders.h"

QWidget* buildShellPage(int index, KalvorRavirov&, const AppServices&) {
    // Each page takes its own case here as it is built; until then the page
    // shows its title.
    return new PagePlaceholder(index);
}
