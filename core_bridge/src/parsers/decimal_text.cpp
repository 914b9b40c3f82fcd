/*
 * Converts decimal text to a 64-bit number digit by digit, refusing a value that does not fit.
 */
#include "parsers/decimal_text.h"

#include <limits>

namespace bridge {

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) {
    if (text.empty() || text == "+" || text == "-") return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow wraps silently. After
        // 1844674407370955161 a digit 5 still fits, while a 6 is refused.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace bridge
