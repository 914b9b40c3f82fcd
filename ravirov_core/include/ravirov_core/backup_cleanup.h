#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ravirov_core/backup_candidates.h"
#include "ravirov_core/plan_execution.h"

namespace ravirov {

// Why a confirmed backup selection was refused before anything was moved.
enum class BackupCleanupError {
    plan_changed,         // the confirmation is malformed or not the fresh snapshot's digest
    selection_invalid,    // no ids, a repeated id, or an id that is not 64 hexadecimal digits
    selection_changed,    // an id names no candidate of the fresh snapshot
    read_only_candidate,  // a selected candidate is listed for analysis only
};

struct BackupCleanupSummary {
    std::uint64_t moved = 0;
    std::uint64_t skipped = 0;  // gone by the time it was its turn
    std::uint64_t failed = 0;
    std::uint64_t moved_bytes = 0;  // saturating
};

// True when the confirmation is well formed and is, byte for byte, the snapshot's digest.
bool backup_digest_confirms(const BackupSnapshot& snapshot, std::string_view digest);

// Hands each selected candidate of a fresh snapshot, in snapshot order, to the
// remover once the confirmation and the whole selection were checked.
std::variant<BackupCleanupSummary, BackupCleanupError> execute_backup_cleanup(
    const BackupSnapshot& snapshot, std::string_view digest, const std::vector<std::string>& ids,
    Remover remover);

}  // namespace ravirov
