#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "plans/system_tool_plans.h"

namespace bridge {

// The answer of "system-tool-plan": the plan of the tool as asked for, and
// that nothing was run to make it.
nlohmann::ordered_json system_tool_plan_answer(std::string_view command, const SystemToolPlan& plan);

}  // namespace bridge
