#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "domain/disks/disk_records.h"
#include "domain/health/stability_service.h"
#include "domain/monitor/system_monitor_snapshot.h"
#include "domain/startup/startup_records.h"
#include "l10n/sentence_template.h"

// One scored reading of the health assessment; texts are Russian source texts.
struct HealthFactor {
    QString title;
    QString category;
    // As shown: a number with its unit, a count pair or a plain number.
    SentenceTemplate value;
    // 0..100.
    int score = 0;
    QString explanation;
    QString recommendation;

    bool operator==(const HealthFactor&) const = default;
};

struct HealthAssessment {
    QList<HealthFactor> factors;

    // The mean of the factor scores, rounded half away from zero and clamped to
    // 0..100; 0 without factors.
    int score() const;
    // "Хорошее", "Требует внимания", "Критическое" or, without factors, "Нет данных".
    QString level() const;
};

// Turns the latest readings into scored factors. Pure: reads nothing but its
// inputs, each used only when it comes from a trusted source (the bridge's
// "core", the stability report's "os-readonly"); anything else counts as absent.
class HealthService {
  public:
    static HealthAssessment assess(const std::optional<DiskScanResult>& volumes,
                                   const std::optional<SystemMonitorSnapshot>& snapshot,
                                   const std::optional<PhysicalDiskScanResult>& physicalDisks,
                                   const std::optional<StabilityReport>& stability,
                                   const std::optional<StartupScanResult>& startup);
};
