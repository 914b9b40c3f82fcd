#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace substitutes {

// How a program run ended: its wait status and its standard output.
struct ChildRun {
    int wait_status = 0;
    std::string out;
};

// Runs a program by absolute path (no shell, standard input from /dev/null,
// standard error discarded, in a process group of its own) to its end;
// nothing when it could not be started. With a limit, a run still going at
// the deadline has its process group killed and is reaped (the status tells
// SIGKILL).
std::optional<ChildRun> child_run(const std::string& program, const std::vector<std::string>& arguments,
                                  std::optional<std::uint64_t> limit_seconds = std::nullopt);

// Standard output of a program run by absolute path (no shell, standard input
// from /dev/null, standard error discarded), when it exits with 0.
std::optional<std::string> child_output(const std::string& program,
                                        const std::vector<std::string>& arguments);

}  // namespace substitutes
