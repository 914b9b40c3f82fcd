#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "ravirov_core/backup_candidates.h"
#include "ravirov_core/backup_cleanup.h"

namespace bridge {

// The answer of "backup-scan": one item per candidate.
nlohmann::ordered_json backup_scan_answer(const std::vector<ravirov::BackupCandidateRecord>& candidates);

// The answer of "backup-cleanup-plan": the snapshot's digest, total size and items.
nlohmann::ordered_json backup_plan_answer(const ravirov::BackupSnapshot& snapshot);

// The answer of "execute-backup-cleanup": "completed", or "partial" when anything was skipped or failed.
nlohmann::ordered_json backup_execution_answer(std::string_view digest,
                                               const ravirov::BackupCleanupSummary& summary);

// The answer of "open-backup-location": the path that was shown.
nlohmann::ordered_json backup_location_answer(std::string_view path_text);

}  // namespace bridge
