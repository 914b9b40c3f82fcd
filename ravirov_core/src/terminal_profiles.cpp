/*
 * Finds what can be cleaned in a set of Windows profiles, summarizes it per profile, and runs the
 * cleanup. A snapshot scans each profile under its own limits, then merges the files found into
 * one inventory rule and plan. The digest over the summaries identifies the list a caller has
 * seen; execute_terminal_profile_cleanup takes a fresh snapshot and compares that digest before it
 * reads the caller's indices. Only then is the plan, narrowed to the chosen profiles if indices
 * were given, passed on for removal.
 */
#include "ravirov_core/terminal_profiles.h"

#include <limits>
#include <string_view>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/rule_scan.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/terminal_profile_roots.h"
#include "ravirov_core/utf8_text.h"

namespace ravirov {
namespace fs = std::filesystem;
namespace {

// Limits for one profile, not for the whole set. The first bounds both the scan and the plan built
// from it.
constexpr std::uint64_t kProfileScanLimit = 5000;
constexpr std::uint32_t kProfileScanDepth = 32;
constexpr std::uint64_t kProfileEntryBudget = 250000;
constexpr std::string_view kSummaryRuleId = "terminal_profile_summary";

// Both the per-profile rules and the merged inventory rule are made here, so they differ only in
// id, label and roots.
CleanupRule terminal_rule(std::string id, std::string label, PathList roots) {
    CleanupRule rule;
    rule.id = std::move(id);
    rule.kind = RuleKind::terminal_profiles;
    rule.label = std::move(label);
    rule.roots = std::move(roots);
    rule.patterns = {"**/*"};
    rule.requires_elevation = true;
    rule.aggregate = true;
    rule.risk = 1;
    return rule;
}

// Roots in the Windows comparison form. The scan reports resolved paths, so a
// root is compared in its resolved form when it has one.
std::vector<std::string> normalized_roots(const PathList& roots) {
    std::vector<std::string> texts;
    texts.reserve(roots.size());
    // A root that cannot be resolved is compared as written instead of being dropped, which keeps
    // one text per root.
    for (const auto& root : roots)
        texts.push_back(windows_normalized_path(canonical_path(root).value_or(root)));
    return texts;
}

bool within_any(std::string_view text, const std::vector<std::string>& roots) {
    for (const auto& root : roots) {
        if (windows_normalized_is_within(text, root)) return true;
    }
    return false;
}

// Clamps at zero instead of wrapping around, as 5 minus 8 would in unsigned arithmetic.
std::uint64_t saturating_subtract(std::uint64_t from, std::uint64_t amount) {
    return amount > from ? 0 : from - amount;
}

// How much of a profile's scan lies in its temp folder, its browser caches and its 1C caches;
// the rest of the plan's total is "other". Entries the plan dropped still count in their share.
void measure_shares(TerminalProfileSummary& summary, const std::vector<ScannedFile>& entries,
                    std::uint64_t plan_total) {
    const auto& profile = summary.path;
    const auto temp = normalized_roots({profile / "AppData/Local/Temp"});
    const auto browser = normalized_roots(windows_terminal_browser_cache_roots(profile));
    const auto onec = normalized_roots(windows_onec_client_cache_roots(profile));
    for (const auto& entry : entries) {
        // Normalized once per entry, then tested against the three groups independently; an entry
        // that lies in two groups counts in both.
        const auto text = windows_normalized_path(entry.path);
        if (within_any(text, temp)) summary.temp_bytes = saturating_add(summary.temp_bytes, entry.size);
        if (within_any(text, browser))
            summary.browser_bytes = saturating_add(summary.browser_bytes, entry.size);
        if (within_any(text, onec)) summary.onec_bytes = saturating_add(summary.onec_bytes, entry.size);
    }
    // The shares can exceed the plan's total, so each step clamps: a total of 100 with 60 in temp
    // and 50 in browsers leaves 40, then 0.
    summary.other_bytes = saturating_subtract(plan_total, summary.temp_bytes);
    summary.other_bytes = saturating_subtract(summary.other_bytes, summary.browser_bytes);
    summary.other_bytes = saturating_subtract(summary.other_bytes, summary.onec_bytes);
}

TerminalProfileSummary profile_summary(const fs::path& profile, const std::vector<ScannedFile>& entries,
                                       std::uint64_t plan_total) {
    TerminalProfileSummary summary;
    // The measured size is not passed into the id, so growing or shrinking caches alone do not
    // alter the inventory digest, which is computed from these ids.
    summary.id = cleanup_item_id(kSummaryRuleId, profile, 0, true);
    summary.path = profile;
    summary.size_bytes = plan_total;
    // filename() returns a temporary, so the string is copied. It is empty for a path ending in a
    // slash, and the full path is shown then.
    const auto name = profile.filename().native();
    summary.display_name = utf8_lossy(name.empty() ? profile.native() : name) + " — временные файлы и кэши";
    // Has to run before display_path is put together, which prints the four shares set here.
    measure_shares(summary, entries, plan_total);
    summary.display_path = "Temp: " + format_bytes(summary.temp_bytes) +
                           " · кэш браузеров: " + format_bytes(summary.browser_bytes) +
                           " · кэш 1С: " + format_bytes(summary.onec_bytes) +
                           " · другие безопасные кэши: " + format_bytes(summary.other_bytes) +
                           " · профиль не удаляется";
    return summary;
}

}  // namespace

PathList terminal_profile_set() { return {}; }

TerminalProfileCleanupSnapshot terminal_profile_cleanup_snapshot(PathList profile_set,
                                                                 const std::optional<PathList>& selection) {
    // A profile listed twice is scanned once, and the order of the summaries, which the digest and
    // the indices depend on, does not follow the order of the input.
    sort_unique_paths(profile_set);
    TerminalProfileCleanupSnapshot snapshot;
    PathList inventory_roots;
    std::vector<ScannedFile> inventory_entries;
    for (const auto& profile : profile_set) {
        // No selection means every profile; a selection that is present but empty means none.
        if (selection && !contains_path(*selection, profile)) continue;
        auto roots = windows_terminal_profile_cleanup_roots(profile);
        const auto rule = terminal_rule("terminal_profiles_windows", "Терминальные профили Windows", roots);
        auto scan = scan_rule_aggregated(rule, kProfileScanLimit, kProfileScanDepth, kProfileEntryBudget);
        // Counted before the empty-plan test, so skipped entries and truncation are reported even
        // for a profile that gets no summary.
        snapshot.skipped = saturating_add(snapshot.skipped, scan.skipped);
        snapshot.truncated = snapshot.truncated || scan.truncated;
        const auto plan = build_cleanup_plan(rule, scan.files, kProfileScanLimit);
        // Such a profile takes up no index in the summaries, and its roots stay out of the
        // inventory.
        if (plan.items.empty()) continue;
        // The summary measures scan.files, so it must be made before the entries are moved away
        // below.
        snapshot.summaries.push_back(profile_summary(profile, scan.files, plan.total_bytes));
        inventory_roots.insert(inventory_roots.end(), roots.begin(), roots.end());
        inventory_entries.insert(inventory_entries.end(), std::make_move_iterator(scan.files.begin()),
                                 std::make_move_iterator(scan.files.end()));
    }
    sort_unique_paths(inventory_roots);
    snapshot.rule = terminal_rule(kTerminalProfileInventoryRuleId, "Очистка терминальных профилей Windows",
                                  std::move(inventory_roots));
    // The entries were already limited profile by profile; the maximum here keeps the merged plan
    // from being cut a second time.
    snapshot.plan = build_cleanup_plan(snapshot.rule, std::move(inventory_entries),
                                       std::numeric_limits<std::uint64_t>::max());
    snapshot.digest = terminal_profile_inventory_digest(snapshot.summaries);
    return snapshot;
}

// Depends on the ids and their order. The zero byte after each id keeps lists apart that would
// otherwise join to the same bytes, such as "ab", "c" and "a", "bc".
std::string terminal_profile_inventory_digest(const std::vector<TerminalProfileSummary>& summaries) {
    using namespace std::string_view_literals;
    Sha256 digest;
    // The sv suffix keeps the embedded zero byte in the length; a plain C string would end before
    // it.
    digest.update("kalvor-terminal-profile-inventory-v1\0"sv);
    for (const auto& summary : summaries) {
        digest.update(summary.id);
        digest.update("\0"sv);
    }
    return digest.hex_digest();
}

std::variant<TerminalProfileCleanupRun, TerminalProfileCleanupError> execute_terminal_profile_cleanup(
    const PathList& profile_set, std::string_view digest,
    const std::optional<std::vector<std::uint64_t>>& indices, ItemRemover remover) {
    // Taken without a selection even when indices are given, because both the digest and the
    // indices refer to the full list.
    auto snapshot = terminal_profile_cleanup_snapshot(profile_set, std::nullopt);
    if (digest != snapshot.digest) return TerminalProfileCleanupError::inventory_changed;
    if (indices) {
        PathList selected;
        // A repeated index does no harm, since the selection is only asked whether it contains a
        // path. An empty list selects nothing and ends in nothing_to_clean.
        for (auto index : *indices) {
            if (index >= snapshot.summaries.size()) return TerminalProfileCleanupError::profile_index_beyond;
            selected.push_back(snapshot.summaries[index].path);
        }
        // Scans the chosen profiles again, so the plan reflects the disk at this point. Its digest
        // covers fewer summaries and is not compared with the caller's.
        snapshot = terminal_profile_cleanup_snapshot(profile_set, selected);
    }
    if (snapshot.plan.items.empty()) return TerminalProfileCleanupError::nothing_to_clean;
    if (remover == nullptr) return TerminalProfileCleanupError::invalid_destination;
    auto outcome = execute_cleanup_plan(snapshot.rule, snapshot.plan, snapshot.plan.digest, remover);
    if (auto* error = std::get_if<CleanupPlanError>(&outcome)) {
        // Every error has to return from this switch: if a new value fell through, std::get below
        // would throw std::bad_variant_access.
        switch (*error) {
            case CleanupPlanError::rule_mismatch:
                return TerminalProfileCleanupError::rule_mismatch;
            case CleanupPlanError::invalid_digest:
                return TerminalProfileCleanupError::invalid_digest;
            case CleanupPlanError::plan_changed:
                return TerminalProfileCleanupError::plan_changed;
        }
    }
    return TerminalProfileCleanupRun{snapshot.plan.rule_id, snapshot.plan.digest,
                                     std::move(std::get<CleanupExecutionSummary>(outcome))};
}

}  // namespace ravirov
