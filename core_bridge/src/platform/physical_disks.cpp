/*
 * Builds disk records from diskutil's text output and adds SMART values. Mounts are first resolved
 * to whole disks, then each listed disk gets its record, the mounts whose resolved disk equals its
 * identifier, and its health counters. The native reading is taken once, before the loop, and goes
 * to one disk at most.
 */
#include "platform/physical_disks.h"

#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "parsers/diskutil_report.h"
#include "parsers/smartctl_fields.h"
#include "platform/command_runner.h"
#include "platform/disk_mounts.h"
#include "platform/native/smart_reading.h"
#include "platform/smartctl_report.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

std::optional<std::string> diskutil(const std::vector<std::string>& arguments) {
    return command_text(system_path("/usr/sbin/diskutil"), arguments);
}

void apply_native_reading(PhysicalDiskRecord& record, const MacosSmartReading& reading) {
    // A cleared flag leaves the record's field as it was, so an unread value does not show up as
    // zero.
    if (reading.has_temperature != 0) record.temperature_celsius = reading.temperature_celsius;
    if (reading.has_power_on_hours != 0) record.power_on_hours = reading.power_on_hours;
    if (reading.has_bytes_written != 0) record.total_bytes_written = reading.bytes_written;
}

}  // namespace

// Asks diskutil about the current name and moves to the disk it reports, until the answer is the
// name itself or names no disk. For example "/" may lead to disk0, whose own answer disk0 settles
// it.
std::optional<std::string> whole_disk_of(const std::string& mount_or_identifier) {
    constexpr int kMostSteps = 5;
    std::string current = mount_or_identifier;
    std::set<std::string> seen;
    bool settled = false;
    for (int step = 0; step < kMostSteps && !settled; ++step) {
        // A repeated name means the answers form a loop, such as disk1, disk3, disk1; the walk
        // stops and keeps that name.
        if (!seen.insert(current).second) break;
        auto info = diskutil({"info", current});
        if (!info) return std::nullopt;
        auto store = field(*info, "APFS Physical Store");
        if (!store) store = field(*info, "Part of Whole");
        auto whole = store ? whole_disk_identifier(*store) : std::nullopt;
        if (!whole || *whole == current) {
            settled = true;
        } else {
            current = std::move(*whole);
        }
    }
    // A name first reached on the fifth step was never looked up itself, so it is not trusted as
    // final. The prefix test rejects a mount path that led to no disk.
    const bool changed_on_last_step = !settled && seen.count(current) == 0;
    if (changed_on_last_step || !current.starts_with("disk")) return std::nullopt;
    return current;
}

std::vector<PhysicalDiskRecord> physical_disks() {
    std::vector<std::pair<std::string, std::string>> volume_disks;
    std::optional<std::string> system_disk;
    for (const auto& mount : disk_mounts()) {
        const auto text = ravirov::utf8_lossy(mount);
        auto whole = whole_disk_of(text);
        if (!whole) continue;
        if (text == "/" && !system_disk) system_disk = *whole;
        volume_disks.emplace_back(text, std::move(*whole));
    }
    const auto list = diskutil({"list"});
    const auto identifiers = list ? physical_disk_identifiers(*list) : std::vector<std::string>{};

    MacosSmartReading native{};
    const bool native_read = kalvor_read_macos_smart(&native);

    std::vector<PhysicalDiskRecord> records;
    for (const auto& identifier : identifiers) {
        auto info = diskutil({"info", identifier});
        auto record = info ? disk_record_from_info(identifier, *info) : std::nullopt;
        if (!record) continue;
        for (const auto& [mount, whole] : volume_disks) {
            if (whole == identifier) record->volumes.push_back(mount);
        }
        // With no disk found for "/", system_disk is empty and equals no identifier, so the native
        // reading is dropped.
        if (native_read && identifier == system_disk) apply_native_reading(*record, native);
        if (auto report = smartctl_report(identifier)) apply_smartctl_report(*record, *report);
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace bridge
