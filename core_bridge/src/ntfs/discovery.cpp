/*
 * Builds NTFS volume records from the text that diskutil prints. discover_macos lists the disks,
 * queries each one and keeps those volume_record accepts. The last two functions go the other way,
 * from a requested id to a disk identifier or to a record of an earlier discovery.
 */
#include "ntfs/discovery.h"

#include <algorithm>

#include "ntfs/diskutil.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/white_space.h"

namespace bridge::ntfs {
namespace {

constexpr std::string_view kIdPrefix = "ntfs:";

struct SafetyState {
    std::string_view word;
    std::string_view reason;
};

constexpr SafetyState kUnknown{"unknown", "Состояние тома не подтверждено; запись запрещена."};
constexpr SafetyState kHibernated{"hibernated",
                                  "Обнаружена гибернация или Windows Fast Startup; запись запрещена."};
constexpr SafetyState kDirty{"dirty", "Том NTFS отмечен как dirty; требуется проверка в Windows."};

SafetyState safety_state(const std::optional<std::string>& read_only_reason) {
    if (!read_only_reason) return kUnknown;
    const auto reason = ravirov::ascii_lower(*read_only_reason);
    // Hibernation is tested before the dirty mark, so a reason that mentions both is reported as
    // hibernated.
    if (reason.find("hibernat") != std::string::npos || reason.find("fast startup") != std::string::npos) {
        return kHibernated;
    }
    if (reason.find("dirty") != std::string::npos || reason.find("unclean") != std::string::npos)
        return kDirty;
    return kUnknown;
}

// A mounted volume without any read-only field is taken as read-only: writing
// is never offered on a guess.
bool is_read_only(const InfoFields& fields) {
    auto value = field(fields, "Volume Read-Only");
    if (!value) value = field(fields, "Read-Only Volume");
    if (!value) return true;
    return ravirov::ascii_lower(ravirov::trim_white_space(*value)).starts_with("yes");
}

// A missing field and one that cannot be parsed both give nothing, so callers use the same
// fallback for either.
std::optional<std::uint64_t> field_bytes(const InfoFields& fields, std::string_view name) {
    const auto value = field(fields, name);
    return value ? parse_bytes(*value) : std::nullopt;
}

std::string mount_state(bool mounted, bool read_only) {
    if (!mounted) return "not_mounted";
    // A volume not reported as read-only is still not called writable, only of unknown write
    // state.
    return read_only ? "mounted_read_only" : "mounted_unknown_write_state";
}

}  // namespace

std::optional<NtfsVolumeRecord> volume_record(const std::string& identifier, const InfoFields& fields) {
    auto filesystem = field(fields, "File System Personality");
    if (!filesystem) filesystem = field(fields, "Type (Bundle)");
    // The file system is matched as a part of the text in any letter case; a disk without either
    // field is no NTFS volume and gets no record.
    if (!filesystem || ravirov::ascii_lower(*filesystem).find("ntfs") == std::string::npos)
        return std::nullopt;

    NtfsVolumeRecord record;
    record.id = std::string(kIdPrefix) + identifier;
    record.device = "/dev/" + identifier;
    record.name = field(fields, "Volume Name").value_or(identifier);
    record.mount_point = field(fields, "Mount Point").value_or("");
    record.volume_uuid = field(fields, "Volume UUID").value_or("");
    auto total = field_bytes(fields, "Volume Total Space");
    if (!total) total = field_bytes(fields, "Disk Size");
    record.total_bytes = total.value_or(0);
    record.available_bytes = field_bytes(fields, "Volume Free Space").value_or(0);
    const auto mounted = field(fields, "Mounted");
    // Only a plain "yes" in any letter case counts as mounted; a missing field means not mounted.
    record.mounted = mounted && ravirov::ascii_lower(*mounted) == "yes";
    record.read_only = is_read_only(fields);
    record.filesystem = *filesystem;
    record.state = mount_state(record.mounted, record.read_only);
    // The reason is looked up even when read_only is false, and without one the state is unknown,
    // so a write block reason is always filled in.
    const auto safety = safety_state(field(fields, "Volume Read-Only Reason"));
    record.safety_state = safety.word;
    record.write_block_reason = safety.reason;
    return record;
}

NtfsDiscovery discover_macos(const DiskutilLimits& limits) {
    const auto list = run_diskutil({"list"}, limits.query_seconds);
    // Without the list there is nothing to query, so the whole discovery is unavailable. A failed
    // info query further down drops just that disk.
    if (!list || list->wait_status != 0) {
        return {"unavailable", {}, "Не удалось получить список дисков через Disk Utility."};
    }
    NtfsDiscovery discovery{
        "diskutil-readonly", {}, "Запись отключена: FSKit backend и проверка целостности ещё не подключены."};
    for (const auto& identifier : parse_disk_identifiers(list->out)) {
        const auto info = run_diskutil({"info", "/dev/" + identifier}, limits.query_seconds);
        if (!info || info->wait_status != 0) continue;
        if (auto record = volume_record(identifier, parse_info_fields(info->out))) {
            discovery.volumes.push_back(std::move(*record));
        }
    }
    // Ids are ordered as text, not by number: "ntfs:disk10s1" comes before "ntfs:disk2s1".
    std::stable_sort(discovery.volumes.begin(), discovery.volumes.end(),
                     [](const auto& left, const auto& right) { return left.id < right.id; });
    return discovery;
}

std::optional<std::string> requested_disk_identifier(const std::string& id) {
    if (!id.starts_with(kIdPrefix)) return std::nullopt;
    // The prefix has five characters, so "ntfs:disk2s1" leaves "disk2s1" to be checked.
    auto identifier = id.substr(kIdPrefix.size());
    if (!is_disk_identifier(identifier)) return std::nullopt;
    return identifier;
}

const NtfsVolumeRecord* find_requested_volume(const NtfsDiscovery& discovery, const std::string& id) {
    // substr throws when the start lies past the end, so the start is held to the id's length: a
    // three-character id gives an empty identifier.
    const auto identifier = id.substr(std::min(id.size(), kIdPrefix.size()));
    for (const auto& volume : discovery.volumes) {
        // The pointer leads into discovery.volumes and lasts only while that vector is alive and
        // unchanged.
        if (volume.id == id && volume.device.ends_with(identifier)) return &volume;
    }
    return nullptr;
}

}  // namespace bridge::ntfs
