#pragma once

#include <cstdint>

// What the native SMART reader found on the first storage device that
// answered. Plain layout shared with the native routine; a value counts only
// when its flag is set.
struct MacosSmartReading {
    std::int32_t temperature_celsius;
    std::uint64_t power_on_hours;
    std::uint64_t bytes_written;
    std::uint8_t has_temperature;
    std::uint8_t has_power_on_hours;
    std::uint8_t has_bytes_written;
};

// Zeroes the reading, then fills it from the first storage device whose ATA
// SMART data or NVMe health log gives a value. False for a null pointer or
// when no device answered.
extern "C" bool kalvor_read_macos_smart(MacosSmartReading* reading);
