/*
 * Turns dotted version texts into lists of numbers and compares those, so that 10.15 ranks above
 * 10.9.
 */
#include "app_updates/sparkle.h"
#include "parsers/decimal_text.h"

namespace bridge::app_updates {

std::optional<std::vector<std::uint64_t>> numeric_version(std::string_view text) {
    if (text.starts_with('v')) text.remove_prefix(1);
    std::vector<std::uint64_t> parts;
    for (;;) {
        const auto dot = text.find('.');
        const auto part = parse_unsigned_decimal(text.substr(0, dot));
        // Eight parts are the most accepted; a ninth makes the whole text non-numeric.
        if (!part || parts.size() == 8) return std::nullopt;
        parts.push_back(*part);
        if (dot == std::string_view::npos) return parts;
        text.remove_prefix(dot + 1);
    }
}

bool macos_version_at_least(std::string_view current, std::string_view minimum) {
    const auto running = numeric_version(current);
    const auto needed = numeric_version(minimum);
    // A text that is not numeric on either side gives false.
    return running && needed && !(*running < *needed);
}

}  // namespace bridge::app_updates
