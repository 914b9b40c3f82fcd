#pragma once

#include <array>
#include <string_view>

namespace substitutes {

using ToolMain = int (*)(int argc, char** argv);

struct Tool {
    std::string_view name;
    ToolMain run;
};

int diskutil_main(int argc, char** argv);
int smartctl_main(int argc, char** argv);

// One entry per stand-in; each is also listed in KALVOR_SUBSTITUTE_TOOLS.
inline constexpr std::array<Tool, 2> kTools = {{
    {"diskutil", diskutil_main},
    {"smartctl", smartctl_main},
}};

}  // namespace substitutes
