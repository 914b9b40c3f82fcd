#pragma once

#include <optional>
#include <string>
#include <vector>

namespace substitutes {

// Standard output of a program run by absolute path (no shell, standard input
// from /dev/null, standard error discarded), when it exits with 0.
std::optional<std::string> child_output(const std::string& program,
                                        const std::vector<std::string>& arguments);

}  // namespace substitutes
