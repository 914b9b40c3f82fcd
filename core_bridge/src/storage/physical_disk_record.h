#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bridge {

// One physical whole disk: identity, the volumes on it and the health counters
// that could be read without elevation (absent when not reported).
struct PhysicalDiskRecord {
    std::uint32_t disk_number = 0;
    std::string name;
    std::vector<std::string> volumes;
    std::string media_type;
    std::string interface_type;
    std::string health_status;
    std::string operational_status;
    std::string size;
    std::optional<std::int32_t> temperature_celsius;
    std::optional<std::uint64_t> power_on_hours;
    std::optional<std::uint8_t> wear_percent;
    std::optional<std::uint64_t> total_bytes_written;
    std::optional<std::uint64_t> total_bytes_read;
    std::optional<std::uint64_t> unsafe_shutdowns;
    std::optional<std::uint64_t> power_cycles;
    std::optional<std::uint8_t> available_spare_percent;
    std::optional<std::uint8_t> spare_threshold_percent;
    std::optional<std::uint8_t> critical_warning;
    std::optional<std::uint64_t> media_errors;
    std::optional<std::uint64_t> error_log_entries;
    std::optional<std::uint64_t> start_stop_cycles;
    std::optional<std::uint64_t> load_unload_cycles;
    std::optional<std::uint64_t> read_errors;
    std::optional<std::uint64_t> write_errors;
};

}  // namespace bridge
