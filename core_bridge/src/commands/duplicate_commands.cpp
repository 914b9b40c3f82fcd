/*
 * Lists duplicate groups and removes the copies a user picked while the chosen originals stay.
 * Execution validates the request, scans again with the same rule and limit, and compares the
 * scan's digest with the confirmed one. Only then are the copy and original identifiers turned
 * into a removal list, which becomes an ordinary cleanup plan and runs through the shared plan
 * execution. The client therefore has to list duplicates first and send back that digest with the
 * same limit.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "answers/duplicate_answers.h"
#include "answers/plan_answers.h"
#include "commands/commands.h"
#include "duplicates/duplicate_scan.h"
#include "duplicates/duplicate_selection.h"
#include "platform/permanent_removal.h"
#include "platform/secure_erase.h"
#include "platform/trash_mover.h"
#include "ravirov_core/backup_candidates.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/plan_execution.h"

namespace bridge {
namespace {

// The ids as a set; nothing when one repeats or is not 64 hexadecimal digits.
std::optional<std::unordered_set<std::string>> id_set(const std::vector<std::string>& ids) {
    // An insert that reports false means the id was already present, so a list naming one id twice
    // is rejected as a whole. An empty list yields an empty set, not a failure, so missing
    // originals are left for duplicate_removal_list to judge.
    std::unordered_set<std::string> set;
    for (const auto& id : ids) {
        if (!ravirov::is_hex_sha256_text(id) || !set.insert(id).second) return std::nullopt;
    }
    return set;
}

// The last enumerator leaves the switch by break and shares the final return, which also gives the
// function a result after the switch.
ErrorAnswer selection_error(DuplicateSelectionError error) {
    switch (error) {
        case DuplicateSelectionError::original_required:
            return {"original_required",
                    "Exactly one selected original must remain in every changed duplicate group"};
        case DuplicateSelectionError::original_selected_for_removal:
            return {"original_selected_for_removal", "The selected original cannot be removed"};
        case DuplicateSelectionError::selection_changed:
            return {"selection_changed", "The selected duplicate files changed; scan again"};
        case DuplicateSelectionError::original_selection_changed:
            break;
    }
    return {"original_selection_changed", "The selected original files changed; scan again"};
}

// Takes the same words as the cleanup destinations plus "secure", and a missing option again means
// the trash.
Checked<ravirov::ItemRemover> duplicate_remover(const Request& request) {
    const auto destination = requested_destination(request.args).value_or("trash");
    if (destination == "trash") return ravirov::ItemRemover(move_to_trash_at);
    if (destination == "permanent") return ravirov::ItemRemover(remove_permanently_at);
    if (destination == "secure") return ravirov::ItemRemover(secure_remove_at);
    return ErrorAnswer{"invalid_destination", "Duplicate destination must be trash, permanent or secure"};
}

}  // namespace

Answer duplicates_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.kind != ravirov::RuleKind::duplicates) {
        return ErrorAnswer{"invalid_rule_for_command", "Duplicates requires a duplicate rule"};
    }
    // The rule and limit passed here must be repeated at execution, because the digest is compared
    // with that of a new scan.
    return duplicates_answer(rule.id, duplicate_scan(rule, request.limit));
}

Answer execute_duplicates_rule(const Request& request, const ravirov::CleanupRule& rule) {
    // The test is on the flag, not the kind, so a duplicates rule without it can be listed by
    // duplicates_rule but not executed here.
    if (!rule.removes_duplicate_copies) {
        return ErrorAnswer{"invalid_rule_for_command", "Duplicate execution requires user_duplicates"};
    }
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    if (!digest) return digest.error();
    const auto item_ids = requested_item_ids(request.args);
    // Request errors are settled from here on before duplicate_scan runs, so a malformed selection
    // does not cost a scan.
    if (item_ids.empty()) return ErrorAnswer{"empty_selection", "Select at least one duplicate copy"};
    if (!ravirov::is_hex_sha256_text(*digest)) {
        return ErrorAnswer{"invalid_digest", "The confirmation digest is malformed"};
    }
    const auto copies = id_set(item_ids);
    if (!copies) return ErrorAnswer{"invalid_selection", "The selected item identifiers are invalid"};
    const auto originals = id_set(requested_original_ids(request.args));
    if (!originals) {
        return ErrorAnswer{"invalid_original_selection", "The selected original identifiers are invalid"};
    }

    const auto scan = duplicate_scan(rule, request.limit);
    if (scan.digest != *digest) {
        return ErrorAnswer{"plan_changed", "Duplicate files changed; scan and confirm again"};
    }
    // The identifiers are resolved against the groups whose digest has just matched, so the
    // selection refers to the same groups the user saw.
    auto removal = duplicate_removal_list(rule.id, scan.groups, *copies, *originals);
    if (auto* error = std::get_if<DuplicateSelectionError>(&removal)) return selection_error(*error);

    // The copies run through the ordinary plan execution, so every per-item
    // check of a cleanup guards them too.
    const auto plan = ravirov::build_cleanup_plan(
        rule, std::move(std::get<std::vector<ravirov::ScannedFile>>(removal)), item_ids.size());
    // The destination word is examined only now, so a wrong one is reported after the scan but
    // before anything is removed.
    const auto remover = duplicate_remover(request);
    if (!remover) return remover.error();
    // The plan built from the selected copies has a digest of its own, and execution is given that
    // one. The user's confirmation was already settled against scan.digest above.
    auto outcome = ravirov::execute_cleanup_plan(rule, plan, plan.digest, *remover);
    if (std::holds_alternative<ravirov::CleanupPlanError>(outcome)) {
        return ErrorAnswer{"execution_failed", "Duplicate cleanup failed"};
    }
    // The answer carries the scan's digest, the one the client sent, and not that of the internal
    // plan.
    return execution_answer(rule.id, scan.digest, std::get<ravirov::CleanupExecutionSummary>(outcome));
}

}  // namespace bridge
