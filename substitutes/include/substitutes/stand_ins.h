#pragma once

#include <optional>
#include <string>
#include <vector>

namespace substitutes {

// What one stand-in run wrote and how it ended, as its program would have.
struct StandInRun {
    int exit_status = 0;
    std::string out;
    std::string err;
};

// Runs the stand-in that `program` names by its last component in this process,
// with `program` as its own name and these arguments, as the multi-call program
// started under that path would. Nothing when there is no such stand-in or it
// needs a process of its own.
std::optional<StandInRun> run_in_process(const std::string& program,
                                         const std::vector<std::string>& arguments);

}  // namespace substitutes
