#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// One line of the process list.
struct BrowserProcess {
    std::uint32_t pid = 0;
    std::string command;  // executable path and arguments, trimmed
};

// A supported browser that runs, with the number of its main processes.
struct BrowserBusyItem {
    std::string_view id;
    std::string_view name;
    std::uint64_t process_count = 0;
};

// The processes of a process tool's output ("PID COMMAND" lines); lines
// without a number first are left out.
std::vector<BrowserProcess> parse_browser_processes(std::string_view output);

// The browser (id and display name) whose main process a command line is, or nothing.
std::optional<BrowserBusyItem> browser_identity(std::string_view command);

}  // namespace bridge
