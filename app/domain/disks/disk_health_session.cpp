/*
 * Holds the state of the disk page and refreshes it by coroutines that read volumes, physical
 * disks and the storage map. A scan runs on a timer, on request or on a new inventory revision; it
 * keeps the selection by identity, stores both readings together, announces added disks and then
 * records history. Changes to the state are told through the changed signal and errors through
 * failed. As the object may be destroyed while a reading is awaited, each coroutine checks that it
 * still exists before it touches members again.
 */
#include "domain/disks/disk_health_session.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

#include "bridge/attempt.h"
#include "domain/disks/disk_history_service.h"
#include "domain/disks/disk_report.h"
#include "domain/disks/physical_disk_details.h"
#include "domain/monitor/inspection_client.h"

namespace {

// The empty case is split off because std::clamp needs a lower bound no greater than the upper
// one. Index 5 of 3 entries gives 2.
int clampedDiskIndex(int index, qsizetype count) {
    return count == 0 ? 0 : std::clamp(index, 0, int(count) - 1);
}

// Before the first successful scan there is no reading, which counts as an empty list.
QList<DiskItemResult> volumesOf(const DiskHealthState& state) {
    return state.volumes ? state.volumes->items : QList<DiskItemResult>();
}

QList<PhysicalDiskItemResult> disksOf(const DiskHealthState& state) {
    return state.physicalDisks ? state.physicalDisks->items : QList<PhysicalDiskItemResult>();
}

// Volumes are told apart by mount alone, and the result keeps the order of the new reading.
// Removed volumes are not reported.
QStringList addedMounts(const QList<DiskItemResult>& before, const QList<DiskItemResult>& now) {
    QSet<QString> known;
    for (const DiskItemResult& volume : before) known.insert(volume.mount);
    QStringList added;
    for (const DiskItemResult& volume : now) {
        if (!known.contains(volume.mount)) added.append(volume.mount);
    }
    return added;
}

QList<PhysicalDiskItemResult> addedDisks(const QList<PhysicalDiskItemResult>& before,
                                         const QList<PhysicalDiskItemResult>& now) {
    QSet<QString> known;
    for (const PhysicalDiskItemResult& disk : before) known.insert(PhysicalDiskDetails::physicalKey(disk));
    QList<PhysicalDiskItemResult> added;
    for (const PhysicalDiskItemResult& disk : now) {
        if (!known.contains(PhysicalDiskDetails::physicalKey(disk))) added.append(disk);
    }
    return added;
}

}  // namespace

DiskHealthSession::DiskHealthSession(const InspectionClient& inspections, const DiskHistoryService& history,
                                     int diskInventoryRevision, std::chrono::milliseconds rescanInterval,
                                     WallClock clock, QObject* parent)
    : QObject(parent),
      inspections_(inspections),
      history_(history),
      diskInventoryRevision_(diskInventoryRevision),
      clock_(std::move(clock)) {
    // Only the interval is set here; the timer does not run until start.
    rescanTimer_.setInterval(rescanInterval);
    connect(&rescanTimer_, &QTimer::timeout, this, [this] { scan(true); });
}

void DiskHealthSession::showState(DiskHealthState state) {
    state_ = std::move(state);
    emit changed();
}

void DiskHealthSession::start() {
    scan();
    rescanTimer_.start();
}

void DiskHealthSession::setDiskInventoryRevision(int revision) {
    if (revision == diskInventoryRevision_) return;
    diskInventoryRevision_ = revision;
    scan(true);
}

// Notes the selection as a mount and a disk rather than as indexes, since a new reading may list
// them in another order. Both outputs are overwritten, with none when the list is empty.
void DiskHealthSession::rememberSelection(std::optional<QString>& mount,
                                          std::optional<PhysicalDiskItemResult>& disk) const {
    const QList<DiskItemResult> volumes = volumesOf(state_);
    const QList<PhysicalDiskItemResult> disks = disksOf(state_);
    mount = volumes.isEmpty()
                ? std::nullopt
                : std::optional(volumes.at(clampedDiskIndex(state_.selectedVolume, volumes.size())).mount);
    disk = disks.isEmpty()
               ? std::nullopt
               : std::optional(disks.at(clampedDiskIndex(state_.selectedPhysicalDisk, disks.size())));
}

QCoro::Task<> DiskHealthSession::scan(bool background) {
    // One scan at a time: a timer tick or request that arrives during a scan is dropped, not
    // queued.
    if (scanning_) co_return;
    scanning_ = true;
    // Turns null when the session is destroyed, which can happen during any await below.
    const QPointer<DiskHealthSession> alive(this);
    if (!background) {
        state_.loading = true;
        emit changed();
    }
    // Everything up to the first await is a copy of the state before the scan, needed later to
    // tell what is new and whether the user clicked meanwhile.
    const bool hadScanned = state_.scannedOnce;
    const int revision = state_.selectionRevision;
    const QList<DiskItemResult> oldVolumes = volumesOf(state_);
    const QList<PhysicalDiskItemResult> oldDisks = disksOf(state_);
    std::optional<QString> selectedMount;
    std::optional<PhysicalDiskItemResult> selectedDisk;
    rememberSelection(selectedMount, selectedDisk);
    Attempt<DiskScanResult> volumes = co_await attempt(inspections_.inspectDisks());
    if (!alive) co_return;
    Attempt<PhysicalDiskScanResult> disks;
    // Skipped when the volumes failed; disks then stays without a value and the check below treats
    // the scan as failed.
    if (volumes) disks = co_await attempt(inspections_.inspectPhysicalDisks());
    if (!alive) co_return;
    // Released before the outcome is handled, so a failed scan does not block the next one, and
    // neither does the recording of history.
    scanning_ = false;
    // Both readings are needed: if one fails, the former pair stays on the page.
    if (!volumes || !disks) {
        const bool wasLoading = state_.loading;
        state_.loading = false;
        if (wasLoading) emit changed();
        // Background failures stay silent, or each timer tick could raise the same message.
        if (!background) {
            emit failed(QStringLiteral("Не удалось обновить сведения о дисках: "),
                        volumes ? disks.failure : volumes.failure);
        }
        co_return;
    }
    // A click while the readings ran wins over the selection of the start.
    if (state_.selectionRevision != revision) rememberSelection(selectedMount, selectedDisk);
    storeReadings(*volumes.value, *disks.value, selectedMount, selectedDisk);
    // The first successful scan has nothing to compare with and would announce every disk as new.
    if (hadScanned) {
        const QStringList newMounts = addedMounts(oldVolumes, volumes.value->items);
        const QList<PhysicalDiskItemResult> newDisks = addedDisks(oldDisks, disks.value->items);
        if (!newMounts.isEmpty() || !newDisks.isEmpty()) emit disksAdded(newMounts, newDisks);
    }
    QCoro::Task<bool> recording = history_.record(*volumes.value, disks.value->items);
    // Nothing after this await uses the object, so no further check is needed.
    co_await std::move(recording);
}

void DiskHealthSession::storeReadings(const DiskScanResult& volumes, const PhysicalDiskScanResult& disks,
                                      const std::optional<QString>& selectedMount,
                                      const std::optional<PhysicalDiskItemResult>& selectedDisk) {
    DiskHealthState next = state_;
    // The first entry is the fallback when nothing was selected or the selected volume is gone. If
    // the chosen mount moves from index 2 to 1, the selection follows it to 1.
    next.selectedVolume = 0;
    for (int index = 0; selectedMount && index < volumes.items.size(); ++index) {
        if (volumes.items.at(index).mount == *selectedMount) {
            next.selectedVolume = index;
            break;
        }
    }
    next.selectedPhysicalDisk = 0;
    for (int index = 0; selectedDisk && index < disks.items.size(); ++index) {
        // The disk is found again by its number, while addedDisks compares physical keys.
        if (disks.items.at(index).diskNumber == selectedDisk->diskNumber) {
            next.selectedPhysicalDisk = index;
            break;
        }
    }
    next.volumes = volumes;
    next.physicalDisks = disks;
    next.loading = false;
    next.scannedOnce = true;
    // Compared before the state is replaced. A foreground scan has set loading, so its end always
    // differs and is announced.
    const bool same = state_.volumes == next.volumes && state_.physicalDisks == next.physicalDisks &&
                      state_.loading == next.loading && state_.selectedVolume == next.selectedVolume &&
                      state_.selectedPhysicalDisk == next.selectedPhysicalDisk;
    state_ = std::move(next);
    // A rescan that found the disks as they were changes nothing on the page.
    if (!same) emit changed();
}

void DiskHealthSession::selectVolume(int index) {
    // Tells a running scan that the selection has changed, so it must take this one and not the
    // one it noted at its start.
    ++state_.selectionRevision;
    state_.selectedVolume = index;
    const QList<DiskItemResult> volumes = volumesOf(state_);
    // An index outside the list is stored but moves no disk selection; rememberSelection clamps it
    // at the next scan.
    if (state_.physicalDisks && index >= 0 && index < volumes.size()) {
        const qsizetype disk =
            PhysicalDiskDetails::physicalIndexForMount(volumes.at(index).mount, state_.physicalDisks->items);
        // A negative index leaves the selected disk as it was.
        if (disk >= 0) state_.selectedPhysicalDisk = int(disk);
    }
    emit changed();
}

void DiskHealthSession::selectPhysicalDisk(int index) {
    ++state_.selectionRevision;
    state_.selectedPhysicalDisk = index;
    emit changed();
}

QCoro::Task<> DiskHealthSession::toggleMap() {
    state_.mapShown = !state_.mapShown;
    emit changed();
    // The map is read only when shown with none held yet; hiding it keeps the map, so showing it
    // again needs no new reading.
    if (state_.mapShown && !state_.storageMap) co_await scanMap();
}

QCoro::Task<> DiskHealthSession::setMapScope(const QString& scope) {
    // The scope cannot change during a reading, so it stays the one that the reading was started
    // for.
    if (state_.mapLoading) co_return;
    state_.mapScope = scope;
    co_await scanMap();
}

QCoro::Task<> DiskHealthSession::scanMap() {
    const QPointer<DiskHealthSession> alive(this);
    state_.mapLoading = true;
    emit changed();
    const QString scope = state_.mapScope;
    Attempt<StorageMapResult> map = co_await attempt(inspections_.inspectStorageMap(scope));
    if (!alive) co_return;
    // A map that could not be read must not leave the toolbar locked.
    state_.mapLoading = false;
    if (!map) {
        // The former map, if there is one, stays in place after a failure.
        emit changed();
        emit failed(QStringLiteral("Не удалось построить карту диска: "), map.failure);
        co_return;
    }
    state_.storageMap = *map.value;
    // The old index referred to a node of the former map.
    state_.selectedMapNode = 0;
    emit changed();
    // History is recorded together with volumes, so a map read before the first successful scan is
    // shown but not recorded.
    if (!state_.volumes) co_return;
    QCoro::Task<bool> recording = history_.record(*state_.volumes, disksOf(state_), *map.value);
    co_await std::move(recording);
}

void DiskHealthSession::selectMapNode(int index) {
    state_.selectedMapNode = index;
    emit changed();
}

QString DiskHealthSession::exportReport() const {
    // Writes what the session holds now and starts no new reading; before the first successful
    // scan both lists are empty.
    return DiskReport::write(volumesOf(state_), disksOf(state_), clock_());
}
