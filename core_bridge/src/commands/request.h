#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arguments.h"

namespace bridge {

// One recognised command: its word, the whole argument list and the request limit.
struct Request {
    std::string_view word;
    const Arguments& args;
    std::uint64_t limit;
};

// The value of a required option, or the error answer with the arm's own code.
std::string required_option(const std::optional<std::string>& value, std::string_view code,
                            std::string_view message);

// --enabled as a flag, or the error answer "invalid_enabled".
bool required_enabled(const Arguments& args);

}  // namespace bridge
