#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace substitutes {

// True when the process folder (/proc/PID) belongs to the user running the stand-in.
bool is_own_process(const std::filesystem::path& folder);

// The command line as `ps -o args` shows it: the arguments separated by
// spaces; for kernel threads, which have none, the short name in brackets.
std::string command_arguments(const std::filesystem::path& folder, const std::string& short_name);

// One of the user's processes with its command line.
struct OwnProcess {
    unsigned long pid = 0;
    std::string arguments;
};

// The user's processes below the process source, in no particular order.
std::vector<OwnProcess> own_processes();

}  // namespace substitutes
