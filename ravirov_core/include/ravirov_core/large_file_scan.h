#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/rule_scan.h"

namespace ravirov {

// The numbers every caller of the large-file walk passes.
inline constexpr std::uint64_t kLargeFileMinimumSize = 104857600;  // 100 MiB, included
inline constexpr std::uint64_t kLargeFileKeepCount = 500;
inline constexpr std::uint32_t kLargeFileMaxDepth = 12;
inline constexpr std::uint64_t kLargeFileEntryBudget = 250000;  // for all roots together

// Where the walk stands, handed to the progress callback.
struct LargeFileScanProgress {
    const std::filesystem::path& current_root;
    std::uint64_t root_index;  // 1-based
    std::uint64_t roots_total;
    std::uint64_t entries_scanned;  // over the whole walk, saturating
};

using LargeFileProgressCallback = std::function<void(const LargeFileScanProgress&)>;

// Walks the rule's roots breadth-first and keeps the `keep_count` largest
// regular files of at least `minimum_size` bytes (equal sizes: the path first
// in path order wins). Folders down to `max_depth` are listed; at most
// `entry_budget` entries are examined in all. The report is in report order.
ScanReport scan_large_files(const CleanupRule& rule, std::uint64_t minimum_size, std::uint64_t keep_count,
                            std::uint32_t max_depth, std::uint64_t entry_budget);

// The same walk, reporting progress at the start of every root, at the first
// and every 512th entry and at the end of every root walked completely. Low
// priority sleeps 2 ms every 128 entries so a background scan yields the disk.
ScanReport scan_large_files_with_progress_options(const CleanupRule& rule, std::uint64_t minimum_size,
                                                  std::uint64_t keep_count, std::uint32_t max_depth,
                                                  std::uint64_t entry_budget, bool low_priority,
                                                  const LargeFileProgressCallback& progress);

// Report order: size descending, equal sizes in path order (stable).
ScanReport sort_large_file_report(ScanReport report);

// Keeps the files of at least kLargeFileMinimumSize, largest first (a stable
// sort, so equal sizes keep their order), the first `limit` of them. True when
// more than `limit` qualified.
bool keep_largest_files(std::vector<ScannedFile>& files, std::uint64_t limit);

}  // namespace ravirov
