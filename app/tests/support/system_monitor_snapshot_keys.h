#pragma once

#include <array>

// The keys a system-monitor snapshot is written with, in the order it writes
// them; the tray channel's answers carry the same keys.
inline constexpr std::array<const char*, 23> kSystemMonitorSnapshotKeys = {"timestamp_ms",
                                                                           "source",
                                                                           "disk_name",
                                                                           "disk_total_bytes",
                                                                           "disk_available_bytes",
                                                                           "memory_total_bytes",
                                                                           "memory_free_bytes",
                                                                           "memory_available_bytes",
                                                                           "cpu_percent",
                                                                           "cpu_temperature_celsius",
                                                                           "cpu_thermal_state",
                                                                           "cpu_metrics",
                                                                           "storage_temperature_celsius",
                                                                           "battery_percent",
                                                                           "battery_charging",
                                                                           "battery_health_percent",
                                                                           "battery_cycle_count",
                                                                           "trash_bytes",
                                                                           "network_name",
                                                                           "network_received_bytes",
                                                                           "network_sent_bytes",
                                                                           "memory_consumers",
                                                                           "battery_consumers"};
