#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ravirov_core/rule_scan.h"

namespace ravirov {

// Files above this size are never read for duplicates.
inline constexpr std::uint64_t kDuplicateMaximumFileSize = 536870912;  // 512 MiB, included

// Files with identical content.
struct DuplicateGroup {
    std::string content_digest;                // SHA-256, 64 lower-case hexadecimal digits
    std::uint64_t size = 0;                    // of one file, as the scan recorded it
    std::vector<std::filesystem::path> paths;  // two or more, in path order
};

// Groups the scanned regular files of 1 byte to `maximum_size` bytes by
// content. Only files sharing their size with another are read. Sizes are
// visited largest first and the digests of one size in ascending order, so an
// unchanged file set always yields the same groups; the search stops at
// `maximum_groups`. Files that cannot be read drop out silently. The groups
// come largest first, equal sizes by digest.
std::vector<DuplicateGroup> find_duplicates(const std::vector<ScannedFile>& files, std::uint64_t maximum_size,
                                            std::uint64_t maximum_groups);

}  // namespace ravirov
