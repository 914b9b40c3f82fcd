#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/duplicate_finder.h"

namespace bridge {

// The duplicate groups of a rule as listed and as confirmed: the groups, what
// the scan passed over, and the digest that ties a confirmation to them.
struct DuplicateScan {
    std::vector<ravirov::DuplicateGroup> groups;
    std::uint64_t skipped = 0;
    bool truncated = false;
    std::string digest;
};

// Scans the rule's files (500 at most, depth 10) and groups them by content, up to `maximum_groups`.
DuplicateScan duplicate_scan(const ravirov::CleanupRule& rule, std::uint64_t maximum_groups);

// SHA-256 over the tag "kalvor-duplicates-v1", the rule id and every group's
// digest, size and path texts, as 64 lower-case hexadecimal digits.
std::string duplicates_digest(std::string_view rule_id, const std::vector<ravirov::DuplicateGroup>& groups);

// The modification time in milliseconds since the epoch (links followed);
// nothing when it cannot be read, lies before the epoch or does not fit.
std::optional<std::uint64_t> modified_at_ms(const std::filesystem::path& path);

}  // namespace bridge
