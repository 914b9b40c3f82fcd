/*
 * In builds with test hooks, stops the process with SIGSTOP at the point KALVOR_TEST_STOP_AT
 * names; in others does nothing.
 */
#include "kalvor_posix/test_stop.h"

#include <csignal>
#include <cstdlib>

namespace posix {

#ifdef KALVOR_TEST_HOOKS
void stop_here_for_test(std::string_view point) {
    const char* wanted = std::getenv("KALVOR_TEST_STOP_AT");
    if (wanted != nullptr && point == wanted) std::raise(SIGSTOP);
}
#else
void stop_here_for_test(std::string_view) {}
#endif

}  // namespace posix
