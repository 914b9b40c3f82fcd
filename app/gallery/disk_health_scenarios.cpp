/*
 * Shows the disk health page in hand-made states, from loading through healthy and failing disks
 * to the storage map. Small helpers build volumes and disks, ready() and mapShown() combine them
 * into a page state, and page() creates the widget and puts the state on it. The results are
 * written here instead of coming from a scan. All pages share one set of services, created when
 * the first page is built.
 */
#include "bridge/bridge_runner.h"
#include "bridge/bridge_transport.h"
#include "domain/disks/disk_history_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_recorder.h"
#include "domain/monitor/inspection_client.h"
#include "domain/settings/app_settings_service.h"
#include "gallery/gallery_registry.h"
#include "l10n/format_bytes.h"
#include "ui/pages/disks/disk_health_page.h"

namespace {

const QSize kPageSize(1180, 1000);
const QSize kNarrowPageSize(820, 1300);
constexpr qint64 kGibibyte = 1024LL * 1024 * 1024;

// Services that reach no bridge: the pictures show states, they run nothing.
struct GalleryServices {
    // Members are initialised in the order they are declared, and each of the next three is built
    // from the one before it: journal from settings, runner from journal, inspections from runner.
    // Reordering them would hand out references to objects not yet constructed.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    BridgeRunner runner{journalRecorder(journal), processBridgeTransport([] { return QStringList(); })};
    InspectionClient inspections{runner};
    DiskHistoryService history;
};

const GalleryServices& services() {
    // Created on the first call, which comes from building a page and so after the application
    // object exists. It then lives until the process ends, outlasting the pages that were given
    // references to it.
    static const GalleryServices instance;
    return instance;
}

// Texts and raw numbers are derived from the same byte counts, so they cannot disagree. The used
// share is a whole percentage rounded down: 500 GiB with 184 free gives 316 * 100 / 500 = 63.
// Multiplying first keeps the precision, and total must not be zero.
DiskItemResult volume(const QString& mount, qint64 total, qint64 available) {
    return {mount,
            formatBytes(total, ByteStyle::Answer),
            total,
            formatBytes(available, ByteStyle::Answer),
            available,
            (total - available) * 100 / total,
            QStringLiteral("Verified")};
}

// A disk with identity and status only. Its counters keep their defaults, which is what the
// scenario without counters shows; the functions below start from it and fill some in.
PhysicalDiskItemResult disk(qint64 number, const QString& name, const QString& medium, const QString& bus,
                            const QStringList& volumes) {
    PhysicalDiskItemResult result;
    result.diskNumber = number;
    result.name = name;
    result.mediaType = medium;
    result.interfaceType = bus;
    result.volumes = volumes;
    result.healthStatus = QStringLiteral("Verified");
    result.operationalStatus = QStringLiteral("Online");
    result.size = QStringLiteral("500.1 GB");  // as diskutil writes it
    return result;
}

PhysicalDiskItemResult usbHdd() {
    PhysicalDiskItemResult result = disk(4, QStringLiteral("WD Elements 25A2"), QStringLiteral("HDD"),
                                         QStringLiteral("USB"), {QStringLiteral("/Volumes/Backup")});
    // Replaces the 500.1 GB that disk() gives every disk.
    result.size = QStringLiteral("2.0 TB");
    result.powerOnHours = 12000;
    result.readErrors = 3;
    result.writeErrors = 0;
    result.temperatureCelsius = 38;
    return result;
}

PhysicalDiskItemResult nvmeWarning() {
    PhysicalDiskItemResult result = disk(0, QStringLiteral("APPLE SSD AP0512Q"), QStringLiteral("NVMe"),
                                         QStringLiteral("NVMe"), {QStringLiteral("/")});
    result.temperatureCelsius = 58;
    result.powerOnHours = 4321;
    result.wearPercent = 12;
    // 48 * 1024 GiB is 48 TiB. The product of the two small numbers fits an int, and kGibibyte
    // then widens the calculation to 64 bits.
    result.totalBytesWritten = 48 * 1024 * kGibibyte;
    result.totalBytesRead = 61 * 1024 * kGibibyte;
    result.unsafeShutdowns = 14;
    result.powerCycles = 902;
    // The spare of 9 percent is deliberately one below the threshold of 10 on the next line;
    // raising it would make the counters contradict the failed status set below.
    result.availableSparePercent = 9;
    result.spareThresholdPercent = 10;
    result.criticalWarning = 9;
    result.mediaErrors = 0;
    result.errorLogEntries = 2;
    result.readErrors = 0;
    result.writeErrors = 0;
    // Overrides the "Verified" that disk() set.
    result.healthStatus = QStringLiteral("Failed");
    return result;
}

// A finished scan: loading is off and both results are present. selectedDisk is a zero-based index
// into disks, so the two-disk scenario, passing 1, opens on the USB drive.
DiskHealthState ready(const QList<DiskItemResult>& volumes, const QList<PhysicalDiskItemResult>& disks,
                      int selectedDisk = 0) {
    DiskHealthState state;
    state.loading = false;
    state.scannedOnce = true;
    state.volumes = DiskScanResult{volumes, QStringLiteral("core")};
    state.physicalDisks = PhysicalDiskScanResult{disks, QStringLiteral("core")};
    state.selectedPhysicalDisk = selectedDisk;
    return state;
}

QWidget* page(DiskHealthState state) {
    auto* shown = new DiskHealthPage(services().inspections, services().history, 0);
    shown->showState(std::move(state));
    return shown;
}

QList<DiskItemResult> twoVolumes() {
    return {volume(QStringLiteral("/"), 500 * kGibibyte, 184 * kGibibyte),
            volume(QStringLiteral("/Volumes/Backup"), 2000 * kGibibyte, 1320 * kGibibyte)};
}

// Makes a home folder's map with entries from largest to smallest. The sizes are whole GiB, and
// every entry gets 52 MiB on top, so notes.txt with 0 GiB still has a size. The total is summed
// from the nodes: 151 GiB plus 10 * 52 MiB.
StorageMapResult storageMap(bool truncated) {
    StorageMapResult map;
    map.rootPath = QStringLiteral("/Users/anna");
    map.source = QStringLiteral("core");
    map.truncated = truncated;
    map.scannedItems = 184230;
    const QList<std::tuple<QString, qint64, bool>> entries = {
        {QStringLiteral("Library"), 61, true},    {QStringLiteral("Movies"), 38, true},
        {QStringLiteral("VMs"), 24, true},        {QStringLiteral("Downloads"), 11, true},
        {QStringLiteral("Projects"), 7, true},    {QStringLiteral("Music"), 4, true},
        {QStringLiteral("backup.dmg"), 3, false}, {QStringLiteral("Pictures"), 2, true},
        {QStringLiteral("Desktop"), 1, true},     {QStringLiteral("notes.txt"), 0, false}};
    for (const auto& [name, gibibytes, folder] : entries) {
        const qint64 bytes = gibibytes * kGibibyte + 52 * 1024 * 1024;
        // In a truncated map the last value is true only for folders above 20 GiB, that is
        // Library, Movies and VMs. backup.dmg is a file and is never marked, and a complete map
        // marks nothing.
        map.nodes.append({name, map.rootPath + QLatin1Char('/') + name, bytes, folder ? 1200 : 1, folder,
                          truncated && folder && gibibytes > 20});
        map.totalBytes += bytes;
    }
    return map;
}

DiskHealthState mapShown(std::optional<StorageMapResult> map) {
    DiskHealthState state = ready(twoVolumes(), {nvmeWarning()});
    state.mapShown = true;
    state.storageMap = std::move(map);
    // Index 2 is the VMs folder in the map that storageMap() makes; reordering its entries changes
    // which one is selected.
    state.selectedMapNode = 2;
    return state;
}

}  // namespace

void addDiskHealthScenarios(GalleryRegistry& registry) {
    // A default-constructed state stands for loading, which is why ready() has to switch that flag
    // off.
    registry.add({"disk-health-loading", kPageSize, [] { return page(DiskHealthState{}); }});
    registry.add({"disk-health-ssd-without-counters", kPageSize, [] {
                      return page(ready({volume(QStringLiteral("/"), 500 * kGibibyte, 184 * kGibibyte)},
                                        {disk(0, QStringLiteral("APPLE SSD AP0512Q"), QStringLiteral("SSD"),
                                              QStringLiteral("Unknown"), {QStringLiteral("/")})}));
                  }});
    registry.add({"disk-health-two-disks", kPageSize, [] {
                      return page(ready(twoVolumes(), {nvmeWarning(), usbHdd()}, 1));
                  }});
    registry.add({"disk-health-usb-hdd-narrow", kNarrowPageSize,
                  [] { return page(ready(twoVolumes(), {usbHdd()})); }});
    registry.add(
        {"disk-health-nvme-warning", kPageSize, [] { return page(ready(twoVolumes(), {nvmeWarning()})); }});
    registry.add({"disk-map-full", kPageSize, [] { return page(mapShown(storageMap(false))); }});
    registry.add(
        {"disk-map-truncated-narrow", kNarrowPageSize, [] { return page(mapShown(storageMap(true))); }});
    // Only the source is filled in, so this map has no nodes and a total left at its default.
    registry.add({"disk-map-empty", QSize(1180, 600), [] {
                      StorageMapResult unavailable;
                      unavailable.source = QStringLiteral("unavailable");
                      return page(mapShown(unavailable));
                  }});
}
