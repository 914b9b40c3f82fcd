#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "plans/system_tool_plans.h"
#include "platform/system_tool.h"

namespace bridge {
namespace {

nlohmann::ordered_json plan_definition(const SystemToolPlan& plan) {
    nlohmann::ordered_json definition;
    definition["title"] = plan.title;
    definition["steps"] = nlohmann::ordered_json::array();
    for (const auto step : plan.steps) definition["steps"].push_back(step);
    definition["changes_system"] = plan.changes_system;
    definition["recovery"] = plan.recovery;
    return definition;
}

}  // namespace

Answer arm_system_tool_plan(const Request& request) {
    const auto command = required_option(requested_command(request.args), "missing_command",
                                         "An allowlisted command is required");
    if (!command) return command.error();
    const auto* plan = system_tool_plan(*command);
    if (plan == nullptr) {
        return ErrorAnswer{"system_tool_not_allowlisted", "The requested system tool is not allowlisted"};
    }
    // Planning runs nothing: the answer says so in its code.
    auto answer = envelope("validated", "allowlisted_core");
    answer["code"] = "dry_run_only";
    answer["command"] = *command;
    answer["requires_elevation"] = plan->requires_elevation;
    answer["plan"] = plan_definition(*plan);
    return answer;
}

Answer arm_system_tool(const Request& request) {
    const auto command = required_option(requested_command(request.args), "missing_command",
                                         "An allowlisted command is required");
    if (!command) return command.error();
    auto result = run_system_tool(*command);
    if (auto* code = std::get_if<std::string>(&result)) {
        return ErrorAnswer{*code, "Unable to run the allowlisted system tool"};
    }
    const auto& response = std::get<SystemToolResponse>(result);
    auto answer = envelope(response.success ? "completed" : "failed");
    answer["command"] = response.command;
    answer["title"] = response.title;
    answer["success"] = response.success;
    answer["exit_code"] = response.exit_code;
    answer["output"] = response.output;
    return answer;
}

}  // namespace bridge
