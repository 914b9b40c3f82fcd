/*
 * Holds the gallery's scenarios in the order they were added and finds them by name.
 * galleryScenarios() fills a new registry by passing it to one function per part of the interface,
 * and returns it by value.
 */
#include "gallery/gallery_registry.h"

#include <stdexcept>

void GalleryRegistry::add(GalleryScenario scenario) {
    // Names must be unique because pictures are named after them and find() returns the first
    // match. A repeated name throws, so the mistake surfaces while the registry is being filled.
    if (find(scenario.name) != nullptr) {
        throw std::logic_error("gallery scenario added twice: " + scenario.name.toStdString());
    }
    scenarios_.append(std::move(scenario));
}

// Compares the whole name, case included. The pointer leads into the registry's own list, so it
// must not be kept once the registry changes or is destroyed; nullptr means no such name.
const GalleryScenario* GalleryRegistry::find(const QString& name) const {
    for (const GalleryScenario& scenario : scenarios_) {
        if (scenario.name == name) return &scenario;
    }
    return nullptr;
}

// The order of these calls is the order of scenarios() and so of a run that names none.
GalleryRegistry galleryScenarios() {
    GalleryRegistry registry;
    addComponentScenarios(registry);
    addUpdateScenarios(registry);
    addMainWindowScenarios(registry);
    addSettingsJournalScenarios(registry);
    addStartUpScenarios(registry);
    addSmartCleanupScenarios(registry);
    addMaintenanceScenarios(registry);
    addStabilityScenarios(registry);
    addOverviewScenarios(registry);
    addDiskHealthScenarios(registry);
    addDiskHistoryScenarios(registry);
    addStorageNtfsScenarios(registry);
    addStartupToolsScenarios(registry);
    addUninstallerScenarios(registry);
    addApplicationUpdaterScenarios(registry);
    addBrowserScenarios(registry);
    addLargeFilesScenarios(registry);
    addDuplicatesScenarios(registry);
    addInstallationMonitorScenarios(registry);
    addHostAlertScenarios(registry);
    return registry;
}
