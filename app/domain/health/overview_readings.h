#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "domain/cleanup/dry_run_result.h"
#include "domain/disks/disk_records.h"
#include "domain/health/health_service.h"
#include "domain/health/stability_service.h"
#include "domain/monitor/system_monitor_snapshot.h"
#include "domain/startup/startup_records.h"

// One pass of the overview's readings; absent until a pass stored them.
struct OverviewReadings {
    std::optional<DryRunResult> temporaryFiles;
    std::optional<DryRunResult> browserCache;
    std::optional<StartupScanResult> startup;
    std::optional<DiskScanResult> volumes;
    std::optional<SystemMonitorSnapshot> snapshot;
    std::optional<PhysicalDiskScanResult> physicalDisks;
    std::optional<StabilityReport> stability;

    qint64 cleanupBytes() const { return temporaryFiles ? temporaryFiles->totalBytes : 0; }
    qint64 browserBytes() const { return browserCache ? browserCache->totalBytes : 0; }
    // What the overview offers to clean: the temporary files and the browser caches.
    qint64 foundBytes() const { return cleanupBytes() + browserBytes(); }
    qsizetype startupCount() const { return startup ? startup->items.size() : 0; }
    HealthAssessment assessment() const;
    // Every present reading but the disks and the stability report came from the
    // bridge itself, and there was at least one.
    bool usesLiveData() const;
};

namespace OverviewFormat {

// "Сегодня, HH:MM" of the local time, whatever the date; "—" without a time.
QString time(const std::optional<QDateTime>& value);
// The state word of a factor's score.
QString factorState(int score);
// A factor's share of the mean: one decimal with a point, " / 100" after it.
QString contribution(int score, qsizetype factorCount);

}  // namespace OverviewFormat

// The system volume is short of space: the first volume whose mount begins
// with SYSTEM_DRIVE ("C:" when unset or not a drive letter) has less than
// 10 GiB free or is at least 90 % used.
bool systemVolumeIsLow(const QList<DiskItemResult>& volumes, const std::optional<QString>& systemDrive);
