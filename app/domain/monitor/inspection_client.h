#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "domain/disks/disk_records.h"
#include "domain/monitor/system_monitor_snapshot.h"
#include "domain/storage/connected_storage_records.h"

class BridgeRunner;

// The bridge client of read-only inspections of the machine: volumes, disks,
// the storage map, the monitor reading, connected storages. Never fails for a
// missing, slow or failing bridge: the empty result with source "unavailable".
class InspectionClient {
  public:
    explicit InspectionClient(const BridgeRunner& bridge);

    // Mounted local volumes; network shares are left out.
    QCoro::Task<DiskScanResult> inspectDisks() const;
    QCoro::Task<PhysicalDiskScanResult> inspectPhysicalDisks() const;
    // The largest areas (at most 300) of SCOPE: "home", "downloads",
    // "applications" or "system"; another scope throws std::invalid_argument
    // before the bridge is started. Writes no journal entry without an answer.
    QCoro::Task<StorageMapResult> inspectStorageMap(QString scope) const;
    // Polled by the shell, so it writes no journal entry.
    QCoro::Task<SystemMonitorSnapshot> inspectSystemMonitor() const;
    // Mounted network shares and cloud folders; entries without an id or a
    // mount are left out. Writes no journal entry without an answer.
    QCoro::Task<ConnectedStorageScan> inspectConnectedStorages() const;

  private:
    const BridgeRunner& bridge_;
};
