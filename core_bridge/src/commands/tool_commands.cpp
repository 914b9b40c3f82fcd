/*
 * Shows the plan of a system tool or runs the tool, for a command word taken from the request.
 * Both functions refuse a missing word with the same missing_command error before anything else
 * happens.
 */
#include <nlohmann/json.hpp>

#include "answers/system_answers.h"
#include "answers/system_tool_plan_answers.h"
#include "commands/commands.h"
#include "plans/system_tool_plans.h"
#include "platform/system_tool.h"

namespace bridge {

Answer arm_system_tool_plan(const Request& request) {
    const auto command = required_option(requested_command(request.args), "missing_command",
                                         "An allowlisted command is required");
    if (!command) return command.error();
    const auto* plan = system_tool_plan(*command);
    // A null plan means the word is not in the plan list, so it must be checked before the plan is
    // dereferenced below.
    if (plan == nullptr) {
        return ErrorAnswer{"system_tool_not_allowlisted", "The requested system tool is not allowlisted"};
    }
    return system_tool_plan_answer(*command, *plan);
}

Answer arm_system_tool(const Request& request) {
    const auto command = required_option(requested_command(request.args), "missing_command",
                                         "An allowlisted command is required");
    if (!command) return command.error();
    auto result = run_system_tool(*command);
    // A string in the result is an error code and not the tool's output, which comes as a
    // SystemToolResponse.
    if (auto* code = std::get_if<std::string>(&result)) {
        return ErrorAnswer{*code, "Unable to run the allowlisted system tool"};
    }
    return system_tool_answer(std::get<SystemToolResponse>(result));
}

}  // namespace bridge
