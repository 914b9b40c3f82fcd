/*
 * Builds cleanup plans by scanning the disk anew on every call. The paged function scans one entry
 * past its window, cuts the list down to the window and hands it to build_cleanup_plan. Large-file
 * rules leave that path for the single-page function, which picks the largest files instead of the
 * first ones. For other rules both functions share scan_for_plan, so a rule is scanned with the
 * same depth and budget either way.
 */
#include "plans/plan_pages.h"

#include "ravirov_core/large_file_scan.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/rule_scan.h"
#include "ravirov_core/saturating.h"

namespace bridge {
namespace {

constexpr std::uint32_t kPlanDepth = 10;
constexpr std::uint32_t kAggregatedDepth = 32;
constexpr std::uint64_t kAggregatedEntryBudget = 250000;

ravirov::ScanReport scan_for_plan(const ravirov::CleanupRule& rule, std::uint64_t count) {
    return rule.aggregate
               ? ravirov::scan_rule_aggregated(rule, count, kAggregatedDepth, kAggregatedEntryBudget)
               : ravirov::scan_rule(rule, count, kPlanDepth);
}

}  // namespace

Checked<CleanupPlanPage> fresh_cleanup_plan_window(const ravirov::CleanupRule& rule, std::uint64_t limit,
                                                   std::uint64_t offset) {
    if (ravirov::is_large_file_rule(rule.id)) {
        if (offset != 0) return ErrorAnswer{"invalid_offset", "Large-file plans do not support pagination"};
        return fresh_cleanup_plan_with_truncation(rule, limit);
    }
    // A sum that wrapped around would put the window's end before its start.
    const std::uint64_t window_end = ravirov::saturating_add(limit, offset);
    // The extra entry only shows whether more follow: limit 50 with offset 100 asks for 151, and
    // has_more needs more than 150 files.
    auto report = scan_for_plan(rule, ravirov::saturating_add(window_end, 1));
    auto& files = report.files;
    const bool has_more = files.size() > window_end;
    // Both ends are clamped to the list, so an offset past the last entry gives an empty page, not
    // an invalid iterator.
    const auto first = static_cast<std::size_t>(std::min<std::uint64_t>(offset, files.size()));
    const auto last = static_cast<std::size_t>(std::min<std::uint64_t>(window_end, files.size()));
    // The tail goes first: erasing the front would shift the entries that last counts.
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(last), files.end());
    files.erase(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(first));

    CleanupPlanPage page;
    page.plan = ravirov::build_cleanup_plan(rule, std::move(files), limit);
    page.has_more = has_more;
    page.truncated = has_more || report.truncated;
    page.skipped = report.skipped;
    return page;
}

CleanupPlanPage fresh_cleanup_plan_with_truncation(const ravirov::CleanupRule& rule, std::uint64_t limit) {
    ravirov::ScanReport report;
    if (ravirov::is_large_file_rule(rule.id)) {
        report = ravirov::scan_large_files(rule, ravirov::kLargeFileMinimumSize, ravirov::kLargeFileKeepCount,
                                           ravirov::kLargeFileMaxDepth, ravirov::kLargeFileEntryBudget);
        // The largest files are chosen; the plan then puts them in path order.
        ravirov::keep_largest_files(report.files, limit);
    } else {
        report = scan_for_plan(rule, limit);
    }
    CleanupPlanPage page;
    page.plan = ravirov::build_cleanup_plan(rule, std::move(report.files), limit);
    page.truncated = report.truncated;
    page.skipped = report.skipped;
    return page;
}

}  // namespace bridge
