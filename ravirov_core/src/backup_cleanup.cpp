/*
 * Carries out a backup cleanup on the candidates a user picked from a snapshot. The request is
 * checked in full first: the digest, the form of the ids, their match with the snapshot and
 * whether each candidate is recoverable. The first check that fails returns its error before the
 * remover has been called. From then on trouble with one item is only counted, and the rest still
 * go ahead.
 */
#include "ravirov_core/backup_cleanup.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "ravirov_core/saturating.h"

namespace ravirov {

bool backup_digest_confirms(const BackupSnapshot& snapshot, std::string_view digest) {
    return is_hex_sha256_text(digest) && digest == snapshot.digest;
}

std::variant<BackupCleanupSummary, BackupCleanupError> execute_backup_cleanup(
    const BackupSnapshot& snapshot, std::string_view digest, const std::vector<std::string>& ids,
    Remover remover) {
    if (!backup_digest_confirms(snapshot, digest)) return BackupCleanupError::plan_changed;
    const std::unordered_set<std::string> wanted(ids.begin(), ids.end());
    // A repeated id shrinks the set: three ids with one given twice leave two, and the selection
    // is refused.
    if (wanted.empty() || wanted.size() != ids.size() ||
        !std::all_of(ids.begin(), ids.end(), [](const std::string& id) { return is_hex_sha256_text(id); })) {
        return BackupCleanupError::selection_invalid;
    }
    std::vector<const BackupCandidateRecord*> selected;
    for (const auto& candidate : snapshot.candidates) {
        if (wanted.contains(candidate.id)) selected.push_back(&candidate);
    }
    // Two candidates sharing an id cannot tell which one the user saw: refused like an unknown id.
    if (selected.size() != wanted.size()) return BackupCleanupError::selection_changed;
    for (const auto* candidate : selected) {
        if (!candidate->recoverable) return BackupCleanupError::read_only_candidate;
    }

    BackupCleanupSummary summary;
    for (const auto* candidate : selected) {
        struct stat info {};
        // A candidate that can no longer be reached counts as skipped, not as failed.
        if (::stat(candidate->path.c_str(), &info) != 0) {
            ++summary.skipped;
        } else if (remover(candidate->path)) {
            // The remover reports failure with a result that tests true, as an error code does.
            ++summary.failed;
        } else {
            ++summary.moved;
            summary.moved_bytes = saturating_add(summary.moved_bytes, candidate->size_bytes);
        }
    }
    return summary;
}

}  // namespace ravirov
