#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/large_file_scan.h"
#include "ravirov_core/rule_scan.h"

namespace bridge {

// The answer of "preview": the files as shown, largest first, and their total.
nlohmann::ordered_json preview_answer(const ravirov::CleanupRule& rule,
                                      const std::vector<ravirov::ScannedFile>& files, std::uint64_t skipped,
                                      bool truncated);

// One "progress" line of the large-file inventory.
nlohmann::ordered_json large_file_progress_line(const ravirov::LargeFileScanProgress& progress);

}  // namespace bridge
