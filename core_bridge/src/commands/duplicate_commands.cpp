#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "commands/commands.h"
#include "duplicates/duplicate_scan.h"
#include "duplicates/duplicate_selection.h"
#include "frame/answer.h"
#include "plans/plan_answers.h"
#include "platform/permanent_removal.h"
#include "platform/secure_erase.h"
#include "platform/trash_mover.h"
#include "ravirov_core/backup_candidates.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/plan_execution.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

nlohmann::ordered_json duplicate_item(std::string_view rule_id, const ravirov::DuplicateGroup& group) {
    nlohmann::ordered_json item;
    item["sha256"] = group.content_digest;
    item["size"] = ravirov::format_bytes(group.size);
    item["size_bytes"] = group.size;
    auto paths = nlohmann::ordered_json::array();
    auto ids = nlohmann::ordered_json::array();
    auto modified = nlohmann::ordered_json::array();
    for (const auto& path : group.paths) {
        paths.push_back(ravirov::utf8_lossy(path.native()));
        ids.push_back(ravirov::cleanup_item_id(rule_id, path, group.size, false));
        const auto milliseconds = modified_at_ms(path);
        modified.push_back(milliseconds ? nlohmann::ordered_json(*milliseconds) : nlohmann::ordered_json());
    }
    item["paths"] = std::move(paths);
    item["item_ids"] = std::move(ids);
    item["modified_at_ms"] = std::move(modified);
    return item;
}

// The ids as a set; nothing when one repeats or is not 64 hexadecimal digits.
std::optional<std::unordered_set<std::string>> id_set(const std::vector<std::string>& ids) {
    std::unordered_set<std::string> set;
    for (const auto& id : ids) {
        if (!ravirov::is_hex_sha256_text(id) || !set.insert(id).second) return std::nullopt;
    }
    return set;
}

[[noreturn]] void emit_selection_error(DuplicateSelectionError error) {
    switch (error) {
        case DuplicateSelectionError::original_required:
            emit_error("original_required",
                       "Exactly one selected original must remain in every changed duplicate group");
        case DuplicateSelectionError::original_selected_for_removal:
            emit_error("original_selected_for_removal", "The selected original cannot be removed");
        case DuplicateSelectionError::selection_changed:
            emit_error("selection_changed", "The selected duplicate files changed; scan again");
        case DuplicateSelectionError::original_selection_changed:
            break;
    }
    emit_error("original_selection_changed", "The selected original files changed; scan again");
}

ravirov::Remover duplicate_remover(const Request& request) {
    const auto destination = requested_destination(request.args).value_or("trash");
    if (destination == "trash") return move_to_trash;
    if (destination == "permanent") return remove_permanently;
    if (destination == "secure") return secure_remove;
    emit_error("invalid_destination", "Duplicate destination must be trash, permanent or secure");
}

}  // namespace

void duplicates_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.id != "temp_duplicates" && rule.id != "user_duplicates") {
        emit_error("invalid_rule_for_command", "Duplicates requires a duplicate rule");
    }
    const auto scan = duplicate_scan(rule, request.limit);
    auto answer = envelope("ok");
    answer["rule_id"] = rule.id;
    answer["digest_sha256"] = scan.digest;
    answer["skipped"] = scan.skipped;
    answer["truncated"] = scan.truncated;
    answer["groups"] = nlohmann::ordered_json::array();
    for (const auto& group : scan.groups) answer["groups"].push_back(duplicate_item(rule.id, group));
    emit(answer);
}

void execute_duplicates_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.id != "user_duplicates") {
        emit_error("invalid_rule_for_command", "Duplicate execution requires user_duplicates");
    }
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    const auto item_ids = requested_item_ids(request.args);
    if (item_ids.empty()) emit_error("empty_selection", "Select at least one duplicate copy");
    if (!ravirov::is_hex_sha256_text(digest)) {
        emit_error("invalid_digest", "The confirmation digest is malformed");
    }
    const auto copies = id_set(item_ids);
    if (!copies) emit_error("invalid_selection", "The selected item identifiers are invalid");
    const auto originals = id_set(requested_original_ids(request.args));
    if (!originals) emit_error("invalid_original_selection", "The selected original identifiers are invalid");

    const auto scan = duplicate_scan(rule, request.limit);
    if (scan.digest != digest) emit_error("plan_changed", "Duplicate files changed; scan and confirm again");
    auto removal = duplicate_removal_list(rule.id, scan.groups, *copies, *originals);
    if (auto* error = std::get_if<DuplicateSelectionError>(&removal)) emit_selection_error(*error);

    // The copies run through the ordinary plan execution, so every per-item
    // check of a cleanup guards them too.
    const auto plan = ravirov::build_cleanup_plan(
        rule, std::move(std::get<std::vector<ravirov::ScannedFile>>(removal)), item_ids.size());
    const auto remover = duplicate_remover(request);
    auto outcome = ravirov::execute_cleanup_plan(rule, plan, plan.digest, remover);
    if (std::holds_alternative<ravirov::CleanupPlanError>(outcome)) {
        emit_error("execution_failed", "Duplicate cleanup failed");
    }
    emit(execution_answer(rule.id, scan.digest, std::get<ravirov::CleanupExecutionSummary>(outcome)));
}

}  // namespace bridge
