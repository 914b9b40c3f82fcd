/*
 * Turns one snapshot reading into the texts and bar fractions of the panel's cards. The figure
 * functions are free of widgets and keep no state: each builds a CardFigures from the reading and
 * the labels, and fillCard copies one onto a card. The network card also needs rates, which
 * networkRates derives from two successive samples, so the caller has to keep the previous sample.
 * The health test stands apart and looks at processor and disk only.
 */
#include "monitor/monitor_snapshot_rendering.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

#include "monitor/monitor_format.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_progress_view.h"
#include "monitor/monitor_value_readers.h"

namespace monitor {

namespace {

constexpr double kAttentionCpuPercent = 85.0;
constexpr double kAttentionFreeShare = 0.08;
// The Trash bar is full at 5 GiB.
constexpr double kFullTrashBytes = 5368709120.0;

// A share between empty and full; one that is not a number is empty.
double unitFraction(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

// Both sizes become doubles before the subtraction, so it cannot overflow. A total of 500 with 125
// available gives 0.75; more available than the total gives a negative share, which is drawn as 0.
double usedFraction(qint64 total, qint64 available) {
    if (total < 1) return 0.0;
    return unitFraction((static_cast<double>(total) - static_cast<double>(available)) /
                        static_cast<double>(total));
}

// A figure rounded to a whole number, halves away from zero, held at the
// limits of a 64-bit integer before it becomes one. The application always
// sends finite figures; one that is not is shown as unknown.
QString wholeNumberText(double value) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    // The health test uses the unrounded figure, so 84.6 reads as 85 here and still counts as
    // below the limit.
    return QString::number(truncatedToInt64(std::round(value)));
}

// LATER minus EARLIER, which is not larger, exactly even where the signed
// difference would overflow.
double difference(qint64 later, qint64 earlier) {
    // Unsigned subtraction wraps modulo 2^64, so the distance comes out right for negative
    // operands too: 3 minus -5 gives 8. With the arguments swapped it would give a huge number
    // instead of a negative one.
    return static_cast<double>(static_cast<quint64>(later) - static_cast<quint64>(earlier));
}

// Bytes per second cut towards zero; a burst over a millisecond can exceed
// what a 64-bit integer holds, and is held at its limit.
qint64 perSecond(double bytes, double seconds) { return truncatedToInt64(bytes / seconds); }

// One counter above 0 is enough for a sample to count, so a link that has only sent so far is
// still measured.
bool countersMissing(const NetworkSample& sample) { return sample.received <= 0 && sample.sent <= 0; }

QString thermalStateNote(const std::optional<QString>& state, const MonitorStrings& strings) {
    if (state == QStringLiteral("nominal"))
        return QStringLiteral("Температурный режим CPU: нормальный");  // no-translation
    if (state == QStringLiteral("fair"))
        return QStringLiteral("Температурный режим CPU: умеренно повышенный");  // no-translation
    if (state == QStringLiteral("serious"))
        return QStringLiteral("Температурный режим CPU: высокая тепловая нагрузка");  // no-translation
    if (state == QStringLiteral("critical"))
        return QStringLiteral("Температурный режим CPU: критическая нагрузка");  // no-translation
    // Reached when the state is absent as well as when it is a word not listed above.
    return monitorLabel(strings, "cpu_temperature_unavailable");
}

}  // namespace

bool isHealthy(const SnapshotReading& reading) {
    // Written as a negated "less than" because a comparison with NaN is false: NaN therefore ends
    // up as not healthy, as does exactly 85.
    if (!(reading.cpuPercent < kAttentionCpuPercent)) return false;
    // Leaves before the division: with both sizes at 0 it would give NaN, and the panel would ask
    // for attention over a disk it knows nothing about.
    if (reading.diskTotalBytes == 0) return true;
    // The limit itself is not enough: 40 free of 500 is 0.08 and not healthy, 41 is.
    return static_cast<double>(reading.diskAvailableBytes) / static_cast<double>(reading.diskTotalBytes) >
           kAttentionFreeShare;
}

NetworkRates networkRates(const std::optional<NetworkSample>& previous, const NetworkSample& current) {
    if (!previous || countersMissing(current)) return {};
    // A previous sample without counters gives nothing to measure from.
    if (previous->received <= 0 && previous->sent <= 0) return {};
    // Equal timestamps are turned away too, which keeps the divisor below at 0.001 seconds or
    // more.
    if (previous->timestampMs >= current.timestampMs) return {};
    // An interface reset or a switch to another interface.
    if (current.received < previous->received || current.sent < previous->sent) return {};
    // Samples 5000 ms apart give 5 seconds, so 1000000 more bytes received become 200000 per
    // second.
    const double seconds = difference(current.timestampMs, previous->timestampMs) / 1000.0;
    return {perSecond(difference(current.received, previous->received), seconds),
            perSecond(difference(current.sent, previous->sent), seconds)};
}

CardFigures diskFigures(const SnapshotReading& reading, const MonitorStrings& strings) {
    const QString total = formatBytes(reading.diskTotalBytes);
    QString note = monitorLabel(strings, "of") + u' ' + total;
    if (reading.storageTemperatureCelsius) {
        // The form with a temperature is fixed; it does not follow label "of".
        note = QStringLiteral("SSD/HDD: ") + QString::number(*reading.storageTemperatureCelsius) +
               QStringLiteral("°C · из ") + total;  // no-translation
    }
    return {reading.diskName.isEmpty() ? monitorLabel(strings, "default_disk") : reading.diskName,
            formatBytes(reading.diskAvailableBytes) + u' ' + monitorLabel(strings, "free"), note, true,
            usedFraction(reading.diskTotalBytes, reading.diskAvailableBytes)};
}

CardFigures memoryFigures(const SnapshotReading& reading, const MonitorStrings& strings,
                          const std::optional<QString>& releaseResult) {
    const QString available = formatBytes(reading.memoryAvailableBytes);
    QString note;
    // The release result comes first, then the list of consumers; the available size is repeated
    // in the note only when neither is there.
    if (releaseResult) {
        note = *releaseResult;
    } else if (!reading.memoryConsumers.isEmpty()) {
        note = monitorLabel(strings, "used_by") + u' ' + consumerSummary(reading.memoryConsumers, true);
    } else {
        note = monitorLabel(strings, "available_to_system") + u' ' + available;
    }
    return {monitorLabel(strings, "memory") + QStringLiteral(" · ") + formatBytes(reading.memoryTotalBytes),
            available + u' ' + monitorLabel(strings, "available"), note, true,
            usedFraction(reading.memoryTotalBytes, reading.memoryAvailableBytes)};
}

CardFigures batteryFigures(const SnapshotReading& reading, const MonitorStrings& strings) {
    const QString title = monitorLabel(strings, "battery");
    // Without a battery the bar stays visible but empty, so the card keeps its bar.
    if (!reading.batteryPercent) {
        return {title, monitorLabel(strings, "no_battery"), monitorLabel(strings, "desktop_power"), true,
                0.0};
    }
    QString note;
    // Consumers win over the charging state: a charging battery with consumers listed does not
    // show the charging label.
    if (!reading.batteryConsumers.isEmpty()) {
        note = monitorLabel(strings, "battery_cpu_estimate") + u' ' +
               consumerSummary(reading.batteryConsumers, false);
    } else if (reading.batteryCharging) {
        note = monitorLabel(strings, "charging");
    } else {
        note = monitorLabel(strings, "battery_consumers_unavailable");
    }
    const qint64 percent = *reading.batteryPercent;
    // The text shows the percentage as it was read while only the bar is limited: 104 gives "104%"
    // beside a full bar.
    return {title, QString::number(percent) + u'%', note, true,
            unitFraction(static_cast<double>(percent) / 100.0)};
}

CardFigures trashFigures(const SnapshotReading& reading, const MonitorStrings& strings) {
    // Only exactly 0 bytes takes the empty label. 1073741824 bytes fill a fifth of the bar.
    return {monitorLabel(strings, "trash"), formatBytes(reading.trashBytes),
            monitorLabel(strings, reading.trashBytes == 0 ? "trash_empty" : "safe_to_check"), true,
            unitFraction(static_cast<double>(reading.trashBytes) / kFullTrashBytes)};
}

CardFigures cpuFigures(const SnapshotReading& reading, const MonitorStrings& strings) {
    // A measured temperature takes precedence; the thermal state is consulted only without one.
    const QString note = reading.cpuTemperatureCelsius
                             ? monitorLabel(strings, "cpu_temperature") + u' ' +
                                   QString::number(*reading.cpuTemperatureCelsius) + QStringLiteral("°C")
                             : thermalStateNote(reading.cpuThermalState, strings);
    return {monitorLabel(strings, "processor"),
            wholeNumberText(reading.cpuPercent) + QStringLiteral("% ") + monitorLabel(strings, "loading"),
            note, true, unitFraction(reading.cpuPercent / 100.0)};
}

CardFigures networkFigures(const SnapshotReading& reading, const NetworkRates& rates,
                           const MonitorStrings& strings) {
    const QString network = monitorLabel(strings, "network");
    const QString title =
        network + QStringLiteral(" · ") + (reading.networkName.isEmpty() ? network : reading.networkName);
    // Missing counters and zero rates are shown differently: a first snapshot with counters has
    // nothing to compare against and shows two zero rates, not the no-data text.
    if (countersMissing(reading.network)) {
        return {title, monitorLabel(strings, "no_data"), monitorLabel(strings, "system_data_unavailable"),
                false, 0.0};
    }
    const QString& suffix = textSettings().perSecond;
    return {title, QStringLiteral("↓ ") + formatBytes(rates.received) + suffix,
            QStringLiteral("↑ ") + formatBytes(rates.sent) + suffix, false, 0.0};
}

void fillCard(MonitorMetricView& card, const CardFigures& figures) {
    card.titleLabel()->setText(figures.title.toUpper());
    card.valueLabel()->setText(figures.value);
    card.noteLabel()->setText(figures.note);
    card.progress()->setVisible(figures.barVisible);
    // Only the upper end is cut here; a negative fraction passes through, and the progress view
    // draws it as an empty bar.
    card.progress()->setFraction(std::min(figures.fraction, 1.0));
}

}  // namespace monitor
