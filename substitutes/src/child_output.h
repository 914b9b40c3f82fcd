#pragma once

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
// standard error discarded) to its end; nothing when it could not be started.
std::optional<ChildRun> child_run(const std::string& program, const std::vector<std::string>& arguments);

// Standard output of a program run by absolute path (no shell, standard input
// from /dev/null, standard error discarded), when it exits with 0.
std::optional<std::string> child_output(const std::string& program,
                                        const std::vector<std::string>& arguments);

}  // namespace substitutes
