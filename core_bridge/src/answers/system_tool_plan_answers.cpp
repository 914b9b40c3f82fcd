/*
 * Wraps a tool's plan in a reply that marks it as a dry run. The status and code are constants, so
 * they do not depend on the plan's content; `requires_elevation` sits beside the `plan` object,
 * not in it.
 */
#include "answers/system_tool_plan_answers.h"

#include <nlohmann/json.hpp>

#include "frame/answer.h"

namespace bridge {
namespace {

nlohmann::ordered_json plan_definition(const SystemToolPlan& plan) {
    nlohmann::ordered_json definition;
    definition["title"] = plan.title;
    definition["steps"] = nlohmann::ordered_json::array();
    // Steps keep the plan's order, and a plan without steps gives `[]`.
    for (const auto step : plan.steps) definition["steps"].push_back(step);
    definition["changes_system"] = plan.changes_system;
    definition["recovery"] = plan.recovery;
    return definition;
}

}  // namespace

nlohmann::ordered_json system_tool_plan_answer(std::string_view command, const SystemToolPlan& plan) {
    auto answer = envelope("validated", "allowlisted_core");
    answer["code"] = "dry_run_only";
    answer["command"] = command;
    answer["requires_elevation"] = plan.requires_elevation;
    answer["plan"] = plan_definition(plan);
    return answer;
}

}  // namespace bridge
