#pragma once

#include <cstdint>
#include <optional>

namespace bridge {

// The processor temperature in whole degrees Celsius (1..125): from the first
// processor sensor driver in /sys/class/hwmon (coretemp, k10temp, zenpower),
// else from a processor thermal zone; nothing when none gives a usable value.
std::optional<std::int32_t> read_cpu_temperature();

// A storage device's temperature in whole degrees Celsius (1..125) from the
// first drive sensor in /sys/class/hwmon (nvme, drivetemp), which any user may
// read; nothing without one.
std::optional<std::int32_t> read_drive_temperature();

// The thermal state number (0 nominal … 3 critical). Linux keeps no such
// state, so it is unknown here: nothing, never a guess.
std::optional<std::int32_t> cpu_thermal_state();

}  // namespace bridge
