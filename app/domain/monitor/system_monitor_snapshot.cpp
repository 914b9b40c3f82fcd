/*
 * Converts machine readings from the bridge's JSON into records and back into JSON. On the way in,
 * small helpers turn an absent value into 0, an empty text or none, and namedEntries builds the
 * lists through each entry type's own fromJson. On the way out, toJson writes the same key names,
 * with entryList and nullable as the counterparts of those helpers. A key renamed on one side has
 * to be renamed on the other.
 */
#include "domain/monitor/system_monitor_snapshot.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

namespace {

// For fields where absent and 0 may look alike; a reading that must tell them apart is kept as an
// optional instead.
qint64 integerOrZero(const nlohmann::json& object, std::string_view key) {
    return optionalInteger(object, key).value_or(0);
}

QString textOrEmpty(const nlohmann::json& object, std::string_view key) {
    return optionalText(object, key).value_or(QString());
}

// Keeps absent apart from false: a missing or null key is answered here, before optionalBool with
// its false fallback is asked.
std::optional<bool> optionalTruth(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return optionalBool(object, key, false);
}

// An unknown word or a value that is no string gives none instead of an error. The comparison is
// exact, so "Serious" gives none as well.
std::optional<QString> thermalState(const nlohmann::json& snapshot) {
    const auto found = snapshot.find("cpu_thermal_state");
    if (found == snapshot.end() || !found->is_string()) return std::nullopt;
    const std::string& word = found->get_ref<const std::string&>();
    for (const char* known : {"nominal", "fair", "serious", "critical"}) {
        if (word == known) return QString::fromStdString(word);
    }
    return std::nullopt;
}

// Entries that are no objects or have no name are skipped, not errors.
template <typename Entry>
QList<Entry> namedEntries(const nlohmann::json& snapshot, std::string_view key) {
    QList<Entry> entries;
    const auto found = snapshot.find(key);
    // A missing key, null or any other value that is no array reads as an empty list.
    if (found == snapshot.end() || !found->is_array()) return entries;
    for (const nlohmann::json& value : *found) {
        if (!value.is_object()) continue;
        // The entry is read whole before its name is checked, so an exception from reading a
        // nameless entry still ends the entire reading.
        Entry entry = Entry::fromJson(value);
        if (!entry.name.isEmpty()) entries.append(std::move(entry));
    }
    return entries;
}

template <typename Entry>
nlohmann::ordered_json entryList(const QList<Entry>& entries) {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& entry : entries) list.push_back(entry.toJson());
    return list;
}

// Both branches are spelled as ordered_json because the conditional operator needs one common type
// for the value and null.
template <typename T>
nlohmann::ordered_json nullable(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// QString has no JSON conversion of its own here, so it goes through UTF-8 text. As a plain
// function this overload is preferred to the template for optional texts.
nlohmann::ordered_json nullable(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// The load is forced into 0..100, so 130 becomes 100 and -5 becomes 0; an absent load becomes 0,
// while an absent temperature stays none.
CpuMetricSnapshot CpuMetricSnapshot::fromJson(const nlohmann::json& entry) {
    return {textOrEmpty(entry, "name"),
            std::clamp(optionalReal(entry, "load_percent").value_or(0.0), 0.0, 100.0),
            optionalInteger(entry, "temperature_celsius")};
}

nlohmann::ordered_json CpuMetricSnapshot::toJson() const {
    return {{"name", name.toStdString()},
            {"load_percent", loadPercent},
            {"temperature_celsius", nullable(temperatureCelsius)}};
}

// Unlike a processor entry's load, the activity is kept as given, without clamping.
ProcessConsumerSnapshot ProcessConsumerSnapshot::fromJson(const nlohmann::json& entry) {
    return {textOrEmpty(entry, "name"), integerOrZero(entry, "memory_bytes"),
            optionalReal(entry, "activity_percent").value_or(0.0)};
}

nlohmann::ordered_json ProcessConsumerSnapshot::toJson() const {
    return {
        {"name", name.toStdString()}, {"memory_bytes", memoryBytes}, {"activity_percent", activityPercent}};
}

// Sets the source alone; the zeros, empty lists and absent optionals come from the member
// defaults.
SystemMonitorSnapshot SystemMonitorSnapshot::unavailable() {
    SystemMonitorSnapshot empty;
    empty.source = QStringLiteral("unavailable");
    return empty;
}

SystemMonitorSnapshot SystemMonitorSnapshot::fromJson(const nlohmann::json& snapshot, const QString& source) {
    // Lookups by key find nothing in an array or a text, which could then pass for a reading full
    // of zeros, so another type is refused first.
    if (!snapshot.is_object()) throw MalformedBridgeAnswer("snapshot");
    SystemMonitorSnapshot reading;
    reading.timestampMs = integerOrZero(snapshot, "timestamp_ms");
    // Taken from the argument; a "source" key inside the snapshot object is not read.
    reading.source = source;
    reading.diskName = textOrEmpty(snapshot, "disk_name");
    reading.diskTotalBytes = integerOrZero(snapshot, "disk_total_bytes");
    reading.diskAvailableBytes = integerOrZero(snapshot, "disk_available_bytes");
    reading.memoryTotalBytes = integerOrZero(snapshot, "memory_total_bytes");
    reading.memoryAvailableBytes = integerOrZero(snapshot, "memory_available_bytes");
    // Must follow the line that sets memoryAvailableBytes, since that is the fallback: with 4000
    // available and no free value, free becomes 4000 too. Read earlier, it would fall back to the
    // default 0.
    reading.memoryFreeBytes =
        optionalInteger(snapshot, "memory_free_bytes").value_or(reading.memoryAvailableBytes);
    reading.cpuPercent = optionalReal(snapshot, "cpu_percent").value_or(0.0);
    reading.cpuTemperatureCelsius = optionalInteger(snapshot, "cpu_temperature_celsius");
    reading.cpuThermalState = thermalState(snapshot);
    reading.cpuMetrics = namedEntries<CpuMetricSnapshot>(snapshot, "cpu_metrics");
    reading.storageTemperatureCelsius = optionalInteger(snapshot, "storage_temperature_celsius");
    reading.batteryPercent = optionalInteger(snapshot, "battery_percent");
    reading.batteryCharging = optionalTruth(snapshot, "battery_charging");
    reading.batteryHealthPercent = optionalInteger(snapshot, "battery_health_percent");
    reading.batteryCycleCount = optionalInteger(snapshot, "battery_cycle_count");
    reading.trashBytes = integerOrZero(snapshot, "trash_bytes");
    reading.networkName = textOrEmpty(snapshot, "network_name");
    reading.networkReceivedBytes = integerOrZero(snapshot, "network_received_bytes");
    reading.networkSentBytes = integerOrZero(snapshot, "network_sent_bytes");
    reading.memoryConsumers = namedEntries<ProcessConsumerSnapshot>(snapshot, "memory_consumers");
    reading.batteryConsumers = namedEntries<ProcessConsumerSnapshot>(snapshot, "battery_consumers");
    return reading;
}

// Each inner pair starts with a text, which is how nlohmann recognises an object and not an array
// of arrays. The ordered type keeps the keys in the order listed.
nlohmann::ordered_json SystemMonitorSnapshot::toJson() const {
    return {{"timestamp_ms", timestampMs},
            {"source", source.toStdString()},
            {"disk_name", diskName.toStdString()},
            {"disk_total_bytes", diskTotalBytes},
            {"disk_available_bytes", diskAvailableBytes},
            {"memory_total_bytes", memoryTotalBytes},
            {"memory_free_bytes", memoryFreeBytes},
            {"memory_available_bytes", memoryAvailableBytes},
            {"cpu_percent", cpuPercent},
            {"cpu_temperature_celsius", nullable(cpuTemperatureCelsius)},
            {"cpu_thermal_state", nullable(cpuThermalState)},
            {"cpu_metrics", entryList(cpuMetrics)},
            {"storage_temperature_celsius", nullable(storageTemperatureCelsius)},
            {"battery_percent", nullable(batteryPercent)},
            {"battery_charging", nullable(batteryCharging)},
            {"battery_health_percent", nullable(batteryHealthPercent)},
            {"battery_cycle_count", nullable(batteryCycleCount)},
            {"trash_bytes", trashBytes},
            {"network_name", networkName.toStdString()},
            {"network_received_bytes", networkReceivedBytes},
            {"network_sent_bytes", networkSentBytes},
            {"memory_consumers", entryList(memoryConsumers)},
            {"battery_consumers", entryList(batteryConsumers)}};
}
