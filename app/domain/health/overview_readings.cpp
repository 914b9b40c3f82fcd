/*
 * Derives what the overview shows from one set of optional readings: the health assessment,
 * whether the data is live, some display strings and the low-space test. Everything is computed
 * anew on each call, so the results follow the readings as they stand. An absent reading is passed
 * on or skipped, not treated as a failure.
 */
#include "domain/health/overview_readings.h"

#include <QRegularExpression>

HealthAssessment OverviewReadings::assessment() const {
    return HealthService::assess(volumes, snapshot, physicalDisks, stability, startup);
}

bool OverviewReadings::usesLiveData() const {
    QStringList sources;
    if (temporaryFiles) sources.append(temporaryFiles->source);
    if (browserCache) sources.append(browserCache->source);
    if (startup) sources.append(startup->source);
    if (volumes) sources.append(volumes->source);
    if (snapshot) sources.append(snapshot->source);
    // all_of is true for an empty list, so without the first test a set with no readings would
    // pass for live.
    return !sources.isEmpty() && std::all_of(sources.begin(), sources.end(), [](const QString& source) {
        return source == QLatin1String("core");
    });
}

namespace OverviewFormat {

QString time(const std::optional<QDateTime>& value) {
    if (!value) return QStringLiteral("—");
    return QStringLiteral("Сегодня, ") + value->toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString factorState(int score) {
    if (score >= 85) return QStringLiteral("В норме");
    if (score >= 65) return QStringLiteral("Требует внимания");
    return QStringLiteral("Критическое");
}

// Before rounding, the shares add up to the mean: a score of 80 among 6 factors is 13.33, shown as
// "13.3 / 100".
QString contribution(int score, qsizetype factorCount) {
    const double share = factorCount > 0 ? double(score) / double(factorCount) : 0.0;
    return QString::number(share, 'f', 1) + QStringLiteral(" / 100");
}

}  // namespace OverviewFormat

bool systemVolumeIsLow(const QList<DiskItemResult>& volumes, const std::optional<QString>& systemDrive) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:$"));
    const QString drive = systemDrive && driveLetter.match(*systemDrive).hasMatch() ? systemDrive->toUpper()
                                                                                    : QStringLiteral("C:");
    // The first matching mount decides alone. A drive of "d:" is compared as "D:", and when no
    // mount matches the answer is false.
    for (const DiskItemResult& volume : volumes) {
        if (!volume.mount.toUpper().startsWith(drive)) continue;
        constexpr qint64 kLowSpaceBytes = 10LL * 1024 * 1024 * 1024;
        return volume.availableBytes < kLowSpaceBytes || volume.usedPercent >= 90;
    }
    return false;
}
