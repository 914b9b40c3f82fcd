#pragma once

#include "commands/request.h"
#include "frame/answer.h"
#include "frame/arguments.h"

namespace bridge {

// Recognises the command word, computes the request limit from the word's row
// and runs its handler. Nothing is written: progress lines go to `progress`,
// and the answer is returned. Tests call this to run a command in process.
Answer answer_command(const Arguments& args, const ProgressSink& progress);

// The program: answers the request, writing every progress line and then the
// answer on standard output. Returns the exit status: 2 after an error answer,
// 0 otherwise.
int dispatch(const Arguments& args);

}  // namespace bridge
