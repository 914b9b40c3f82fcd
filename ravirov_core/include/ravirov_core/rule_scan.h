#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ravirov_core/cleanup_rule.h"

namespace ravirov {

enum class ScannedKind { file, directory };

// One scan hit: a file, or a folder reported as one item with its whole subtree.
struct ScannedFile {
    std::filesystem::path path;  // canonical
    std::uint64_t size = 0;      // a folder: the regular files below it, saturating
    ScannedKind kind = ScannedKind::file;
};

struct ScanReport {
    std::vector<ScannedFile> files;  // in the order found
    std::uint64_t total_bytes = 0;   // saturating
    std::uint64_t skipped = 0;       // roots, folders and entries that could not be examined or were refused
    bool truncated = false;          // a limit or an entry budget stopped the scan
};

// Walks the rule's roots breadth-first, each folder's entries in name order,
// and reports every regular file the patterns select, up to `limit` hits.
// Folders down to `max_depth` below a root are listed. Symbolic links are
// never followed; protected folders and anything outside the root are refused.
ScanReport scan_rule(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth);

// For a rule with the aggregate flag: every direct child of a root is one item,
// a folder with the size of its whole subtree. A folder holding more than
// `entry_budget` entries or nested deeper than `max_depth` is left out whole.
// Any other rule is scanned by scan_rule.
ScanReport scan_rule_aggregated(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth,
                                std::uint64_t entry_budget);

}  // namespace ravirov
