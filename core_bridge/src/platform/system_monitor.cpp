/*
 * Fills one SystemMonitorRecord by running system tools and native readers one after another, each
 * helper writing only its own fields. Tool output goes through a parse function and the resulting
 * values are copied into the record. A helper whose source gives nothing returns early, which
 * leaves the record's defaults in place. The process list is fetched by the caller and handed to
 * two helpers, so the load and the consumer lists describe the same moment.
 */
#include "platform/system_monitor.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/command_runner.h"
#include "platform/native/smart_reading.h"
#include "platform/native_sensors.h"
#include "platform/physical_disks.h"
#include "platform/system_path.h"
#include "platform/trash_size.h"

namespace bridge {
namespace {

std::optional<std::string> tool_output(std::string_view program, const std::vector<std::string>& arguments) {
    return command_text(system_path(program), arguments);
}

void read_disk(SystemMonitorRecord& record) {
    // -k fixes the unit at 1024 bytes and -P keeps each file system on one line, whatever the
    // local defaults are.
    const auto output = tool_output("/bin/df", {"-kP", "/"});
    if (!output) return;
    const auto space = parse_df_root(*output);
    record.disk_total_bytes = space.total_bytes;
    record.disk_available_bytes = space.available_bytes;
}

void read_memory(SystemMonitorRecord& record) {
    if (const auto output = tool_output("/usr/sbin/sysctl", {"-n", "hw.memsize"})) {
        record.memory_total_bytes = parse_memory_total(*output);
    }
    if (const auto output = tool_output("/usr/bin/vm_stat", {})) {
        const auto memory = parse_vm_stat(*output);
        // Capped so that neither figure can exceed the total: with a total of 8 and a parsed 9, 8
        // is stored. If sysctl gave no output the total is still 0, and both figures become 0 with
        // it.
        record.memory_free_bytes = std::min(record.memory_total_bytes, memory.free_bytes);
        record.memory_available_bytes = std::min(record.memory_total_bytes, memory.available_bytes);
    }
}

// The process list is read once: the load sums its shares, the consumers group it.
std::optional<std::string> read_process_list() {
    return tool_output("/bin/ps", {"-A", "-o", "rss=,%cpu=,comm="});
}

void read_processor_load(SystemMonitorRecord& record, const std::optional<std::string>& processes) {
    const auto count = tool_output("/usr/sbin/sysctl", {"-n", "hw.logicalcpu"});
    // Without a count the load is worked out as for one processor, so the parser still gets a
    // usable number.
    const double processor_count = count ? parse_processor_count(*count) : 1.0;
    if (processes) record.cpu_percent = parse_processor_load(*processes, processor_count);
}

void read_battery(SystemMonitorRecord& record) {
    const auto output = tool_output("/usr/bin/pmset", {"-g", "batt"});
    if (!output) return;
    if (const auto battery = parse_battery(*output)) {
        record.battery_percent = battery->percent;
        record.battery_charging = battery->charging;
    }
}

void read_network(SystemMonitorRecord& record) {
    const auto route = tool_output("/sbin/route", {"-n", "get", "default"});
    if (!route) return;
    record.network_name = parse_route_interface(*route);
    // Without an interface name there is nothing to ask netstat about, and the counters stay 0.
    if (record.network_name.empty()) return;
    const auto output = tool_output("/usr/sbin/netstat", {"-ibn", "-I", record.network_name});
    if (!output) return;
    const auto counters = parse_netstat_counters(*output, record.network_name);
    record.network_received_bytes = counters.received_bytes;
    record.network_sent_bytes = counters.sent_bytes;
}

void read_native_values(SystemMonitorRecord& record) {
    record.trash_bytes = user_trash_size();
    record.cpu_temperature_celsius = read_cpu_temperature();
    // Stays empty both when there is no state to read and when the state has no text.
    if (const auto state = cpu_thermal_state()) record.cpu_thermal_state = thermal_state_text(*state);
}

// smartctl speaks ATA, SCSI and NVMe. Where it is the bridge's own stand-in and
// every disk is of another kind (virtio, MMC), it has no temperature to give,
// and asking would only cost processes.
bool smartctl_may_know_a_temperature() {
    if (system_path("/usr/sbin/smartctl").parent_path() != stand_in_folder()) return true;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and
    // the answer is false. A disk named "sda" or "nvme0n1" gives true, while "vda" and "mmcblk0"
    // are passed over.
    for (std::filesystem::directory_iterator it(system_path("/sys/block"), error), end; !error && it != end;
         it.increment(error)) {
        const auto name = it->path().filename().native();
        if (name.starts_with("sd") || name.starts_with("hd") || name.starts_with("nvme")) return true;
    }
    return false;
}

// The native readers first: the kernel's drive sensors, which need no
// privilege, then the SMART reader. The physical-disk list, which runs
// smartctl, only when neither has a temperature and smartctl may know one.
void read_storage_temperature(SystemMonitorRecord& record) {
    if (const auto degrees = read_drive_temperature()) {
        record.storage_temperature_celsius = degrees;
        return;
    }
    MacosSmartReading reading{};
    // A successful call may still lack a temperature, so the flag is tested too; otherwise a value
    // that was not measured would be stored as a real one.
    if (kalvor_read_macos_smart(&reading) && reading.has_temperature != 0) {
        record.storage_temperature_celsius = reading.temperature_celsius;
        return;
    }
    if (!smartctl_may_know_a_temperature()) return;
    // The first disk with a temperature decides; the others are not compared or averaged.
    for (const auto& disk : physical_disks()) {
        if (disk.temperature_celsius) {
            record.storage_temperature_celsius = disk.temperature_celsius;
            return;
        }
    }
}

// Both lists come from the same ps text. The battery list is the parser's by_activity list, as no
// energy figures are read here.
void read_consumers(SystemMonitorRecord& record, const std::optional<std::string>& processes) {
    if (!processes) return;
    auto consumers = parse_process_consumers(*processes);
    record.memory_consumers = std::move(consumers.by_memory);
    record.battery_consumers = std::move(consumers.by_activity);
}

std::uint64_t milliseconds_since_epoch() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before 1970 gives a negative count, which would turn into a huge number when
    // cast to unsigned, so it becomes 0.
    return milliseconds > 0 ? static_cast<std::uint64_t>(milliseconds) : 0;
}

}  // namespace

std::optional<std::string> thermal_state_text(std::int32_t state) {
    switch (state) {
        case 0:
            return "nominal";
        case 1:
            return "fair";
        case 2:
            return "serious";
        case 3:
            return "critical";
        default:
            return std::nullopt;
    }
}

SystemMonitorRecord system_monitor() {
    SystemMonitorRecord record;
    read_disk(record);
    read_memory(record);
    const auto processes = read_process_list();
    read_processor_load(record, processes);
    read_battery(record);
    read_network(record);
    read_native_values(record);
    read_storage_temperature(record);
    read_consumers(record, processes);
    record.timestamp_ms = milliseconds_since_epoch();
    return record;
}

}  // namespace bridge
