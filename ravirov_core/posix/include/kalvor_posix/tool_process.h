#pragma once

#include <sys/types.h>

namespace posix {

// Where a started tool's standard output and standard error go: a descriptor
// the caller reads (its write end), or /dev/null for -1.
struct ToolStreams {
    int out = -1;
    int err = -1;
};

// A started tool's process id, or the errno that kept it from starting.
struct StartedTool {
    pid_t pid = -1;
    int error = 0;
};

// Starts PROGRAM (an absolute path, never through a shell) with ARGV and ENVP,
// both ending in a null pointer and prepared by the caller, so that nothing is
// allocated between fork and exec. The tool leads a process group of its own
// (a deadline or a stop ends all it started) and reads standard input from
// /dev/null. It is killed when the thread that started it ends (on Linux), so
// a runner killed outright takes it along; and until reap_tool() has collected
// it, its group is listed for kill_tool_groups().
StartedTool start_tool(const char* program, char* const argv[], char* const envp[], ToolStreams streams);

// waitpid() for a tool start_tool() started; once the tool is collected, its
// group is no longer listed.
pid_t reap_tool(pid_t pid, int* wait_status, int options);

// Kills the process group of every listed tool, and with it whatever the tool
// started. Async-signal-safe: made for a handler that ends the process.
void kill_tool_groups();

}  // namespace posix
