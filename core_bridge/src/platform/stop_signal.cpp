#include "platform/stop_signal.h"

#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "kalvor_posix/tool_process.h"

namespace bridge {
namespace {

// The one way besides main's return and emit_error that the process ends: a
// stop leaves no answer to write, and a tool left behind would run on without
// a limit under PID 1. The handler only kills the tools' groups and exits,
// both async-signal-safe; nothing is written.
void stop_with_tools(int signal) {
    posix::kill_tool_groups();
    ::_exit(128 + signal);
}

}  // namespace

void end_with_tools_when_stopped() {
    struct sigaction action {};
    action.sa_handler = stop_with_tools;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
#ifdef __linux__
    // The parent's death now arrives as SIGTERM, which the handler sees, instead
    // of the SIGKILL the application asks for: until this point no tool runs,
    // so that one loses nothing.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
}

}  // namespace bridge
