/*
 * Turns one printed date into milliseconds since 1970, or into nothing. The text is first made
 * valid UTF-8 and stripped of white space, then of quotes. A single position then walks through
 * it, guided by a table of separators and digit counts, and the sign and offset are read after the
 * table. A mismatch on the way ends the reading, so a partly read date is not returned.
 */
#include "parsers/last_used_date.h"

#include <chrono>

#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

// Reads exactly `count` decimal digits at `position`, moving past them; -1 when
// they are not there.
int digits(std::string_view text, std::size_t& position, std::size_t count) {
    // The length is checked before the loop so that indexing stays inside the text. The position
    // moves only after all digits were read.
    if (position + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    position += count;
    return value;
}

// The fields of "YYYY-MM-DD HH:MM:SS +HHMM": each with the character before it
// (none for the year) and its number of digits.
struct DateField {
    char before;
    std::size_t digits;
};
// The last entry has no digits: it only consumes the space before the offset, leaving the position
// on the sign.
constexpr DateField kDateFields[] = {{'\0', 4}, {'-', 2}, {'-', 2}, {' ', 2}, {':', 2}, {':', 2}, {' ', 0}};

// Seconds since 1970 of "YYYY-MM-DD HH:MM:SS +HHMM"; nothing for any other form.
std::optional<std::int64_t> unix_seconds(std::string_view text) {
    int value[6] = {};
    std::size_t at = 0;
    for (std::size_t field = 0; field < std::size(kDateFields); ++field) {
        const auto& [before, count] = kDateFields[field];
        if (before != '\0' && (at >= text.size() || text[at++] != before)) return std::nullopt;
        // The seventh entry must not store a number, because value has six places.
        if (count == 0) continue;
        value[field] = digits(text, at, count);
        if (value[field] < 0) return std::nullopt;
    }
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    const int sign = text[at++] == '-' ? -1 : 1;
    const int offset_hours = digits(text, at, 2);
    const int offset_minutes = digits(text, at, 2);
    // The position must be at the end here, so text after the offset is refused.
    if (offset_hours < 0 || offset_minutes < 0 || at != text.size()) return std::nullopt;

    const auto& [year, month, day, hour, minute, second] = value;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // The calendar check refuses days such as 30 February before they are converted.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59 || offset_minutes > 59) return std::nullopt;
    const std::int64_t local =
        sys_days(date).time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second;
    // A zone ahead of UTC shows a later clock, so its offset is subtracted: "1970-01-01 02:00:00
    // +0200" is 7200 - 7200 = 0.
    return local - sign * (offset_hours * 3600LL + offset_minutes * 60LL);
}

std::string_view without_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::uint64_t> last_used_at_ms(std::string_view mdls_output) {
    const std::string text = ravirov::utf8_lossy(mdls_output);
    const auto value = without_quotes(ravirov::trim_white_space(text));
    if (value.empty() || ravirov::ascii_lower(value) == "(null)") return std::nullopt;
    const auto seconds = unix_seconds(value);
    // Negative seconds must leave here, since the unsigned cast below would turn them into huge
    // numbers.
    if (!seconds || *seconds < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*seconds) * 1000;
}

}  // namespace bridge
