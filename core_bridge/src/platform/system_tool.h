#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/command_runner.h"

namespace bridge {

// Runs one of the five read-only maintenance checks named by its exact
// identifier. Errors: "command_not_allowlisted", "home_missing",
// "smart_serialization_failed", "command_start_failed:" with the reason.
std::variant<SystemToolResponse, std::string> run_system_tool(std::string_view identifier);

}  // namespace bridge
