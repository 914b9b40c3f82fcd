#include "platform/physical_disks.h"

#include <algorithm>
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
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

std::optional<std::string> diskutil(const std::vector<std::string>& arguments) {
    return command_text(system_path("/usr/sbin/diskutil"), arguments);
}

bool equals_ascii_case_insensitive(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string media_type(std::string_view info) {
    if (auto solid_state = field(info, "Solid State");
        solid_state && equals_ascii_case_insensitive(*solid_state, "yes")) {
        return "SSD";
    }
    auto type = field(info, "Media Type");
    if (!type || type->empty() || equals_ascii_case_insensitive(*type, "unknown") ||
        equals_ascii_case_insensitive(*type, "generic")) {
        return "Unknown";
    }
    return *type;
}

std::string disk_size(std::string_view info) {
    auto size = field(info, "Disk Size");
    if (!size) return "Unknown";
    return std::string(ravirov::trim_white_space(std::string_view(*size).substr(0, size->find('('))));
}

// "disk0s2", "/dev/disk0" and the like give "disk0"; anything else nothing.
std::optional<std::string> whole_disk_identifier(std::string store) {
    constexpr std::string_view kDevice = "/dev/";
    while (store.starts_with(kDevice)) store.erase(0, kDevice.size());
    if (!store.starts_with("disk")) return std::nullopt;
    const auto digits_end = store.find_first_not_of("0123456789", 4);
    const auto digits = store.substr(4, digits_end == std::string::npos ? std::string::npos : digits_end - 4);
    if (digits.empty()) return std::nullopt;
    return "disk" + digits;
}

void apply_native_reading(PhysicalDiskRecord& record, const MacosSmartReading& reading) {
    if (reading.has_temperature != 0) record.temperature_celsius = reading.temperature_celsius;
    if (reading.has_power_on_hours != 0) record.power_on_hours = reading.power_on_hours;
    if (reading.has_bytes_written != 0) record.total_bytes_written = reading.bytes_written;
}

}  // namespace

std::optional<PhysicalDiskRecord> disk_record_from_info(std::string_view identifier, std::string_view info) {
    auto name = field(info, "Device / Media Name");
    if (!name) name = field(info, "Volume Name");
    if (!name) name = field(info, "Device Identifier");
    if (!name) return std::nullopt;
    PhysicalDiskRecord record;
    record.disk_number = disk_number(identifier);
    record.name = std::move(*name);
    record.media_type = media_type(info);
    auto protocol = field(info, "Protocol");
    if (!protocol) protocol = field(info, "Bus Protocol");
    record.interface_type = protocol.value_or("Unknown");
    record.health_status = field(info, "SMART Status").value_or("Unavailable");
    record.operational_status = "Online";
    record.size = disk_size(info);
    return record;
}

std::optional<std::string> whole_disk_of(const std::string& mount_or_identifier) {
    constexpr int kMostSteps = 5;
    std::string current = mount_or_identifier;
    std::set<std::string> seen;
    bool settled = false;
    for (int step = 0; step < kMostSteps && !settled; ++step) {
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
        if (native_read && identifier == system_disk) apply_native_reading(*record, native);
        if (auto report = smartctl_report(identifier)) apply_smartctl_report(*record, *report);
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace bridge
