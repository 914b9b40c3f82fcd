#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bridge::ntfs {

// The "Key: value" pairs of a diskutil info report, in report order.
using InfoFields = std::vector<std::pair<std::string, std::string>>;

// "disk", digits, "s", digits and nothing else: a partition, never a whole disk.
bool is_disk_identifier(std::string_view text);

// The partition identifiers a "diskutil list" report names, in first-seen order, each once.
std::vector<std::string> parse_disk_identifiers(std::string_view list_report);

// Every line with a colon and a non-empty key, both sides trimmed.
InfoFields parse_info_fields(std::string_view info_report);

// The value of the first pair whose key equals `name` ignoring ASCII case; an
// empty value or "Not applicable" counts as absent.
std::optional<std::string> field(const InfoFields& fields, std::string_view name);

// The byte count of a size value such as "1.0 KB (512 Bytes)": the number
// before the first "Bytes" token that reads as an unsigned 64-bit number.
std::optional<std::uint64_t> parse_bytes(std::string_view value);

}  // namespace bridge::ntfs
