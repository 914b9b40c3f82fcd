#pragma once

#include <array>
#include <cstdio>
#include <string_view>

namespace substitutes {

// A stand-in: the tool's arguments (argv[0] its name), where it writes its
// output and its error text; the tool's exit status.
using ToolMain = int (*)(int argc, char** argv, std::FILE* out, std::FILE* err);

struct Tool {
    std::string_view name;
    ToolMain run;
    // False for a stand-in that becomes another program (exec) and so needs a process of its own.
    bool runs_in_process;
};

int df_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int diskutil_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int ditto_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int kill_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int lipo_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int mount_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int netstat_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int open_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int osascript_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int pmset_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int ps_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int route_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int smartctl_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int sysctl_main(int argc, char** argv, std::FILE* out, std::FILE* err);
int vm_stat_main(int argc, char** argv, std::FILE* out, std::FILE* err);

// One entry per stand-in; each is also listed in KALVOR_SUBSTITUTE_TOOLS.
inline constexpr std::array<Tool, 15> kTools = {{
    {"df", df_main, true},
    {"diskutil", diskutil_main, true},
    {"ditto", ditto_main, true},
    {"kill", kill_main, true},
    {"lipo", lipo_main, true},
    {"mount", mount_main, true},
    {"netstat", netstat_main, true},
    {"open", open_main, false},
    {"osascript", osascript_main, true},
    {"pmset", pmset_main, true},
    {"ps", ps_main, true},
    {"route", route_main, true},
    {"smartctl", smartctl_main, false},
    {"sysctl", sysctl_main, true},
    {"vm_stat", vm_stat_main, true},
}};

}  // namespace substitutes
