#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace helper_test {

// What one run of a program printed and how it ended.
struct ProgramRun {
    std::string out;
    std::string err;
    int exit_status = -1;
    bool timed_out = false;
};

// Runs a program with exactly the given environment (nothing inherited). With
// `input`, its standard input receives those bytes and is then closed; without,
// standard input stays open and empty until the program ends, so a program that
// waits for it is killed at the time limit and reported as timed out.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& environment,
                       const std::optional<std::string>& input,
                       std::chrono::milliseconds time_limit = std::chrono::seconds(10));

// The built helper, run with LANG=C.UTF-8 and `environment` added.
ProgramRun run_helper(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment,
                      const std::optional<std::string>& input);

}  // namespace helper_test
