/*
 * Extracts whole-disk identifiers and descriptive fields from diskutil reports.
 * physical_disk_identifiers works on a list report, while disk_record_from_info builds one record
 * from the info report of a single disk, with field looking up each key. Both scan the text
 * through for_each_line, and field walks the report again at each call, so nothing is cached.
 * Apart from the name, a missing field gets a placeholder such as "Unknown" and does not fail the
 * record.
 */
#include "parsers/diskutil_report.h"

#include <algorithm>

#include "parsers/decimal_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

// Calls `visit` with each line of the report, "\r\n" endings included.
template <typename Visit>
void for_each_line(std::string_view report, Visit visit) {
    // The visitor returns true to go on and false to stop early, which field uses once it has its
    // match. Empty lines are passed on as well.
    while (!report.empty()) {
        const auto end = report.find('\n');
        auto line = report.substr(0, end);
        // A carriage return is removed just where a newline followed it; on an unterminated last
        // line it stays, and the visitors here trim it themselves.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!visit(line)) return;
        report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    }
}

bool is_ascii_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (auto& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool equals_ascii_case_insensitive(std::string_view a, std::string_view b) {
    return ascii_lower(a) == ascii_lower(b);
}

std::string media_type(std::string_view info) {
    // A "yes" under "Solid State" wins over whatever "Media Type" says; any other answer, or none,
    // falls through to that field.
    if (auto solid_state = field(info, "Solid State");
        solid_state && equals_ascii_case_insensitive(*solid_state, "yes")) {
        return "SSD";
    }
    auto type = field(info, "Media Type");
    if (!type || type->empty() || equals_ascii_case_insensitive(*type, "unknown") ||
        equals_ascii_case_insensitive(*type, "generic")) {
        return "Unknown";
    }
    return *type;
}

std::string disk_size(std::string_view info) {
    auto size = field(info, "Disk Size");
    if (!size) return "Unknown";
    // Keeps the text before the parenthesis: "500.1 GB (500107862016 Bytes)" becomes "500.1 GB".
    // Without a parenthesis, find gives npos and the whole value stays.
    return std::string(ravirov::trim_white_space(std::string_view(*size).substr(0, size->find('('))));
}

}  // namespace

// Returns the value of the first line whose key matches exactly, case included. A key with nothing
// after the colon gives an empty string, not an absent value, so fallbacks that test for absence
// do not run for it.
std::optional<std::string> field(std::string_view report, std::string_view key) {
    std::optional<std::string> value;
    for_each_line(report, [&](std::string_view line) {
        line = ravirov::trim_white_space(line);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || ravirov::trim_white_space(line.substr(0, colon)) != key)
            return true;
        value = std::string(ravirov::trim_white_space(line.substr(colon + 1)));
        return false;
    });
    return value;
}

std::vector<std::string> physical_disk_identifiers(std::string_view list_report) {
    constexpr std::string_view kPrefix = "/dev/disk";
    std::vector<std::string> identifiers;
    for_each_line(list_report, [&](std::string_view line) {
        line = ravirov::trim_white_space(line);
        // substr shortens itself to the line's length, so a line shorter than the prefix compares
        // unequal and does not throw.
        if (line.substr(0, kPrefix.size()) != kPrefix) return true;
        const auto rest = line.substr(kPrefix.size());
        const auto space = rest.find(' ');
        if (space == std::string_view::npos) return true;
        const auto digits = rest.substr(0, space);
        // "/dev/disk0 (internal, physical):" gives the digits "0" and a remainder containing
        // "physical", so "disk0" is added. A partition such as "2s1" fails the digit test.
        if (!is_ascii_digits(digits) ||
            ascii_lower(rest.substr(space + 1)).find("physical") == std::string::npos) {
            return true;
        }
        auto identifier = "disk" + std::string(digits);
        if (std::find(identifiers.begin(), identifiers.end(), identifier) == identifiers.end()) {
            identifiers.push_back(std::move(identifier));
        }
        return true;
    });
    return identifiers;
}

std::uint32_t disk_number(std::string_view identifier) {
    constexpr std::string_view kDisk = "disk";
    if (identifier.substr(0, kDisk.size()) != kDisk) return 0;
    auto digits = identifier.substr(kDisk.size());
    // Cuts at the first non-digit, so "disk2s1" gives 2. When all characters are digits the search
    // returns npos, and the minimum picks the full length.
    digits = digits.substr(0, std::min(digits.size(), digits.find_first_not_of("0123456789")));
    if (digits.empty()) return 0;
    auto number = parse_unsigned_decimal(digits);
    // A number past 32 bits gives 0, as does malformed text, so callers cannot tell these cases
    // from disk0.
    return number && *number <= UINT32_MAX ? static_cast<std::uint32_t>(*number) : 0;
}

// Reduces a partition or device path to its whole disk: "/dev/disk2s1" becomes "disk2". The
// parameter is taken by value because the prefix is erased in place.
std::optional<std::string> whole_disk_identifier(std::string store) {
    constexpr std::string_view kDevice = "/dev/";
    while (store.starts_with(kDevice)) store.erase(0, kDevice.size());
    if (!store.starts_with("disk")) return std::nullopt;
    // The search starts at 4, just past "disk"; npos means the digits run to the end of the text.
    const auto digits_end = store.find_first_not_of("0123456789", 4);
    const auto digits = store.substr(4, digits_end == std::string::npos ? std::string::npos : digits_end - 4);
    if (digits.empty()) return std::nullopt;
    return "disk" + digits;
}

std::optional<PhysicalDiskRecord> disk_record_from_info(std::string_view identifier, std::string_view info) {
    // The names are tried in order of preference, and a report with none of the three keys yields
    // no record.
    auto name = field(info, "Device / Media Name");
    if (!name) name = field(info, "Volume Name");
    if (!name) name = field(info, "Device Identifier");
    if (!name) return std::nullopt;
    PhysicalDiskRecord record;
    record.disk_number = disk_number(identifier);
    record.name = std::move(*name);
    record.media_type = media_type(info);
    auto protocol = field(info, "Protocol");
    if (!protocol) protocol = field(info, "Bus Protocol");
    record.interface_type = protocol.value_or("Unknown");
    record.health_status = field(info, "SMART Status").value_or("Unavailable");
    // A fixed value, not read from the report.
    record.operational_status = "Online";
    record.size = disk_size(info);
    return record;
}

}  // namespace bridge
