/*
 * Carries a request from its arguments to the exit status: the word selects a row, the row decides
 * how the limit is read, and the final answer is written after any progress lines.
 */
#include "frame/dispatch.h"

#include "frame/answer_writer.h"
#include "frame/command_table.h"

namespace bridge {

Answer answer_command(const Arguments& args, const ProgressSink& progress) {
    // Emptiness is tested first because args[0] would not exist.
    const Command* command = args.empty() ? nullptr : find_command(args[0]);
    if (command == nullptr) return ErrorAnswer{"unsupported_command", usage_text()};
    const auto limit = command->answered_before_limit ? 0 : request_limit(args, command->limit_cap);
    return command->handler(Request{command->word, args, limit, progress});
}

int dispatch(const Arguments& args) {
    constexpr int kExitError = 2;
    const ProgressSink progress = [](const Answer& line) { write_answer(line); };
    const Answer answer = answer_command(args, progress);
    write_answer(answer);
    return answer.is_error() ? kExitError : 0;
}

}  // namespace bridge
