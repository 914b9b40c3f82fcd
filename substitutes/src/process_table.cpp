/*
 * Reads process owners and command lines from the /proc folders. own_processes walks the numbered
 * folders, keeps those of the current user and drops any without arguments, while
 * command_arguments gives such a process its bracketed short name instead.
 */
#include "process_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "linux_source.h"

namespace substitutes {
namespace fs = std::filesystem;

bool is_own_process(const fs::path& folder) {
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && status.st_uid == ::getuid();
}

namespace {

// The arguments separated by spaces; nothing for a process that has none.
std::optional<std::string> command_line(const fs::path& folder) {
    // The kernel ends each argument with a NUL. Trailing ones go first so they do not become
    // spaces: "vim\0a.txt\0" gives "vim a.txt".
    auto arguments = read_source(folder / "cmdline").value_or("");
    while (!arguments.empty() && arguments.back() == '\0') arguments.pop_back();
    if (arguments.empty()) return std::nullopt;
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    return arguments;
}

}  // namespace

std::string command_arguments(const fs::path& folder, const std::string& short_name) {
    return command_line(folder).value_or("[" + short_name + "]");
}

std::vector<OwnProcess> own_processes() {
    std::vector<OwnProcess> processes;
    std::error_code error;
    for (fs::directory_iterator it(source_path("/proc"), error), end; !error && it != end;
         it.increment(error)) {
        const auto pid = parse_decimal(it->path().filename().string());
        // The owner is checked before the command line is read, which spares that read for other
        // users' processes.
        if (!pid || !is_own_process(it->path())) continue;
        // Processes without a command line (kernel threads, ended ones) are no application.
        if (auto arguments = command_line(it->path())) {
            processes.push_back({static_cast<unsigned long>(*pid), std::move(*arguments)});
        }
    }
    return processes;
}

}  // namespace substitutes
