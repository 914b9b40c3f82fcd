/*
 * Runs external tools through one shared path: run and run_timed differ only in the runner they
 * pass to remembering, which keeps the set of programs that gave no output.
 */
#include "applications/tool_runs.h"

#include <sys/wait.h>

namespace bridge {

template <typename Runner>
std::optional<CommandOutput> ToolRuns::remembering(const PreparedCommand& command, Runner runner) {
    // The empty path is how an absent tool resolves: nothing to try.
    if (command.program.empty() || cannot_start_.contains(command.program)) return std::nullopt;
    auto output = runner(command);
    // Only a missing output marks the program; one that ran and exited with an error stays usable
    // for the next bundle.
    if (!output) cannot_start_.insert(command.program);
    return output;
}

std::optional<CommandOutput> ToolRuns::run(const PreparedCommand& command) {
    return remembering(command, [](const PreparedCommand& c) { return command_output(c); });
}

std::optional<CommandOutput> ToolRuns::run_timed(const PreparedCommand& command,
                                                 std::uint64_t limit_seconds) {
    return remembering(command,
                       [&](const PreparedCommand& c) { return timed_command_output(c, limit_seconds); });
}

std::optional<int> exit_status(const std::optional<CommandOutput>& output) {
    // WEXITSTATUS has a meaning only when WIFEXITED holds.
    if (!output || !WIFEXITED(output->wait_status)) return std::nullopt;
    return WEXITSTATUS(output->wait_status);
}

}  // namespace bridge
