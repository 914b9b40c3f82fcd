#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "parsers/monitor_parsers.h"

namespace bridge {

// One reading of the machine's state. A source that fails leaves only its own
// values empty (0, "", nothing, no entries); a reading never fails. The
// per-processor list, battery health and cycle count are never measured.
struct SystemMonitorRecord {
    std::uint64_t timestamp_ms = 0;
    std::string disk_name = "Macintosh HD";
    std::uint64_t disk_total_bytes = 0;
    std::uint64_t disk_available_bytes = 0;
    std::uint64_t memory_total_bytes = 0;
    std::uint64_t memory_free_bytes = 0;
    std::uint64_t memory_available_bytes = 0;
    double cpu_percent = 0.0;
    std::optional<std::int32_t> cpu_temperature_celsius;
    std::optional<std::string> cpu_thermal_state;
    std::optional<std::int32_t> storage_temperature_celsius;
    std::optional<std::uint8_t> battery_percent;
    std::optional<bool> battery_charging;
    std::uint64_t trash_bytes = 0;
    std::string network_name;
    std::uint64_t network_received_bytes = 0;
    std::uint64_t network_sent_bytes = 0;
    std::vector<ProcessConsumer> memory_consumers;
    std::vector<ProcessConsumer> battery_consumers;
};

// "nominal", "fair", "serious" or "critical" for 0..3; nothing for any other state.
std::optional<std::string> thermal_state_text(std::int32_t state);

// Runs every source in turn (disk, memory, processor, battery, network, Trash,
// sensors, consumers) and stamps the reading when it is done. The process list
// is read once, before the processor load, and gives the consumers too.
SystemMonitorRecord system_monitor();

}  // namespace bridge
