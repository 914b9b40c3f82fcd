#pragma once

#include <QString>
#include <optional>

#include "monitor/monitor_labels.h"
#include "monitor/monitor_snapshot_reading.h"

class MonitorMetricView;

// What the monitor panel's status line and cards show of one snapshot. Labels
// are the pushed texts with their built-in defaults; sizes and rates follow the
// host's text settings.
namespace monitor {

// The contents of one metric card.
struct CardFigures {
    // Shown upper-cased.
    QString title;
    QString value;
    QString note;
    bool barVisible = true;
    // Any value; the card shows it made at most 1.
    double fraction = 0.0;
};

// Whole bytes per second in each direction.
struct NetworkRates {
    qint64 received = 0;
    qint64 sent = 0;
};

// Healthy while the processor is below 85 % and the disk, when it has a size,
// has more than 8 % free; a figure that does not compare is not healthy.
bool isHealthy(const SnapshotReading& reading);

// The rates since PREVIOUS; both 0 when there is nothing sound to compare
// against (no previous sample, no counters, a counter or the clock that went
// backwards).
NetworkRates networkRates(const std::optional<NetworkSample>& previous, const NetworkSample& current);

CardFigures diskFigures(const SnapshotReading& reading, const MonitorStrings& strings);
// RELEASERESULT, while it lasts, stands in the place of the usual note.
CardFigures memoryFigures(const SnapshotReading& reading, const MonitorStrings& strings,
                          const std::optional<QString>& releaseResult);
CardFigures batteryFigures(const SnapshotReading& reading, const MonitorStrings& strings);
CardFigures trashFigures(const SnapshotReading& reading, const MonitorStrings& strings);
CardFigures cpuFigures(const SnapshotReading& reading, const MonitorStrings& strings);
CardFigures networkFigures(const SnapshotReading& reading, const NetworkRates& rates,
                           const MonitorStrings& strings);

// Shows FIGURES on CARD; the card's action is left as it is.
void fillCard(MonitorMetricView& card, const CardFigures& figures);

}  // namespace monitor
