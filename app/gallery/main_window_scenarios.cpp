#include <QWidget>

#include "domain/settings/app_settings.h"
#include "gallery/gallery_registry.h"
#include "main_host_window.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"

namespace {

const QSize kWindowSize(1280, 800);
// The page frame of this window is narrower than the header's breakpoint.
const QSize kNarrowWindowSize(1000, 720);

const AppServices& galleryServices() {
    static const AppServices services;
    return services;
}

// The shell as _loadSettings leaves it, without its start steps (which would
// read the user's settings and start jobs), showing one page, held in the
// host's main window as the program holds it.
QWidget* mainWindow(bool dark, const QString& language, Page page, bool collapsed) {
    auto* shell = new KalvorRavirov(galleryServices(), ShellStartFlags{});
    AppSettings settings;
    settings.darkMode = dark;
    settings.language = language;
    settings.navigationCollapsed = collapsed;
    shell->applySettings(settings);
    shell->selectPage(page);
    auto* window = new QWidget();
    holdApplicationWindow(*window, shell);
    return window;
}

}  // namespace

void addMainWindowScenarios(GalleryRegistry& registry) {
    static const QStringList groupNames{"system", "files", "programs", "service", "application", "drives"};
    const QList<ShellPages::SideBarGroup>& groups = ShellPages::sideBarGroups();
    for (int group = 0; group < groups.size(); ++group) {
        const Page page = groups.at(group).pages.first();
        for (const bool collapsed : {false, true}) {
            const QString name =
                QStringLiteral("main-window-%1%2")
                    .arg(groupNames.at(group), collapsed ? QStringLiteral("-collapsed") : QString());
            registry.add({name, kWindowSize, nullptr, [page, collapsed](bool dark, const QString& language) {
                              return mainWindow(dark, language, page, collapsed);
                          }});
        }
    }
    registry.add({"main-window-narrow", kNarrowWindowSize, nullptr, [](bool dark, const QString& language) {
                      return mainWindow(dark, language, Page::Overview, false);
                  }});
    registry.add({"main-window-system-scan", kWindowSize, nullptr, [](bool dark, const QString& language) {
                      return mainWindow(dark, language, Page::SystemScan, false);
                  }});
}
