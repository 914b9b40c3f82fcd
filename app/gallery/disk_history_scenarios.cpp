/*
 * Shows the disk history page without history, with growth alone, with trends in two widths, and
 * its clear dialog. Snapshots and deltas are composed from fixed days in March 2026, gathered into
 * a state by withHistory(), and put on a new page by page(). The numbers in snapshots and deltas
 * are typed separately, so a change to one has to be carried over to the other by hand.
 */
#include <QDateTime>
#include <QDialog>

#include "bridge/bridge_runner.h"
#include "bridge/bridge_transport.h"
#include "domain/disks/disk_history_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/journal/journal_recorder.h"
#include "domain/monitor/inspection_client.h"
#include "domain/settings/app_settings_service.h"
#include "gallery/gallery_registry.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/disks/disk_history_page.h"

namespace {

const QSize kPageSize(1180, 1150);
const QSize kNarrowPageSize(760, 1900);
constexpr qint64 kGibibyte = 1024LL * 1024 * 1024;

// Services that reach no bridge: the pictures show states, they run nothing.
struct GalleryServices {
    // The declaration order matters: journal, runner and inspections each take a reference to, or
    // are built from, the member before them.
    AppSettingsService settings;
    ActivityLogService journal{settings};
    BridgeRunner runner{journalRecorder(journal), processBridgeTransport([] { return QStringList(); })};
    InspectionClient inspections{runner};
    DiskHistoryService history;
};

const GalleryServices& services() {
    static const GalleryServices instance;
    return instance;
}

DiskHistoryTimestamp day(int number) {
    // 10:00 is local time, so the instant differs between machines in different zones, but
    // converted back to local time it reads 10:00 on the same day everywhere.
    return DiskHistoryTimestamp(
        std::chrono::milliseconds(QDateTime(QDate(2026, 3, number), QTime(10, 0)).toMSecsSinceEpoch()));
}

// Both snapshots and disks are fixed except for the free space and the first disk's temperature
// and wear. The external drive never has readings, so a disk without them appears in the trend
// pictures as well.
DiskHistorySnapshot snapshot(int number, qint64 availableGibibytes, std::optional<qint64> temperature,
                             std::optional<qint64> wear) {
    DiskHistorySnapshot taken;
    taken.timestamp = day(number);
    taken.platform = QStringLiteral("macos");
    taken.volumes = {{QStringLiteral("/"), 500 * kGibibyte, availableGibibytes * kGibibyte}};
    taken.physicalDisks = {{QStringLiteral("APPLE SSD AP0512Q"), QStringLiteral("NVMe"),
                            QStringLiteral("Verified"), temperature, wear},
                           {QStringLiteral("WD Elements 25A2"), QStringLiteral("HDD"),
                            QStringLiteral("Verified"), std::nullopt, std::nullopt}};
    return taken;
}

// change is signed and counts available bytes, so a negative value means space was used up. The
// path list is filled only with withPaths, and the same flag is stored in the delta.
DiskHistoryDelta delta(int from, int to, qint64 change, bool withPaths) {
    DiskHistoryDelta found{day(from), day(to), {{QStringLiteral("/"), change}}, {}, withPaths};
    if (withPaths) {
        found.pathGrowths = {
            {QStringLiteral("/Users/anna/VMs/Windows 11.utm"), 6 * kGibibyte + kGibibyte / 3, false, true},
            {QStringLiteral("/Users/anna/Downloads/Xcode_16.xip"), 3 * kGibibyte, true, false},
            {QStringLiteral("/Users/anna/Library/Caches"), 820 * 1024 * 1024, false, true}};
    }
    return found;
}

DiskHistoryState withHistory(bool trends) {
    DiskHistoryState state;
    state.loading = false;
    if (trends) {
        // Five snapshots with temperature and wear feed the trends; the other branch has two
        // snapshots and no readings at all.
        state.snapshots = {snapshot(1, 190, 41, 10), snapshot(6, 188, 44, 10), snapshot(12, 184, 39, 11),
                           snapshot(19, 176, 47, 11), snapshot(20, 177, 43, 12)};
    } else {
        state.snapshots = {snapshot(12, 184, std::nullopt, std::nullopt),
                           snapshot(20, 177, std::nullopt, std::nullopt)};
    }
    // Matches the trend snapshots: free space goes from 176 GiB on day 19 to 177 on day 20, a gain
    // of 1.
    state.dayDelta = delta(19, 20, kGibibyte, false);
    // From 184 GiB on day 12 to 177 on day 20, hence -7. Only this delta carries the paths that
    // grew.
    state.weekDelta = delta(12, 20, -7 * kGibibyte, true);
    return state;
}

QWidget* page(DiskHistoryState state) {
    auto* shown = new DiskHistoryPage(services().history, services().inspections);
    shown->showState(std::move(state));
    return shown;
}

}  // namespace

void addDiskHistoryScenarios(GalleryRegistry& registry) {
    registry.add({"disk-history-empty", QSize(1180, 900), [] {
                      DiskHistoryState state;
                      // The default state would still count as loading; switching that off with no
                      // snapshots gives the empty page.
                      state.loading = false;
                      return page(std::move(state));
                  }});
    registry.add({"disk-history-growth", kPageSize, [] { return page(withHistory(false)); }});
    registry.add({"disk-history-trends", kPageSize, [] { return page(withHistory(true)); }});
    registry.add({"disk-history-trends-narrow", kNarrowPageSize, [] { return page(withHistory(true)); }});
    registry.add({"disk-history-clear-dialog", QSize(520, 220), [] {
                      QDialog* dialog = promptDialog(nullptr, DiskHistoryPage::clearQuestion());
                      // Drops the dialog's own window type, so it can be placed and drawn as an
                      // ordinary widget.
                      dialog->setWindowFlags(Qt::Widget);
                      return static_cast<QWidget*>(dialog);
                  }});
}
