#pragma once

#include <cstdint>
#include <optional>

namespace bridge {

// A processor temperature as the system management controller stores it: two
// bytes, signed big-endian 8.8 fixed point (degrees × 256). Gives whole
// degrees, halves away from zero, when they lie in 1..125; nothing otherwise.
std::optional<std::int32_t> smc_temperature_degrees(std::uint8_t high, std::uint8_t low);

}  // namespace bridge
