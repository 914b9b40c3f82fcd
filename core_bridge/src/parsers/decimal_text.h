#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bridge {

// Reads a non-negative decimal with an optional single leading '+'; anything
// else (blanks, signs, overflow past 64 bits) is invalid.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text);

}  // namespace bridge
