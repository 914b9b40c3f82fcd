/*
 * Answers preview, plan, streamed plan and execution requests for one cleanup rule that is already
 * resolved. A preview only lists what a scan finds, while a plan carries a digest the client hands
 * back to confirm it. Execution builds the plan window again from the rule, limit and offset, and
 * goes on only if the new digest equals the confirmed one. The client therefore has to send the
 * limit and offset it planned with. The checks made here all come before execute_cleanup_plan, so
 * a request they refuse removes nothing.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "answers/cleanup_answers.h"
#include "answers/plan_answers.h"
#include "commands/commands.h"
#include "plans/plan_pages.h"
#include "platform/browser_processes.h"
#include "platform/permanent_removal.h"
#include "platform/trash_mover.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/cleanup_selection.h"
#include "ravirov_core/large_file_scan.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/plan_execution.h"
#include "ravirov_core/rule_scan.h"

namespace bridge {
namespace {

constexpr std::uint32_t kPreviewDepth = 12;
// The aggregated scan is given depth 32 where the plain one gets 12, and it takes an entry budget
// as a further bound.
constexpr std::uint32_t kAggregatedDepth = 32;
constexpr std::uint64_t kAggregatedEntryBudget = 250000;

// The kind is tested before the aggregate flag, so a large-file rule takes the large-file scan
// even if it is also marked aggregate. That scan is not given request.limit; preview_rule cuts its
// result afterwards.
ravirov::ScanReport preview_scan(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.kind == ravirov::RuleKind::large_files) {
        return ravirov::scan_large_files(rule, ravirov::kLargeFileMinimumSize, ravirov::kLargeFileKeepCount,
                                         ravirov::kLargeFileMaxDepth, ravirov::kLargeFileEntryBudget);
    }
    if (rule.aggregate) {
        return ravirov::scan_rule_aggregated(rule, request.limit, kAggregatedDepth, kAggregatedEntryBudget);
    }
    return ravirov::scan_rule(rule, request.limit, kPreviewDepth);
}

// Duplicate groups need an original chosen per group, which a plan cannot carry.
std::optional<ErrorAnswer> refuse_duplicate_groups(const ravirov::CleanupRule& rule) {
    // Only a duplicates rule that does not itself remove copies is refused; rules of other kinds
    // pass whatever the flag says.
    if (rule.kind != ravirov::RuleKind::duplicates || rule.removes_duplicate_copies) return std::nullopt;
    return ErrorAnswer{"invalid_rule_for_command", "Duplicate groups require an explicit original selection"};
}

// Browser data is cleaned only while no browser runs: a running browser
// rewrites its files, and any of them may share the data of the rule's profile.
std::optional<ErrorAnswer> refuse_while_browsers_run(const ravirov::CleanupRule& rule) {
    // The kind is tested first, so busy_browsers() is not called for rules that do not need
    // browsers closed.
    if (!ravirov::needs_browsers_closed(rule.kind) || busy_browsers().empty()) return std::nullopt;
    return ErrorAnswer{"browser_busy", "Close the running browser before cleaning its data"};
}

// Narrows the plan to the items the request names by identifier or bitmap, or turns the selection
// error into an answer. The switch has no default, and selection_changed leaves it by break to
// reach the final return, so the function ends in a return on every path.
Checked<std::vector<ravirov::CleanupPlanItem>> selected_items(const Request& request,
                                                              const ravirov::CleanupPlan& plan) {
    auto selection = ravirov::select_plan_items(plan.items, plan.rule_id, requested_item_ids(request.args),
                                                requested_value(request.args, "--selection-bitmap"));
    if (auto* items = std::get_if<std::vector<ravirov::CleanupPlanItem>>(&selection))
        return std::move(*items);
    switch (std::get<ravirov::SelectionError>(selection)) {
        case ravirov::SelectionError::invalid_bitmap:
            return ErrorAnswer{"invalid_selection", "The selected item bitmap is invalid"};
        case ravirov::SelectionError::invalid_item_ids:
            return ErrorAnswer{"invalid_selection", "The selected item identifiers are invalid"};
        case ravirov::SelectionError::selection_changed:
            break;
    }
    return ErrorAnswer{"selection_changed", "The selected files changed; scan and confirm again"};
}

// A request without a destination gets the trash, so permanent removal has to be asked for by
// name. Any other word is refused, even "secure", which the duplicate command accepts.
Checked<ravirov::ItemRemover> destination_remover(const Request& request) {
    const auto destination = requested_destination(request.args).value_or("trash");
    if (destination == "trash") return ravirov::ItemRemover(move_to_trash_at);
    if (destination == "permanent") return ravirov::ItemRemover(remove_permanently_at);
    return ErrorAnswer{"invalid_destination", "Cleanup destination must be trash or permanent"};
}

}  // namespace

Answer preview_rule(const Request& request, const ravirov::CleanupRule& rule) {
    auto report = preview_scan(request, rule);
    auto& files = report.files;
    bool cut = false;
    if (rule.kind == ravirov::RuleKind::large_files) {
        cut = ravirov::keep_largest_files(files, request.limit);
    } else {
        // Sorting has to come before the cut, or large files found late would be dropped. With a
        // limit of 100 and 130 files, the 100 largest stay and cut becomes true; the stable sort
        // keeps files of equal size in scan order.
        std::stable_sort(
            files.begin(), files.end(),
            [](const ravirov::ScannedFile& a, const ravirov::ScannedFile& b) { return a.size > b.size; });
        cut = files.size() > request.limit;
        if (cut) files.resize(request.limit);
    }
    // The list is reported as truncated for either reason: the scan stopped early, or the limit
    // cut its result.
    return preview_answer(rule, files, report.skipped, report.truncated || cut);
}

Answer cleanup_plan_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (auto refused = refuse_duplicate_groups(rule)) return *refused;
    const auto offset = requested_offset(request.args);
    // The window is built from the request's limit and offset, and execute_cleanup_rule makes the
    // same call, which is what lets the two digests be compared.
    const auto page = fresh_cleanup_plan_window(rule, request.limit, offset);
    if (!page) return page.error();
    return plan_page_answer(*page, offset);
}

Answer cleanup_plan_progress_rule(const Request& request, const ravirov::CleanupRule& rule) {
    if (rule.kind != ravirov::RuleKind::large_files) {
        return ErrorAnswer{"invalid_rule_for_progress",
                           "Progress streaming is available only for the large-file inventory"};
    }
    // Progress lines go to the request's sink while the scan is still running, ahead of the final
    // answer. The callback holds the request by reference, so it must not be kept beyond this
    // call.
    auto report = ravirov::scan_large_files_with_progress_options(
        rule, ravirov::kLargeFileMinimumSize, ravirov::kLargeFileKeepCount, ravirov::kLargeFileMaxDepth,
        ravirov::kLargeFileEntryBudget, has_switch(request.args, "--low-priority"),
        [&request](const ravirov::LargeFileScanProgress& progress) {
            request.progress(large_file_progress_line(progress));
        });
    // Cutting to the limit is the page's choice, not a stopped scan: truncated stays the scan's.
    ravirov::keep_largest_files(report.files, request.limit);
    // Only the files are moved out of the report; its skipped and truncated values are still
    // intact for the answer below.
    const auto plan = ravirov::build_cleanup_plan(rule, std::move(report.files), request.limit);
    return plan_answer(plan, report.skipped, report.truncated);
}

Answer execute_cleanup_rule(const Request& request, const ravirov::CleanupRule& rule) {
    const auto digest = required_option(requested_digest(request.args), "missing_digest",
                                        "A confirmation digest is required");
    if (!digest) return digest.error();
    if (auto refused = refuse_duplicate_groups(rule)) return *refused;
    auto page = fresh_cleanup_plan_window(rule, request.limit, requested_offset(request.args));
    if (!page) return page.error();
    // This comparison has to precede the selection: identifiers and bitmap are resolved against
    // this page, which by then is known to match what was confirmed.
    if (*digest != page->plan.digest) {
        return ErrorAnswer{"plan_changed", "Files changed after preview; scan and confirm the new plan"};
    }
    // Asked after the scan, so a browser started while the scan ran is still noticed.
    if (auto refused = refuse_while_browsers_run(rule)) return *refused;
    // The narrowed page keeps the digest of the whole page: that is what the user confirmed.
    auto items = selected_items(request, page->plan);
    if (!items) return items.error();
    page->plan.items = std::move(*items);
    // The destination is checked last, so a bad one is reported only when the digest, browser and
    // selection checks have passed.
    const auto remover = destination_remover(request);
    if (!remover) return remover.error();

    auto outcome = ravirov::execute_cleanup_plan(rule, page->plan, *digest, *remover);
    if (auto* error = std::get_if<ravirov::CleanupPlanError>(&outcome)) return plan_error(*error);
    return execution_answer(rule.id, page->plan.digest, std::get<ravirov::CleanupExecutionSummary>(outcome));
}

}  // namespace bridge
