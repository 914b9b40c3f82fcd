#pragma once

#include "frame/answer.h"

namespace bridge {

// The only writer of standard output: the answer's line and a line break, in
// one write call past any stdio buffer, so a reader of a progress stream gets
// every line whole and at once, however long it is.
void write_answer(const Answer& answer);

}  // namespace bridge
