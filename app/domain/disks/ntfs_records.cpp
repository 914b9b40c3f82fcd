/*
 * Reads the JSON answers about NTFS volumes, an inspection and a lifecycle action into records.
 * Missing keys leave defaults, but a present value of the wrong type throws, even for keys whose
 * value is then dropped. A discovery is read from the outside in: the answer, its items, then the
 * capabilities. An exception from a nested record passes through, so one malformed volume rejects
 * the whole discovery.
 */
#include "domain/disks/ntfs_records.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

namespace {

// Keys whose values are not kept but must have the stated type when present.
void checkNtfsTexts(const nlohmann::json& object, std::initializer_list<const char*> keys) {
    // The result is dropped on purpose: the call is made for the exception it throws on a wrong
    // type.
    for (const char* key : keys) optionalText(object, key);
}

void checkNtfsBools(const nlohmann::json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) optionalBool(object, key, false);
}

void checkNtfsNumbers(const nlohmann::json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) optionalReal(object, key);
}

// A missing count becomes 0, so 0 can also mean that the answer did not give it.
qint64 ntfsCount(const nlohmann::json& object, const char* key) {
    return optionalNumberAsInteger(object, key).value_or(0);
}

}  // namespace

qint64 NtfsVolume::usedBytes() const {
    // Also keeps the bounds below in order, since std::clamp is undefined when the lower one
    // exceeds the upper.
    if (totalBytes <= 0) return 0;
    // Of 100 bytes in total, 30 available give 70 used; 120 available would give -20 and count as
    // 0.
    return std::clamp(totalBytes - availableBytes, qint64(0), totalBytes);
}

NtfsVolume NtfsVolume::fromJson(const nlohmann::json& item) {
    NtfsVolume volume;
    volume.id = optionalText(item, "id").value_or(QString());
    volume.device = optionalText(item, "device").value_or(QString());
    volume.name = optionalText(item, "name").value_or(QString());
    volume.mountPoint = optionalText(item, "mount_point").value_or(QString());
    volume.totalBytes = ntfsCount(item, "total_bytes");
    volume.availableBytes = ntfsCount(item, "available_bytes");
    volume.mounted = optionalBool(item, "mounted", false);
    // Falling back to the member itself keeps the default from the struct's declaration when the
    // key is missing; the next two fields do the same.
    volume.filesystem = optionalText(item, "filesystem").value_or(volume.filesystem);
    volume.safetyState = optionalText(item, "safety_state").value_or(volume.safetyState);
    volume.writeBlockReason = optionalText(item, "write_block_reason").value_or(volume.writeBlockReason);
    checkNtfsTexts(item, {"volume_uuid", "state", "write_capability", "limitation"});
    checkNtfsBools(item, {"read_only"});
    return volume;
}

NtfsCapabilities NtfsCapabilities::fromJson(const nlohmann::json& capabilities) {
    checkNtfsBools(capabilities, {"discovery", "fskit", "automatic_mount"});
    // Positional: read-only first, then read-write. A capability not mentioned counts as not
    // offered.
    return {optionalBool(capabilities, "read_only", false), optionalBool(capabilities, "read_write", false)};
}

// An empty volume list with an explanation, so that a failed discovery can be shown like one that
// found nothing.
NtfsDiscovery NtfsDiscovery::unavailable() {
    NtfsDiscovery discovery;
    discovery.limitation = QStringLiteral("Не удалось получить список NTFS-дисков.");
    return discovery;
}

NtfsDiscovery NtfsDiscovery::fromJson(const nlohmann::json& answer) {
    checkNtfsTexts(answer, {"source"});
    NtfsDiscovery discovery;
    const auto items = answer.find("items");
    if (items != answer.end() && !items->is_null()) {
        if (!items->is_array()) throw MalformedBridgeAnswer("items");
        for (const nlohmann::json& item : *items) {
            // An item that is no object is skipped, unlike an object with a wrongly typed field,
            // which throws in the next call.
            if (!item.is_object()) continue;
            NtfsVolume volume = NtfsVolume::fromJson(item);
            // Checked after the item is read, so a malformed item throws even if it would be left
            // out here for its empty id.
            if (!volume.id.isEmpty() && !volume.filesystem.isEmpty())
                discovery.volumes.append(std::move(volume));
        }
    }
    discovery.limitation = optionalText(answer, "limitation").value_or(QString());
    discovery.engineVersion = optionalText(answer, "engine_version").value_or(discovery.engineVersion);
    const auto capabilities = answer.find("capabilities");
    // Missing or null capabilities keep the defaults; any other value that is not an object is
    // refused.
    if (capabilities != answer.end() && !capabilities->is_null()) {
        if (!capabilities->is_object()) throw MalformedBridgeAnswer("capabilities");
        discovery.capabilities = NtfsCapabilities::fromJson(*capabilities);
    }
    return discovery;
}

NtfsInspection NtfsInspection::fromJson(const nlohmann::json& inspection) {
    checkNtfsTexts(inspection, {"id", "status", "limitation"});
    checkNtfsNumbers(inspection, {"total_sectors", "mft_cluster", "mft_record_zero_used_size"});
    checkNtfsBools(inspection, {"mft_record_zero_valid", "write_ready"});
    // Only the container is checked: the elements are neither read nor kept, and an array of any
    // content passes.
    const auto types = inspection.find("mft_record_zero_attribute_types");
    if (types != inspection.end() && !types->is_null() && !types->is_array()) {
        throw MalformedBridgeAnswer("mft_record_zero_attribute_types");
    }
    NtfsInspection result;
    result.bytesPerSector = ntfsCount(inspection, "bytes_per_sector");
    result.sectorsPerCluster = ntfsCount(inspection, "sectors_per_cluster");
    result.fileRecordSize = ntfsCount(inspection, "file_record_size");
    // A missing state keeps the declared default, whereas the three sizes above become 0.
    result.volumeState = optionalText(inspection, "volume_state").value_or(result.volumeState);
    return result;
}

// Only the message is kept; without one it is empty. The other keys are checked first, so a wrong
// type there throws before a result exists.
NtfsLifecycleResult NtfsLifecycleResult::fromJson(const nlohmann::json& result) {
    checkNtfsTexts(result, {"id", "action", "mount_point"});
    checkNtfsBools(result, {"mounted", "read_only"});
    return {optionalText(result, "message").value_or(QString())};
}
