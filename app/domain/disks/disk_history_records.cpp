/*
 * Converts the disk history records to and from JSON. The fromJson readers go through typed
 * helpers that give a default for a missing or null key and throw for a value of the wrong type. A
 * throw from a nested record passes through DiskHistorySnapshot::fromJson, so one bad volume or
 * path rejects its whole snapshot. The keys in each toJson must stay equal to those its fromJson
 * looks up, or saved values would come back as defaults.
 */
#include "domain/disks/disk_history_records.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "domain/journal/activity_log_entry.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Treats null like a missing key. The pointer leads into OBJECT, so it must not outlive it.
const json* presentValue(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

[[noreturn]] void wrongType(const char* key) {
    throw std::runtime_error(std::string("disk history: unexpected value of ") + key);
}

QString textOr(const json& object, const char* key, const QString& fallback) {
    const json* value = presentValue(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_string()) wrongType(key);
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> optionalNumber(const json& object, const char* key) {
    const json* value = presentValue(object, key);
    if (value == nullptr) return std::nullopt;
    // Integers skip the double below, which could not hold byte counts above 2^53 exactly.
    if (value->is_number_integer()) return value->get<qint64>();
    if (!value->is_number()) wrongType(key);
    // Fractions are cut towards zero: 41.9 reads as 41 and -1.5 as -1.
    const double truncated = std::trunc(value->get<double>());
    // Converting a double outside the range of qint64 is undefined; 9.2e18 lies just below its
    // limit of about 9.22e18.
    if (!std::isfinite(truncated) || std::fabs(truncated) >= 9.2e18) wrongType(key);
    return qint64(truncated);
}

bool boolOr(const json& object, const char* key, bool fallback) {
    const json* value = presentValue(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) wrongType(key);
    return value->get<bool>();
}

// Array entries that are not objects are skipped, while an object with a wrongly typed field
// throws out of the whole list.
template <typename Record>
QList<Record> objectsOf(const json& object, const char* key) {
    QList<Record> records;
    const json* value = presentValue(object, key);
    if (value == nullptr) return records;
    if (!value->is_array()) wrongType(key);
    for (const json& entry : *value) {
        if (entry.is_object()) records.append(Record::fromJson(entry));
    }
    return records;
}

template <typename Record>
ordered_json arrayOf(const QList<Record>& records) {
    // A default-constructed ordered_json is null, so without this an empty list would be written
    // as null instead of [].
    ordered_json array = ordered_json::array();
    for (const Record& record : records) array.push_back(record.toJson());
    return array;
}

// Null keeps an unknown reading apart from a real 0, and optionalNumber turns it back into
// nullopt.
ordered_json numberOrNull(const std::optional<qint64>& number) {
    return number ? ordered_json(*number) : ordered_json(nullptr);
}

}  // namespace

DiskHistoryVolume DiskHistoryVolume::fromJson(const json& object) {
    return {textOr(object, "mount", {}), optionalNumber(object, "total_bytes").value_or(0),
            optionalNumber(object, "available_bytes").value_or(0)};
}

ordered_json DiskHistoryVolume::toJson() const {
    return {{"mount", mount.toStdString()}, {"total_bytes", totalBytes}, {"available_bytes", availableBytes}};
}

DiskHistoryPath DiskHistoryPath::fromJson(const json& object) {
    return {textOr(object, "path", {}), optionalNumber(object, "size_bytes").value_or(0),
            boolOr(object, "is_directory", true)};
}

ordered_json DiskHistoryPath::toJson() const {
    return {{"path", path.toStdString()}, {"size_bytes", sizeBytes}, {"is_directory", isDirectory}};
}

DiskHistoryPhysical DiskHistoryPhysical::fromJson(const json& object) {
    return {textOr(object, "name", {}), textOr(object, "media_type", QStringLiteral("unknown")),
            textOr(object, "health_status", QStringLiteral("unknown")),
            optionalNumber(object, "temperature_celsius"), optionalNumber(object, "wear_percent")};
}

ordered_json DiskHistoryPhysical::toJson() const {
    return {{"name", name.toStdString()},
            {"media_type", mediaType.toStdString()},
            {"health_status", healthStatus.toStdString()},
            {"temperature_celsius", numberOrNull(temperatureCelsius)},
            {"wear_percent", numberOrNull(wearPercent)}};
}

DiskHistorySnapshot DiskHistorySnapshot::fromJson(const json& object) {
    const QString stamp = textOr(object, "timestamp", {});
    const std::optional<DiskHistoryTimestamp> timestamp = parseActivityTimestamp(stamp);
    // wrongType does not return, so the time stamp can be dereferenced below without another
    // check.
    if (!timestamp) wrongType("timestamp");
    return {*timestamp, textOr(object, "platform", QStringLiteral("unknown")),
            objectsOf<DiskHistoryVolume>(object, "volumes"),
            objectsOf<DiskHistoryPath>(object, "largest_paths"),
            objectsOf<DiskHistoryPhysical>(object, "physical_disks")};
}

ordered_json DiskHistorySnapshot::toJson() const {
    return {{"timestamp", formatActivityTimestamp(timestamp).toStdString()},
            {"platform", platform.toStdString()},
            {"volumes", arrayOf(volumes)},
            {"largest_paths", arrayOf(largestPaths)},
            {"physical_disks", arrayOf(physicalDisks)}};
}
