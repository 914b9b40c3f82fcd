#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frame/answer.h"
#include "frame/arguments.h"

namespace bridge {

// Where a streaming command puts each progress line, in order, before it
// returns its answer.
using ProgressSink = std::function<void(const Answer&)>;

// One recognised command: its word, the whole argument list, the request
// limit and the sink of its progress lines.
struct Request {
    std::string_view word;
    const Arguments& args;
    std::uint64_t limit;
    const ProgressSink& progress;
};

// The value of a required option, or the error answer with the arm's own code.
Checked<std::string> required_option(const std::optional<std::string>& value, std::string_view code,
                                     std::string_view message);

// --enabled as a flag, or the error answer "invalid_enabled".
Checked<bool> required_enabled(const Arguments& args);

}  // namespace bridge
