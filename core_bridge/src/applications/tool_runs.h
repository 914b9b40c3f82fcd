#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/command_runner.h"

namespace bridge {

// The external tools of one request. A program that could not be started is
// not tried again within the request: several macOS tools are absent on this
// machine, and a per-bundle tool would otherwise cost a process start per bundle.
class ToolRuns {
  public:
    // Runs the tool to its end, both streams kept; nothing when it could not start.
    std::optional<CommandOutput> run(const PreparedCommand& command);

    // The same under a time limit, after which the tool is killed (and counts as failed).
    std::optional<CommandOutput> run_timed(const PreparedCommand& command, std::uint64_t limit_seconds);

  private:
    template <typename Runner>
    std::optional<CommandOutput> remembering(const PreparedCommand& command, Runner runner);

    std::set<std::filesystem::path> cannot_start_;
};

// The exit status of a tool that ran and exited; nothing when it did not start
// or ended by a signal.
std::optional<int> exit_status(const std::optional<CommandOutput>& output);

}  // namespace bridge
