/*
 * Starts a program with pipes on its three standard streams and returns what it wrote and how it
 * ended. run_helper() adds a locale and calls run_program(), which spawns the child and hands the
 * parent's pipe ends to an Exchange. That object writes input and reads both outputs in one poll()
 * loop, so neither side can block the other on a full pipe. The child is reaped only after both
 * outputs have closed.
 */
#include "helper_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace helper_test {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

Pipe make_pipe() {
    int fds[2];
    // Close-on-exec keeps the parent's ends out of the child. With its own copy of the write end
    // of its input, the child would never see end of input. The copies made by dup2 stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    return {fds[0], fds[1]};
}

// Resetting to -1 makes a second call harmless, and poll() skips negative descriptors.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Feeds the child's standard input and collects both of its output streams
// until they close, killing the child once the time limit has passed.
class Exchange {
  public:
    Exchange(pid_t child, int input_fd, int out_fd, int err_fd, const std::optional<std::string>& input,
             Clock::time_point deadline)
        : child_(child), deadline_(deadline) {
        fds_[0] = {out_fd, POLLIN, 0};
        fds_[1] = {err_fd, POLLIN, 0};
        fds_[2] = {input_fd, POLLOUT, 0};
        if (input) {
            // Writes must not block: with a large input the child may be stuck writing output that
            // this loop has yet to read.
            pending_ = *input;
            ::fcntl(input_fd, F_SETFL, O_NONBLOCK);
            if (pending_.empty()) close_input();
        } else {
            // Without input the pipe stays open but unpolled, so a child that reads waits until
            // the time limit.
            kept_open_input_ = input_fd;
            fds_[2].fd = -1;
        }
    }

    ProgramRun run() {
        while (fds_[0].fd >= 0 || fds_[1].fd >= 0) {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            // The kill happens once. After it the loop waits without limit for the streams to
            // close, which keeps output written before the kill.
            if (remaining.count() <= 0 && !result_.timed_out) {
                ::kill(child_, SIGKILL);
                result_.timed_out = true;
            }
            // The cast drops fractions, so 5.7 ms becomes 5; adding 1 keeps poll() from waking
            // just before the deadline.
            const int wait_ms = result_.timed_out ? -1 : static_cast<int>(remaining.count()) + 1;
            if (::poll(fds_, 3, wait_ms) < 0 && errno != EINTR) throw std::runtime_error("poll failed");
            collect(0, result_.out);
            collect(1, result_.err);
            feed();
        }
        close_input();
        close_fd(kept_open_input_);
        return result_;
    }

  private:
    void collect(int index, std::string& sink) {
        pollfd& entry = fds_[index];
        // End of output can arrive as POLLHUP without POLLIN; the read then returns 0 and closes
        // the entry, which lets the loop in run() finish.
        if (entry.fd < 0 || (entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
        char buffer[65536];
        const ssize_t count = ::read(entry.fd, buffer, sizeof buffer);
        if (count > 0) {
            sink.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            close_fd(entry.fd);
        }
    }

    void feed() {
        pollfd& entry = fds_[2];
        if (entry.fd < 0 || entry.revents == 0) return;
        const ssize_t count = ::write(entry.fd, pending_.data(), pending_.size());
        if (count > 0) pending_.erase(0, static_cast<std::size_t>(count));
        // A child that stops reading early (EPIPE) simply gets no more.
        if (pending_.empty() || (count < 0 && errno != EAGAIN && errno != EINTR)) close_input();
    }

    void close_input() { close_fd(fds_[2].fd); }

    pid_t child_;
    Clock::time_point deadline_;
    pollfd fds_[3] = {};
    std::string pending_;
    int kept_open_input_ = -1;
    ProgramRun result_;
};

// The result points into storage, which must outlive it and stay unchanged. The null at the end is
// what posix_spawn needs to find the end of the list.
std::vector<char*> pointers(std::vector<std::string>& storage) {
    std::vector<char*> result;
    for (auto& item : storage) result.push_back(item.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& environment,
                       const std::optional<std::string>& input, std::chrono::milliseconds time_limit) {
    // Writing to a child that has already exited must fail with EPIPE rather than end the test.
    ::signal(SIGPIPE, SIG_IGN);
    Pipe in = make_pipe();
    Pipe out = make_pipe();
    Pipe err = make_pipe();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read_end, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, 2);
    // The child gets the default SIGPIPE back, as it would from any other parent.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv_storage{program};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    // The child gets just these variables and inherits none from the test process.
    std::vector<std::string> env_storage;
    for (const auto& [key, value] : environment) env_storage.push_back(key + "=" + value);
    auto argv = pointers(argv_storage);
    auto envp = pointers(env_storage);

    pid_t pid = 0;
    const int spawn_error =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop its copies of the child's ends. With a write end still open here, the
    // outputs would never reach end of file and run() would not return.
    close_fd(in.read_end);
    close_fd(out.write_end);
    close_fd(err.write_end);
    if (spawn_error != 0) {
        close_fd(in.write_end);
        close_fd(out.read_end);
        close_fd(err.read_end);
        throw std::runtime_error("cannot start " + program);
    }

    ProgramRun run =
        Exchange(pid, in.write_end, out.read_end, err.read_end, input, Clock::now() + time_limit).run();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL is 9 and gives
    // 137.
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ProgramRun run_helper(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment,
                      const std::optional<std::string>& input) {
    std::map<std::string, std::string> full_environment{{"LANG", "C.UTF-8"}};
    // The caller's entries come second, so a test can override LANG.
    for (const auto& [key, value] : environment) full_environment[key] = value;
    return run_program(KALVOR_HELPER_PATH, args, full_environment, input);
}

}  // namespace helper_test
