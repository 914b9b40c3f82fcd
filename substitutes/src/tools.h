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
int kill_main(int argc, char** argv);
int lipo_main(int argc, char** argv);
int mount_main(int argc, char** argv);
int netstat_main(int argc, char** argv);
int open_main(int argc, char** argv);
int osascript_main(int argc, char** argv);
int pmset_main(int argc, char** argv);
int ps_main(int argc, char** argv);
int route_main(int argc, char** argv);
int smartctl_main(int argc, char** argv);
int sysctl_main(int argc, char** argv);
int vm_stat_main(int argc, char** argv);

// One entry per stand-in; each is also listed in KALVOR_SUBSTITUTE_TOOLS.
inline constexpr std::array<Tool, 13> kTools = {{
    {"diskutil", diskutil_main},
    {"kill", kill_main},
    {"lipo", lipo_main},
    {"mount", mount_main},
    {"netstat", netstat_main},
    {"open", open_main},
    {"osascript", osascript_main},
    {"pmset", pmset_main},
    {"ps", ps_main},
    {"route", route_main},
    {"smartctl", smartctl_main},
    {"sysctl", sysctl_main},
    {"vm_stat", vm_stat_main},
}};

}  // namespace substitutes
