#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/request.h"
#include "frame/answer.h"

namespace bridge {

// The handler of a command word: it reads the request and returns the answer;
// it never writes and never ends the process.
using Handler = Answer (*)(const Request&);

// The largest --limit most commands accept, and the one of the plan commands.
inline constexpr std::uint64_t kLimitCap = 500;
inline constexpr std::uint64_t kPlanLimitCap = 5000;

// Whether the usage text names the word.
enum class Usage { listed, unlisted };

// Every fact of one command word.
struct Command {
    std::string_view word;
    Handler handler;
    std::uint64_t limit_cap = kLimitCap;
    // Answered as soon as the word is recognised: the request limit is not read (it is 0).
    bool answered_before_limit = false;
    Usage usage = Usage::listed;
};

// Every recognised word, in the order the usage text names them.
std::span<const Command> command_table();

// The row of a word; nothing for a word the bridge does not know.
const Command* find_command(std::string_view word);

// The message of the "unsupported_command" answer: the listed words in table order.
std::string usage_text();

}  // namespace bridge
