#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// One picture of the gallery: a widget built fresh for each theme and language,
// shown in a window of the given size.
struct GalleryScenario {
    QString name;  // also the start of its file names: letters, digits and "-"
    QSize size;
    std::function<QWidget*()> build;
    // Instead of build, for a scenario that is a whole window bringing its own
    // theme and language scope (the main window): builds it in the given ones.
    std::function<QWidget*(bool dark, const QString& language)> buildWindow;
};

// The scenarios of the gallery by name. Each part of the interface adds its own
// through a function like addComponentScenarios, called from galleryScenarios.
class GalleryRegistry {
  public:
    void add(GalleryScenario scenario);
    const QList<GalleryScenario>& scenarios() const { return scenarios_; }
    const GalleryScenario* find(const QString& name) const;

  private:
    QList<GalleryScenario> scenarios_;
};

// Every scenario of the program.
GalleryRegistry galleryScenarios();

void addComponentScenarios(GalleryRegistry& registry);
// The update dialog's states, the installer launcher's screens and the about page.
void addUpdateScenarios(GalleryRegistry& registry);
void addMainWindowScenarios(GalleryRegistry& registry);
// The settings and journal pages with fixture data.
void addSettingsJournalScenarios(GalleryRegistry& registry);
// The welcome dialog and the start-up update offer.
void addStartUpScenarios(GalleryRegistry& registry);
// The smart cleanup dialog: prepared, its item dialog, running and the result.
void addSmartCleanupScenarios(GalleryRegistry& registry);
// The cleanup page, its dialogs and the system scan page.
void addMaintenanceScenarios(GalleryRegistry& registry);
// The stability page: loading, unavailable, a quiet period, an opened card.
void addStabilityScenarios(GalleryRegistry& registry);
// The overview page, its health details and its temporary files dialog.
void addOverviewScenarios(GalleryRegistry& registry);
// The disk health page: loading, disks with and without counters, the chooser.
void addDiskHealthScenarios(GalleryRegistry& registry);
// The disk history page: empty, with growth, with trends, the clear dialog.
void addDiskHistoryScenarios(GalleryRegistry& registry);
// The backup copies page and its confirmation; the NTFS drives page.
void addStorageNtfsScenarios(GalleryRegistry& registry);
// The startup items page, its add dialog, and the system tools page with its dialogs.
void addStartupToolsScenarios(GalleryRegistry& registry);
// The uninstaller page: wide and narrow, scanning, unavailable, a batch, its dialogs.
void addUninstallerScenarios(GalleryRegistry& registry);
// The application updater: mid-check, with results, unavailable, its dialogs.
void addApplicationUpdaterScenarios(GalleryRegistry& registry);
// The browser data page (files, cleaning, per-site), its dialogs, the browser
// extensions page and the registry audit page.
void addBrowserScenarios(GalleryRegistry& registry);
// The large files page: scanning, results, cancelled, unavailable, its dialogs.
void addLargeFilesScenarios(GalleryRegistry& registry);
// The duplicates page: loading, groups, an empty search, its four dialogs.
void addDuplicatesScenarios(GalleryRegistry& registry);
// The installation monitor page: no baseline, detected changes, live with a failure.
void addInstallationMonitorScenarios(GalleryRegistry& registry);
// The host's Trash confirmation and its failure alert.
void addHostAlertScenarios(GalleryRegistry& registry);
