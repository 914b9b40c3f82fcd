/*
 * Rounds a two-byte sensor reading to whole degrees and refuses implausible ones.
 */
#include "parsers/smc_value.h"

namespace bridge {

std::optional<std::int32_t> smc_temperature_degrees(std::uint8_t high, std::uint8_t low) {
    const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>((high << 8) | low));
    const std::int32_t value = raw;
    // Division truncates toward zero, so the half is added first: 0x2A80 is 10880, and (10880 +
    // 128) / 256 gives 43.
    const std::int32_t degrees = value >= 0 ? (value + 128) / 256 : (value - 128) / 256;
    if (degrees < 1 || degrees > 125) return std::nullopt;
    return degrees;
}

}  // namespace bridge
