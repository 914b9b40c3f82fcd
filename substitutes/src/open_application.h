#pragma once

#include <cstdio>
#include <string_view>

namespace substitutes {

// open -a NAME: starts the Linux program that stands for the application,
// found on PATH, detached from the caller with its streams on /dev/null.
// 0 once the program runs; 1, as for an unknown application, when there is no
// such program or it could not be started.
int open_application(std::string_view application, std::FILE* err);

}  // namespace substitutes
