/*
 * Plans and runs the cache cleanup of one application. Planning finds the application, picks its
 * cache profile, builds the profile's rule with the home folder and scans it. Execution does not
 * reuse the earlier scan: it plans afresh with the order's limit, compares digests, checks that
 * the application is not busy, narrows the plan to the chosen items and only then hands it to the
 * engine with move_to_trash_at. A check that fails before that hand-over ends the run with an
 * error answer.
 */
#include "applications/application_cleanup.h"

#include <set>
#include <unordered_set>

#include "applications/application_id.h"
#include "applications/busy_processes.h"
#include "applications/installed_applications.h"
#include "kalvor_posix/home_folder.h"
#include "plans/plan_pages.h"
#include "platform/trash_mover.h"
#include "ravirov_core/cleanup_selection.h"
#include "ravirov_core/saturating.h"

namespace bridge {
namespace {

const ErrorAnswer kNotSupported{"application_cleanup_not_supported",
                                "No verified cleanup profile exists for this application"};

// Rejects repeats as well as malformed ids: for [a, a] the set has 1 element against 2 in the
// list. selected_plan later compares the number of kept items with the length of this list, which
// needs distinct ids.
bool has_distinct_digest_forms(const std::vector<std::string>& ids) {
    const std::set<std::string> distinct(ids.begin(), ids.end());
    return distinct.size() == ids.size() && std::all_of(ids.begin(), ids.end(), is_application_id_form);
}

// The plan narrowed to the selected items; its digest stays the confirmed one.
Checked<ravirov::CleanupPlan> selected_plan(ravirov::CleanupPlan plan, const std::vector<std::string>& ids) {
    if (ids.empty()) return plan;
    if (!has_distinct_digest_forms(ids)) {
        return ErrorAnswer{"invalid_selection", "The selected cache item identifiers are invalid"};
    }
    auto kept = ravirov::retain_selected_plan_items(
        std::move(plan.items), std::unordered_set<std::string>(ids.begin(), ids.end()), plan.rule_id);
    // Fewer kept items than ids means that a selected item is not in the fresh plan; the whole
    // order is refused instead of cleaning the remainder.
    if (!kept || kept->size() != ids.size()) {
        return ErrorAnswer{"application_cleanup_selection_changed",
                           "The selected cache files changed; scan and confirm again"};
    }
    plan.items = std::move(*kept);
    // The old total covered the unselected items too, so it is rebuilt from the kept ones; the
    // addition saturates instead of wrapping.
    plan.total_bytes = 0;
    for (const auto& item : plan.items)
        plan.total_bytes = ravirov::saturating_add(plan.total_bytes, item.size);
    return plan;
}

ErrorAnswer refused_execution(ravirov::CleanupPlanError error) {
    switch (error) {
        case ravirov::CleanupPlanError::rule_mismatch:
            return {"rule_mismatch", "The plan does not match the application profile"};
        case ravirov::CleanupPlanError::invalid_digest:
            return {"invalid_digest", "The cleanup plan digest is malformed"};
        case ravirov::CleanupPlanError::plan_changed:
            // Leaves the switch for the answer below, which thus also covers a value outside the
            // enumerators.
            break;
    }
    return {"application_cleanup_plan_changed", "The cache files changed; scan and confirm again"};
}

}  // namespace

Checked<ApplicationCleanupSnapshot> application_cleanup_plan(std::string_view application_id,
                                                             std::uint64_t limit, ToolRuns& tools) {
    auto application = find_application(application_id, tools);
    if (!application) return application.error();
    const auto* profile = cache_profile_for(application->name, application->publisher);
    const auto home = posix::home_folder();
    if (profile == nullptr || !home) return kNotSupported;
    ApplicationCleanupSnapshot snapshot;
    snapshot.rule = cache_profile_rule(*profile, application->id, *home);
    snapshot.plan = fresh_cleanup_plan_with_truncation(snapshot.rule, limit).plan;
    snapshot.profile = profile;
    // Moved last, because the rule above still reads the application's id.
    snapshot.application = std::move(*application);
    return snapshot;
}

Checked<ApplicationCleanupOutcome> execute_application_cleanup(const ApplicationCleanupOrder& order,
                                                               ToolRuns& tools) {
    if (!is_application_id_form(order.digest)) {
        return ErrorAnswer{"invalid_digest", "The cleanup plan digest is malformed"};
    }
    auto snapshot = application_cleanup_plan(order.application_id, order.limit, tools);
    if (!snapshot) return snapshot.error();
    if (snapshot->plan.digest != order.digest) {
        return ErrorAnswer{"application_cleanup_plan_changed",
                           "The application cache changed; scan and confirm the new plan"};
    }
    if (!application_busy_objects(snapshot->application).empty()) {
        return ErrorAnswer{"application_busy", "Close the application before cleaning its cache or logs"};
    }
    // Only the plan is moved out; the snapshot's rule, application and profile are still read
    // below.
    const auto plan = selected_plan(std::move(snapshot->plan), order.item_ids);
    if (!plan) return plan.error();
    auto outcome = ravirov::execute_cleanup_plan(snapshot->rule, *plan, order.digest, move_to_trash_at);
    if (auto* error = std::get_if<ravirov::CleanupPlanError>(&outcome)) return refused_execution(*error);
    return ApplicationCleanupOutcome{snapshot->application.id, std::string(snapshot->profile->id),
                                     order.digest,
                                     std::get<ravirov::CleanupExecutionSummary>(std::move(outcome))};
}

}  // namespace bridge
