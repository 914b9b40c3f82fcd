/*
 * Turns the loosely typed map of a snapshot into a SnapshotReading, and judges from the same kind
 * of map whether it holds figures at all. The two functions are independent, so a caller can test
 * a map before reading it.
 */
#include "monitor/monitor_snapshot_reading.h"

#include "monitor/monitor_value_readers.h"

namespace monitor {

namespace {

QString nonEmptyText(const QVariant& value) { return optionalText(value).value_or(QString()); }

}  // namespace

SnapshotReading readSnapshot(const QVariantMap& snapshot) {
    // A missing key yields an invalid QVariant, which goes through the reader like any other
    // value.
    const auto at = [&snapshot](const char* key) { return snapshot.value(QString::fromLatin1(key)); };
    SnapshotReading reading;
    reading.diskTotalBytes = int64(at("disk_total_bytes"));
    reading.diskAvailableBytes = int64(at("disk_available_bytes"));
    reading.memoryTotalBytes = int64(at("memory_total_bytes"));
    reading.memoryAvailableBytes = int64(at("memory_available_bytes"));
    reading.cpuPercent = number(at("cpu_percent"));
    reading.cpuTemperatureCelsius = optionalInt(at("cpu_temperature_celsius"));
    reading.cpuThermalState = optionalText(at("cpu_thermal_state"));
    reading.storageTemperatureCelsius = optionalInt(at("storage_temperature_celsius"));
    reading.trashBytes = int64(at("trash_bytes"));
    // The braces follow the field order of NetworkSample; all three are qint64, so a swapped pair
    // would still compile.
    reading.network = {int64(at("timestamp_ms")), int64(at("network_received_bytes")),
                       int64(at("network_sent_bytes"))};
    reading.memoryConsumers = processConsumers(at("memory_consumers"));
    reading.batteryConsumers = processConsumers(at("battery_consumers"));
    reading.diskName = nonEmptyText(at("disk_name"));
    reading.batteryPercent = optionalInt(at("battery_percent"));
    reading.batteryCharging = truthValue(at("battery_charging"));
    reading.networkName = nonEmptyText(at("network_name"));
    return reading;
}

bool isUnavailableSnapshot(const QVariantMap& snapshot) {
    if (optionalText(snapshot.value(QStringLiteral("source"))) == QStringLiteral("unavailable")) return true;
    // Both totals must be 0: a snapshot with no disk size but 8589934592 bytes of memory still
    // counts as usable.
    return int64(snapshot.value(QStringLiteral("disk_total_bytes"))) == 0 &&
           int64(snapshot.value(QStringLiteral("memory_total_bytes"))) == 0;
}

}  // namespace monitor
