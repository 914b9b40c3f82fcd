#pragma once

#include <string_view>
#include <vector>

#include "command_allowlist.h"

namespace helper {

// The dry-run plan of one command: what an execution would do.
struct ActionPlan {
    std::string_view title;
    std::vector<std::string_view> steps;
    bool changes_system = false;
    std::string_view recovery;
};

// The fixed answer to an allow-listed command, the same for every value of its fields.
struct PlanEntry {
    std::string_view action_id;
    ActionPlan plan;
};

const PlanEntry& plan_entry(HelperCommand command);

}  // namespace helper
