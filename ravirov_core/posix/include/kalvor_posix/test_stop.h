#pragma once

#include <string_view>

namespace posix {

// Test builds only: when KALVOR_TEST_STOP_AT names this point, the process
// stops itself (SIGSTOP) here, so a test can kill it between two steps and
// look at what a crash at that moment leaves. Does nothing in other builds.
void stop_here_for_test(std::string_view point);

}  // namespace posix
