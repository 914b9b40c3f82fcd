/*
 * Turns the plain text that diskutil prints into partition identifiers, key and value pairs and
 * byte counts. Raw reports enter through parse_disk_identifiers and parse_info_fields; field then
 * searches the pairs built by the latter, and parse_bytes reads a size value such as field
 * returns. The two token-based parsers share white_space_tokens and strip_ends. No state is kept
 * between calls, and text that does not fit is skipped or gives an empty result instead of an
 * error.
 */
#include "ntfs/diskutil_fields.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "ravirov_core/text_case.h"
#include "ravirov_core/white_space.h"

namespace bridge::ntfs {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_alphanumeric(char c) { return is_ascii_digit(c) || is_ascii_letter(c); }

// The byte length of the white-space character at the start of `text`, or 0.
std::size_t white_space_length(std::string_view text) {
    // White space beyond ASCII takes two or three bytes in UTF-8, so the caller must advance by
    // the returned length, not by one.
    static constexpr std::array<std::string_view, 19> kMultiByte = {
        "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
        "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
    // Reading the front needs non-empty text, which the loop condition in white_space_tokens
    // guarantees.
    const char first = text.front();
    if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
    for (auto space : kMultiByte) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

// The tokens between runs of Unicode white space.
std::vector<std::string_view> white_space_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto space = white_space_length(text.substr(position));
        if (space == 0) {
            // Stepping by single bytes through a multi-byte character cannot produce a false
            // match: the listed spaces begin with UTF-8 lead bytes, which do not occur as
            // continuation bytes.
            ++position;
            continue;
        }
        // Adjacent or leading spaces leave position equal to start, so no empty token is stored.
        if (position > start) tokens.push_back(text.substr(start, position - start));
        position += space;
        start = position;
    }
    if (position > start) tokens.push_back(text.substr(start));
    return tokens;
}

template <typename Keep>
std::string_view strip_ends(std::string_view text, Keep keep) {
    while (!text.empty() && !keep(text.front())) text.remove_prefix(1);
    while (!text.empty() && !keep(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<std::uint64_t> unsigned_number(std::string_view text) {
    // std::from_chars accepts no plus sign, so one is removed here; a second one, or a minus, then
    // fails the digit check.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_ascii_digit)) return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // All-digit text can still exceed 64 bits: 18446744073709551616 sets the error code and gives
    // nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

bool is_disk_identifier(std::string_view text) {
    if (!text.starts_with("disk")) return false;
    // The word "disk" contains an 's' itself, so it must go before the separator is searched.
    // "disk2s1" leaves "2s1", split into "2" and "1"; "disk3s1s1" gives the partition part "1s1"
    // and is refused.
    text.remove_prefix(4);
    const auto separator = text.find('s');
    if (separator == std::string_view::npos) return false;
    const auto disk = text.substr(0, separator);
    const auto partition = text.substr(separator + 1);
    return !disk.empty() && !partition.empty() && std::all_of(disk.begin(), disk.end(), is_ascii_digit) &&
           std::all_of(partition.begin(), partition.end(), is_ascii_digit);
}

std::vector<std::string> parse_disk_identifiers(std::string_view list_report) {
    std::vector<std::string> identifiers;
    for (auto token : white_space_tokens(list_report)) {
        // Punctuation around an identifier is dropped, so "(disk2s1)," still matches; characters
        // inside the token stay and make the check below fail.
        const auto stripped = strip_ends(token, is_ascii_alphanumeric);
        if (!is_disk_identifier(stripped)) continue;
        if (std::find(identifiers.begin(), identifiers.end(), stripped) == identifiers.end()) {
            identifiers.emplace_back(stripped);
        }
    }
    return identifiers;
}

InfoFields parse_info_fields(std::string_view info_report) {
    InfoFields fields;
    while (!info_report.empty()) {
        const auto end = info_report.find('\n');
        auto line = info_report.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and keep the
        // loop running forever.
        info_report.remove_prefix(end == std::string_view::npos ? info_report.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The first colon splits the line, so a value may hold more of them: "Mount Point:
        // /Volumes/A:B" keeps "/Volumes/A:B".
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const auto key = ravirov::trim_white_space(line.substr(0, colon));
        if (key.empty()) continue;
        fields.emplace_back(key, ravirov::trim_white_space(line.substr(colon + 1)));
    }
    return fields;
}

std::optional<std::string> field(const InfoFields& fields, std::string_view name) {
    const auto wanted = ravirov::ascii_lower(name);
    for (const auto& [key, value] : fields) {
        if (ravirov::ascii_lower(key) != wanted) continue;
        // The first matching key decides even when its value counts as absent; a later duplicate
        // is not consulted.
        if (value.empty() || value == "Not applicable") return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> parse_bytes(std::string_view value) {
    const auto tokens = white_space_tokens(value);
    // Starts at 1 because the number is the token before the unit. "1.0 KB (512 Bytes)" splits
    // into "1.0", "KB", "(512" and "Bytes)"; the match at index 3 takes "(512" and yields 512.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (ravirov::ascii_lower(strip_ends(tokens[i], is_ascii_letter)) != "bytes") continue;
        // Parentheses alone are removed here, not every non-digit, so "-512" is refused instead of
        // being read as 512.
        auto number = tokens[i - 1];
        while (number.starts_with('(')) number.remove_prefix(1);
        while (number.ends_with(')')) number.remove_suffix(1);
        if (auto bytes = unsigned_number(number)) return bytes;
    }
    return std::nullopt;
}

}  // namespace bridge::ntfs
