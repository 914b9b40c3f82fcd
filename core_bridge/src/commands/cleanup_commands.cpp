#include <algorithm>
#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "frame/answer.h"
#include "plans/plan_answers.h"
#include "plans/plan_pages.h"
#include "platform/browser_processes.h"
#include "platform/permanent_removal.h"
#include "platform/trash_mover.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/cleanup_selection.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/large_file_scan.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/plan_execution.h"
#include "ravirov_core/rule_scan.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

constexpr std::uint32_t kPreviewDepth = 12;
constexpr std::uint32_t kAggregatedDepth = 32;
constexpr std::uint64_t kAggregatedEntryBudget = 250000;

nlohmann::ordered_json preview_item(const ravirov::CleanupRule& rule, const ravirov::ScannedFile& file) {
    nlohmann::ordered_json item;
    item["category"] = rule.label;
    item["path"] = ravirov::utf8_lossy(file.path.native());
    item["size"] = ravirov::format_bytes(file.size);
    item["size_bytes"] = file.size;
    item["risk"] = rule.risk == 0 ? "low" : "medium";
    return item;
}

ravirov::ScanReport preview_scan(const Request& request, const ravirov::CleanupRule& rule) {
    if (ravirov::is_large_file_rule(rule.id)) {
        return ravirov::scan_large_files(rule, ravirov::kLargeFileMinimumSize, ravirov::kLargeFileKeepCount,
                                         ravirov::kLargeFileMaxDepth, ravirov::kLargeFileEntryBudget);
    }
    if (rule.aggregate) {
        return ravirov::scan_rule_aggregated(rule, request.limit, kAggregatedDepth, kAggregatedEntryBudget);
    }
    return ravirov::scan_rule(rule, request.limit, kPreviewDepth);
}

// Each line is written and flushed on its own, so the reader sees the walk advance.
void emit_progress(const ravirov::LargeFileScanProgress& progress) {
    auto line = envelope("progress");
    line["current_root"] = ravirov::utf8_lossy(progress.current_root.native());
    line["root_index"] = progress.root_index;
    line["roots_total"] = progress.roots_total;
    line["entries_scanned"] = progress.entries_scanned;
    emit(line);
}

constexpr std::string_view kDuplicatesRule = "temp_duplicates";

void refuse_duplicate_groups(const ravirov::CleanupRule& rule) {
    if (rule.id == kDuplicatesRule) {
        emit_error("invalid_rule_for_command", "Duplicate groups require an explicit original selection");
    }
}

// Browser data is cleaned only while no browser runs: a running browser
// rewrites its files, and any of them may share the data of the rule's profile.
void refuse_while_browsers_run(const ravirov::CleanupRule& rule) {
    if (rule.id.rfind("browser_", 0) == 0 && !busy_browsers().empty()) {
        emit_error("browser_busy", "Close the running browser before cleaning its data");
    }
}

std::vector<ravirov::CleanupPlanItem> selected_items(const Request& request,
                                                     const ravirov::CleanupPlan& plan) {
    auto selection = ravirov::select_plan_items(plan.items, plan.rule_id, requested_item_ids(request.args),
                                                requested_value(request.args, "--selection-bitmap"));
    if (auto* items = std::get_if<std::vector<ravirov::CleanupPlanItem>>(&selection))
        return std::move(*items);
    switch (std::get<ravirov::SelectionError>(selection)) {
        case ravirov::SelectionError::invalid_bitmap:
            emit_error("invalid_selection", "The selected item bitmap is invalid");
        case ravirov::SelectionError::invalid_item_ids:
            emit_error("invalid_selection", "The selected item identifiers are invalid");
        case ravirov::SelectionError::selection_changed:
            break;
    }
    emit_error("selection_changed", "The selected files changed; scan and confirm again");
}

ravirov::Remover destination_remover(const Request& request) {
    const auto destination = requested_destination(request.args).value_or("trash");
    if (destination == "trash") return move_to_trash;
    if (destination == "permanent") return remove_permanently;
    emit_error("invalid_destination", "Cleanup destination must be trash or permanent");
}

}  // namespace

void preview_rule(const Request& request, const ravirov::CleanupRule& rule) {
    auto report = preview_scan(request, rule);
    auto& files = report.files;
    bool cut = false;
    if (ravirov::is_large_file_rule(rule.id)) {
        cut = ravirov::keep_largest_files(files, request.limit);
    } else {
        std::stable_sort(
            files.begin(), files.end(),
            [](const ravirov::ScannedFile& a, const ravirov::ScannedFile& b) { return a.size > b.size; });
        cut = files.size() > request.limit;
        if (cut) files.resize(request.limit);
    }
    const bool truncated = report.truncated || cut;

    std::uint64_t total = 0;
    for (const auto& file : files) {
        total = ravirov::saturating_add(total, file.size);
    }
    auto answer = envelope("ok");
    answer["rule_id"] = rule.id;
    answer["total_bytes"] = total;
    answer["skipped"] = report.skipped;
    answer["truncated"] = truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& file : files) answer["items"].push_back(preview_item(rule, file));
    emit(answer);
}

void cleanup_plan_rule(const Request& request, const ravirov::CleanupRule& rule) {
    refuse_duplicate_groups(rule);
    const auto offset = requested_offset(request.args);
    const auto page = fresh_cleanup_plan_window(rule, request.limit, offset);
    auto answer = plan_answer(page.plan, page.skipped, page.truncated);
    answer["offset"] = offset;
    answer["has_more"] = page.has_more;
    emit(answer);
}

void cleanup_plan_progress_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (!ravirov::is_large_file_rule(rule.id)) {
        emit_error("invalid_rule_for_progress",
                   "Progress streaming is available only for the large-file inventory");
    }
    auto report = ravirov::scan_large_files_with_progress_options(
        rule, ravirov::kLargeFileMinimumSize, ravirov::kLargeFileKeepCount, ravirov::kLargeFileMaxDepth,
        ravirov::kLargeFileEntryBudget, has_switch(request.args, "--low-priority"), emit_progress);
    // Cutting to the limit is the page's choice, not a stopped scan: truncated stays the scan's.
    ravirov::keep_largest_files(report.files, request.limit);
    const auto plan = ravirov::build_cleanup_plan(rule, std::move(report.files), request.limit);
    emit(plan_answer(plan, report.skipped, report.truncated));
}

void execute_cleanup_rule(const Request& request, const ravirov::CleanupRule& rule) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    refuse_duplicate_groups(rule);
    auto page = fresh_cleanup_plan_window(rule, request.limit, requested_offset(request.args));
    if (digest != page.plan.digest) {
        emit_error("plan_changed", "Files changed after preview; scan and confirm the new plan");
    }
    refuse_while_browsers_run(rule);
    // The narrowed page keeps the digest of the whole page: that is what the user confirmed.
    page.plan.items = selected_items(request, page.plan);
    const auto remover = destination_remover(request);

    auto outcome = ravirov::execute_cleanup_plan(rule, page.plan, digest, remover);
    if (auto* error = std::get_if<ravirov::CleanupPlanError>(&outcome)) emit_plan_error(*error);
    emit(execution_answer(rule.id, page.plan.digest, std::get<ravirov::CleanupExecutionSummary>(outcome)));
}

}  // namespace bridge
