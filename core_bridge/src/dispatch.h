#pragma once

#include "frame/arguments.h"

namespace bridge {

// Recognises the command word, computes the request limit and runs the arm.
// Every path writes exactly one answer (or a progress stream and its answer).
void dispatch(const Arguments& args);

}  // namespace bridge
