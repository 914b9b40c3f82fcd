/*
 * Answers the commands that scan for backups, plan their cleanup, move them to the trash and show
 * one in its folder. The last two take a fresh snapshot of the search folders and compare it with
 * the digest the user confirmed, so nothing has to be remembered since the plan was shown. Errors
 * of the core cleanup are turned into answer codes and messages here.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "answers/backup_answers.h"
#include "backups/backup_locations.h"
#include "backups/backup_reveal.h"
#include "commands/commands.h"
#include "platform/trash_mover.h"
#include "ravirov_core/backup_candidates.h"
#include "ravirov_core/backup_cleanup.h"

namespace bridge {
namespace {

ErrorAnswer plan_changed() {
    return {"backup_cleanup_plan_changed", "Backup candidates changed; scan and confirm again"};
}

// Shares its code with selection_changed; only the message tells a malformed choice from one that
// is out of date.
ErrorAnswer selection_invalid() {
    return {"backup_cleanup_selection_changed", "The backup selection is invalid or changed"};
}

ErrorAnswer selection_changed() {
    return {"backup_cleanup_selection_changed", "The backup selection changed; scan and confirm again"};
}

ErrorAnswer cleanup_error(ravirov::BackupCleanupError error) {
    switch (error) {
        case ravirov::BackupCleanupError::plan_changed:
            return plan_changed();
        case ravirov::BackupCleanupError::selection_invalid:
            return selection_invalid();
        case ravirov::BackupCleanupError::selection_changed:
            return selection_changed();
        case ravirov::BackupCleanupError::read_only_candidate:
            // Leaves the switch for the return below, which also gives the function a result on
            // every path.
            break;
    }
    return {"backup_cleanup_read_only_candidate",
            "The selected backup candidate is available for analysis only"};
}

}  // namespace

Answer arm_backup_scan(const Request& request) {
    return backup_scan_answer(ravirov::backup_candidates(backup_search_folders(), request.limit));
}

Answer arm_backup_cleanup_plan(const Request& request) {
    return backup_plan_answer(ravirov::backup_cleanup_snapshot(backup_search_folders(), request.limit));
}

Answer arm_execute_backup_cleanup(const Request& request) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    if (!digest) return digest.error();
    const auto ids = requested_item_ids(request.args);
    // Taken with the limit of this request, because the digest was made from a snapshot that was
    // cut in the same way.
    const auto snapshot = ravirov::backup_cleanup_snapshot(backup_search_folders(), request.limit);
    // The digest and the ids go to the core unchecked, and its error comes back in the outcome.
    // The trash is the only destination; no option is read for another.
    auto outcome = ravirov::execute_backup_cleanup(snapshot, *digest, ids, move_to_trash);
    if (auto* error = std::get_if<ravirov::BackupCleanupError>(&outcome)) return cleanup_error(*error);
    return backup_execution_answer(snapshot.digest, std::get<ravirov::BackupCleanupSummary>(outcome));
}

Answer arm_open_backup_location(const Request& request) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    if (!digest) return digest.error();
    const auto id =
        required_option(requested_id(request.args), "missing_backup_id", "A backup candidate id is required");
    if (!id) return id.error();
    const auto snapshot = ravirov::backup_cleanup_snapshot(backup_search_folders(), request.limit);
    // The digest comes before the id: after a change on disk the user has to scan again, whatever
    // the id says.
    if (!ravirov::backup_digest_confirms(snapshot, *digest)) return plan_changed();
    // Malformed text is told apart from a well-formed id that is no longer among the candidates,
    // which is answered below.
    if (!ravirov::is_hex_sha256_text(*id)) return selection_invalid();
    // Analysis-only candidates may be revealed too: showing a file changes nothing.
    const auto chosen =
        std::find_if(snapshot.candidates.begin(), snapshot.candidates.end(),
                     [&id](const ravirov::BackupCandidateRecord& candidate) { return candidate.id == *id; });
    if (chosen == snapshot.candidates.end()) return selection_changed();
    // A value here is an error code and is used as the code of the answer; no value means the
    // location was opened.
    if (auto error = reveal_backup_candidate(chosen->path)) {
        return ErrorAnswer{*error, "Unable to open backup location"};
    }
    return backup_location_answer(chosen->path_text);
}

}  // namespace bridge
