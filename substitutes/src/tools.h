#pragma once

#include <array>
#include <string_view>

namespace substitutes {

using ToolMain = int (*)(int argc, char** argv);

struct Tool {
    std::string_view name;
    ToolMain run;
};

// One entry per stand-in; each is also listed in KALVOR_SUBSTITUTE_TOOLS.
inline constexpr std::array<Tool, 0> kTools = {};

}  // namespace substitutes
