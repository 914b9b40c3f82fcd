#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// Readers of the tool output behind a monitor reading. Each is a plain function
// of the tool's standard output; output it cannot use gives the empty value.

struct DiskSpace {
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
};

struct MemoryBytes {
    std::uint64_t free_bytes = 0;
    std::uint64_t available_bytes = 0;
};

struct BatteryReading {
    std::uint8_t percent = 0;
    bool charging = false;
};

struct InterfaceCounters {
    std::uint64_t received_bytes = 0;
    std::uint64_t sent_bytes = 0;
};

// One application among the top consumers (its processes grouped by bundle).
struct ProcessConsumer {
    std::string name;
    std::uint64_t memory_bytes = 0;
    double activity_percent = 0.0;
};

struct ProcessConsumers {
    std::vector<ProcessConsumer> by_memory;    // at most 3, largest first
    std::vector<ProcessConsumer> by_activity;  // at most 3 with at least 0.1 %, most active first
};

// A real in decimal notation: optional sign, fraction and exponent (no inf or nan).
std::optional<double> parse_real(std::string_view text);

// `df -kP /`: the last non-header line's 1024-byte blocks (fields 2 and 4).
DiskSpace parse_df_root(std::string_view output);

// `sysctl -n hw.memsize`.
std::uint64_t parse_memory_total(std::string_view output);

// `vm_stat`: free and available pages times the page size, not yet capped by the memory total.
MemoryBytes parse_vm_stat(std::string_view output);

// `sysctl -n hw.logicalcpu`: the divisor of the load, 1 when unusable.
double parse_processor_count(std::string_view output);

// `ps -A -o rss=,%cpu=,comm=` (the list the consumers come from): the summed
// shares of the second column over the processor count, within 0..100; a line
// whose share does not parse is passed over.
double parse_processor_load(std::string_view output, double processor_count);

// `pmset -g batt`: nothing without a percentage.
std::optional<BatteryReading> parse_battery(std::string_view output);

// `route -n get default`: the interface name, "" when there is none.
std::string parse_route_interface(std::string_view output);

// `netstat -ibn -I NAME`: the byte counters of the first data line after a header.
InterfaceCounters parse_netstat_counters(std::string_view output, std::string_view interface_name);

// `ps -A -o rss=,%cpu=,comm=`: application processes grouped by their outermost
// bundle; daemons, tools and this application itself are left out.
ProcessConsumers parse_process_consumers(std::string_view output);

}  // namespace bridge
