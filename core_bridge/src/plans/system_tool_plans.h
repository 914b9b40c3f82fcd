#pragma once

#include <span>
#include <string_view>

namespace bridge {

// What running an allow-listed maintenance tool would do, shown before the
// user consents; nothing is run to make it.
struct SystemToolPlan {
    std::string_view title;
    std::span<const std::string_view> steps;
    bool changes_system = false;
    std::string_view recovery;
    bool requires_elevation = false;
};

// The plan of a tool by its exact id, or of the restore-point form
// "restore_to_point:" with a point number from 1 to 4294967295 (leading zeros
// allowed); nothing for anything else.
const SystemToolPlan* system_tool_plan(std::string_view command);

}  // namespace bridge
