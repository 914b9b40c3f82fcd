#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

// A program by absolute path and its argument list; never run through a shell.
struct PreparedCommand {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    // "NAME=value" entries set on top of the inherited environment.
    std::vector<std::string> environment = {};
};

// What a run kept: the raw wait status and the two streams (at most 128 KiB
// of each for a timed run).
struct CommandOutput {
    int wait_status = 0;
    std::string out;
    std::string err;
};

// The report of one allow-listed maintenance tool, shown to the user as it is.
struct SystemToolResponse {
    std::string command;
    std::string title;
    std::string output;
    std::int32_t exit_code = -1;
    bool success = false;
};

// Standard output as text when the tool started and exited with 0; nothing otherwise.
std::optional<std::string> command_text(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments);

// Runs a maintenance tool and reports its combined output and exit code; the
// only error is "command_start_failed:" with the reason the tool did not start.
std::variant<SystemToolResponse, std::string> run_read_only_command(
    const std::string& command, const std::string& title, const std::filesystem::path& program,
    const std::vector<std::string>& arguments);

// Runs a tool to its end with no time limit, keeping both streams whole,
// whatever its exit status. Nothing only when it could not be started or waited for.
std::optional<CommandOutput> command_output(const PreparedCommand& command);

// The same, or the errno that kept the tool from starting.
std::variant<CommandOutput, int> command_outcome(const PreparedCommand& command);

// Runs a tool to its end with no time limit and all three streams on
// /dev/null. The wait status; nothing when it could not be started or waited for.
std::optional<int> command_status(const PreparedCommand& command);

// Runs a tool that may hang: at the deadline its process group is killed and
// reaped. Nothing only when the tool could not be started or waited for.
std::optional<CommandOutput> timed_command_output(const PreparedCommand& command,
                                                  std::uint64_t limit_seconds);

// Runs a tool whose output nobody reads, with all three streams on /dev/null,
// under the same deadline. A program it leaves running (a window it opened)
// holds nothing of the bridge's and does not delay the answer. The wait
// status; nothing when the tool could not be started or waited for.
std::optional<int> timed_command_status(const PreparedCommand& command, std::uint64_t limit_seconds);

// The report text of a maintenance tool: output, then error output, cut on a
// character boundary at 64 KiB with the shortening marker, trimmed.
std::string combined_tool_report(const std::string& out, const std::string& err);

}  // namespace bridge
