/*
 * Starts a program with its standard output on a pipe, collects that output and reaps the child.
 * child_run reads the pipe to its end or the deadline before it waits for the exit status, because
 * a child facing a full pipe would block and not exit. child_output runs it without a limit and
 * keeps only a successful run's text.
 */
#include "child_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "kalvor_posix/tool_process.h"

extern char** environ;

namespace substitutes {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to the deadline for poll(): -1 without one, 0 once it passed.
int poll_timeout(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    // The cap of 1000 ms keeps the value within int however far off the deadline is. read_until
    // polls again, so 2500 ms left means waits of about 1000, 1000 and 500.
    return left > 0 ? static_cast<int>(std::min<long long>(left, 1000)) : 0;
}

// Reads the pipe to its end; false when the deadline came first.
bool read_until(int fd, const std::optional<Clock::time_point>& deadline, std::string& output) {
    char buffer[8192];
    for (;;) {
        if (deadline && Clock::now() >= *deadline) return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, poll_timeout(deadline));
        if (polled < 0 && errno != EINTR) return true;
        if (polled <= 0) continue;
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return true;
        output.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace

std::optional<ChildRun> child_run(const std::string& program, const std::vector<std::string>& arguments,
                                  std::optional<std::uint64_t> limit_seconds) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& item : storage) argv.push_back(item.data());
    argv.push_back(nullptr);
    // The parent's write end is closed right after the start: read() reports the end only when no
    // write end is open, so a copy kept here would stall read_until.
    const auto started = posix::start_tool(program.c_str(), argv.data(), environ, {pipe_ends[1], -1});
    ::close(pipe_ends[1]);
    if (started.error != 0) {
        ::close(pipe_ends[0]);
        return std::nullopt;
    }
    const pid_t pid = started.pid;
    std::optional<Clock::time_point> deadline;
    if (limit_seconds) deadline = Clock::now() + std::chrono::seconds(*limit_seconds);
    std::string output;
    // A child that outlives its limit takes its whole group with it, so nothing it started lingers.
    if (!read_until(pipe_ends[0], deadline, output)) ::kill(-pid, SIGKILL);
    ::close(pipe_ends[0]);
    int status = 0;
    for (;;) {
        // A child may close its output and run on. With a deadline the wait therefore checks every
        // 10 ms and can still kill; without one it blocks, so the branch for 0, which reads the
        // deadline, is not entered.
        const pid_t ended = posix::reap_tool(pid, &status, deadline ? WNOHANG : 0);
        if (ended == pid) return ChildRun{status, std::move(output)};
        if (ended < 0 && errno != EINTR) return std::nullopt;
        if (ended == 0) {
            if (Clock::now() >= *deadline) ::kill(-pid, SIGKILL);
            ::usleep(10000);
        }
    }
}

std::optional<std::string> child_output(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    auto run = child_run(program, arguments);
    // The raw status is 0 only for a normal exit with code 0, so death by a signal also gives
    // nothing.
    if (!run || run->wait_status != 0) return std::nullopt;
    return std::move(run->out);
}

}  // namespace substitutes
