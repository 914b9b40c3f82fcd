#include "kalvor_posix/tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>

namespace posix {
namespace {

// The tools running now, by process id (0: a free slot). Atomics that need no
// lock, so that a signal handler may read them while a runner changes them.
std::array<std::atomic<pid_t>, 1024> listed_tools{};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void list_tool(pid_t pid) {
    for (auto& slot : listed_tools) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, pid)) return;
    }
    // More tools at once than slots: this one still dies with its runner's
    // thread; only what it starts could outlive a stop.
}

void unlist_tool(pid_t pid) {
    for (auto& slot : listed_tools) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

// The child's steps between fork and exec call async-signal-safe functions only.

// Leaves FD open across exec at TARGET (dup2 would keep close-on-exec when
// both are the same descriptor).
bool place(int fd, int target) {
    if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

bool place_null(int target, int flags) {
    const int fd = ::open("/dev/null", flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool placed = place(fd, target);
    if (fd != target) ::close(fd);
    return placed;
}

bool place_stream(int fd, int target) { return fd >= 0 ? place(fd, target) : place_null(target, O_WRONLY); }

[[noreturn]] void report_and_exit(int status_fd) {
    const int error = errno;
    (void)!::write(status_fd, &error, sizeof error);
    ::_exit(127);
}

[[noreturn]] void become_tool(const char* program, char* const argv[], char* const envp[],
                              ToolStreams streams, pid_t runner, int status_fd) {
    ::setpgid(0, 0);
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The runner may have died before the request took effect.
    if (::getppid() != runner) ::_exit(127);
#else
    (void)runner;
#endif
    if (!place_null(0, O_RDONLY) || !place_stream(streams.out, 1) || !place_stream(streams.err, 2))
        report_and_exit(status_fd);
    ::execve(program, argv, envp);
    report_and_exit(status_fd);
}

// The errno the child sent before exec failed; 0 once the status pipe closed
// on a successful exec.
int start_error(int status_fd) {
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(status_fd, &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    return count == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

StartedTool start_tool(const char* program, char* const argv[], char* const envp[], ToolStreams streams) {
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) return {.error = errno};
    const pid_t runner = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(status[0]);
        ::close(status[1]);
        return {.error = error};
    }
    if (pid == 0) become_tool(program, argv, envp, streams, runner, status[1]);
    list_tool(pid);
    ::close(status[1]);
    const int error = start_error(status[0]);
    ::close(status[0]);
    if (error == 0) return {.pid = pid};
    int wait_status = 0;
    while (reap_tool(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    return {.error = error};
}

pid_t reap_tool(pid_t pid, int* wait_status, int options) {
    const pid_t reaped = ::waitpid(pid, wait_status, options);
    // A tool no longer there to collect is not listed either: its id may be reused.
    if (reaped == pid || (reaped < 0 && errno == ECHILD)) unlist_tool(pid);
    return reaped;
}

void kill_tool_groups() {
    for (const auto& slot : listed_tools) {
        const pid_t pid = slot.load();
        if (pid > 0) ::kill(-pid, SIGKILL);
    }
}

}  // namespace posix
