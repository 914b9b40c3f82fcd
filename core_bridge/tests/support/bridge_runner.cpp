/*
 * Runs bridge commands for the tests, either as a real program or inside the test process, and
 * returns both as a BridgeRun with output, error text and exit status. run_program starts a
 * process with pipes, drains them and then waits for it; answer_in_process swaps the environment
 * and the output descriptors around a direct call of answer_command. Both ways build their
 * environment with bridge_environment from a TempHome, so a command sees the same variables either
 * way.
 */
#include "bridge_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "frame/dispatch.h"

namespace bridge_test {
namespace fs = std::filesystem;

// The newline at the end of the output gives no extra empty line, but empty lines in between are
// kept.
std::vector<std::string> BridgeRun::lines() const {
    std::vector<std::string> result;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

TempHome::TempHome() {
    std::string pattern = (fs::temp_directory_path() / "kalvor-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(home());
    fs::create_directories(tmp());
}

TempHome::~TempHome() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path TempHome::write_file(const fs::path& relative, std::size_t size) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << std::string(size, 'x');
    return path;
}

namespace {

// Reads both pipes together until both have ended. Reading one after the other could hang: the
// program would block on the full second pipe while this side still waits for the first.
void drain(int out_fd, int err_fd, BridgeRun& run) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll passes over negative descriptors, so the finished pipe is no longer watched
                // while the other goes on.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

std::map<std::string, std::string> bridge_environment(const TempHome& home,
                                                      const std::map<std::string, std::string>& extra,
                                                      const std::set<std::string>& unset) {
    std::map<std::string, std::string> environment{
        {"PATH", "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"},
        {"HOME", home.home().string()},
        {"TMPDIR", home.tmp().string()},
        {"LANG", "C.UTF-8"},
    };
    // `extra` replaces defaults and `unset` comes last, so a name given in both ends up absent.
    for (const auto& [key, value] : extra) environment[key] = value;
    for (const auto& key : unset) environment.erase(key);
    return environment;
}

// Gives this process exactly the given environment while it lives, then puts
// the previous one back, so the tests after it see the environment they started with.
class ReplacedEnvironment {
  public:
    explicit ReplacedEnvironment(const std::map<std::string, std::string>& environment) {
        for (char** entry = environ; *entry != nullptr; ++entry) saved_.emplace_back(*entry);
        ::clearenv();
        for (const auto& [key, value] : environment) ::setenv(key.c_str(), value.c_str(), 1);
    }
    ~ReplacedEnvironment() {
        ::clearenv();
        for (const auto& entry : saved_) {
            // Split at the first equals sign only, since the value may contain more of them.
            const auto equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
    ReplacedEnvironment(const ReplacedEnvironment&) = delete;
    ReplacedEnvironment& operator=(const ReplacedEnvironment&) = delete;

  private:
    std::vector<std::string> saved_;
};

// Sends what this process writes to one descriptor into a private file while
// it lives, then puts the descriptor back.
class CapturedOutput {
  public:
    explicit CapturedOutput(int fd) : fd_(fd), file_(std::tmpfile()), saved_(::dup(fd)) {
        if (file_ == nullptr || saved_ < 0) throw std::runtime_error("cannot capture output");
        // Text still buffered from before the capture must go to the old destination, so it is
        // flushed before the descriptor is switched. The destructor flushes before switching back
        // for the same reason.
        std::fflush(nullptr);
        ::dup2(::fileno(file_), fd_);
    }
    ~CapturedOutput() {
        std::fflush(nullptr);
        ::dup2(saved_, fd_);
        ::close(saved_);
        std::fclose(file_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // The file position is shared with the captured descriptor, so rewinding moves it for writers
    // too; reading to the end puts it back behind the last byte.
    std::string text() const {
        std::fflush(nullptr);
        std::string text;
        std::rewind(file_);
        char buffer[4096];
        while (const auto count = std::fread(buffer, 1, sizeof buffer, file_)) text.append(buffer, count);
        return text;
    }

  private:
    int fd_;
    std::FILE* file_;
    int saved_;
};

}  // namespace

BridgeRun run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment) {
    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the original pipe descriptors out of the program; the copies made by
    // dup2 as 1 and 2 do not carry the flag and stay open.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);

    std::vector<std::string> argv_storage{program};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once the storage vector is complete, because growing it could move
    // the strings.
    for (auto& item : argv_storage) argv.push_back(item.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    for (const auto& [key, value] : environment) env_storage.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& item : env_storage) envp.push_back(item.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int spawn_error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent's write ends are closed next; while they were open, drain would never see the end
    // of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    BridgeRun run;
    if (spawn_error != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        throw std::runtime_error("cannot start " + program);
    }
    drain(out_pipe[0], err_pipe[0], run);
    int status = 0;
    // Waiting comes after draining, since a program blocked on a full pipe would never exit.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal gives 128 plus its number, as in a shell: signal 9 becomes 137.
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string bridge_path() { return KALVOR_BRIDGE_PATH; }

BridgeRun run_bridge(const TempHome& home, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& extra, const std::set<std::string>& unset) {
    return run_program(bridge_path(), args, bridge_environment(home, extra, unset));
}

BridgeRun answer_in_process(const TempHome& home, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& extra,
                            const std::set<std::string>& unset) {
    std::string lines;
    const bridge::ProgressSink progress = [&lines](const bridge::Answer& line) {
        lines += line.line() + "\n";
    };
    std::optional<bridge::Answer> answer;
    BridgeRun run;
    {
        // The captured text must be taken inside this block: leaving it restores the descriptors
        // first and the environment last, in reverse order of construction.
        const ReplacedEnvironment environment(bridge_environment(home, extra, unset));
        const CapturedOutput out(STDOUT_FILENO);
        const CapturedOutput err(STDERR_FILENO);
        answer.emplace(bridge::answer_command(args, progress));
        run.out = out.text();
        run.err = err.text();
    }
    // Anything the command wrote to standard output itself comes first, then the progress lines,
    // then the answer. The exit status is derived from the answer, as no process ends here.
    run.out += lines + answer->line() + "\n";
    run.exit_status = answer->is_error() ? 2 : 0;
    return run;
}

}  // namespace bridge_test
