#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "applications/cache_profiles.h"
#include "applications/installed_application.h"
#include "applications/tool_runs.h"
#include "frame/answer.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/plan_execution.h"

namespace bridge {

// A cache plan of one application under its verified profile.
struct ApplicationCleanupSnapshot {
    InstalledApplicationRecord application;
    const ApplicationCacheProfile* profile = nullptr;
    ravirov::CleanupRule rule;
    ravirov::CleanupPlan plan;
};

// The plan of the application with this id: its profile's rule scanned by the
// engine, at most `limit` items. Refused for an application without a profile
// or without a home folder (USERPROFILE, else HOME), besides the errors of
// find_application.
Checked<ApplicationCleanupSnapshot> application_cleanup_plan(std::string_view application_id,
                                                             std::uint64_t limit, ToolRuns& tools);

// A confirmed cache cleanup as the request states it.
struct ApplicationCleanupOrder {
    std::string application_id;
    std::string digest;
    std::vector<std::string> item_ids;  // none: the whole plan
    std::uint64_t limit = 100;
};

struct ApplicationCleanupOutcome {
    std::string application_id;
    std::string profile_id;
    std::string digest;
    ravirov::CleanupExecutionSummary summary;
};

// Rebuilds the plan, checks the digest, refuses while the application runs,
// narrows the plan to the selection and moves its items to the Trash.
Checked<ApplicationCleanupOutcome> execute_application_cleanup(const ApplicationCleanupOrder& order,
                                                               ToolRuns& tools);

}  // namespace bridge
