#include "platform/command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

#include "kalvor_posix/tool_process.h"
#include "platform/os_error.h"
#include "platform/system_path.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"
#include "substitutes/stand_ins.h"

extern char** environ;

namespace bridge {
namespace {

// Applies to each stream separately; bytes beyond it are read and dropped.
constexpr std::size_t kTimedStreamCap = 131072;
// Limits the text before the marker is added, so a shortened report can be longer than this by the
// marker.
constexpr std::size_t kReportCap = 65536;
constexpr std::string_view kShortenedMarker = "\n… вывод сокращён …";

// Whoever receives a Child must reap the pid and, when output was captured, close both
// descriptors. They stay -1 when output is discarded.
struct Child {
    pid_t pid = -1;
    int out_fd = -1;
    int err_fd = -1;
};

// The inherited environment with the command's own entries replacing those of the same name.
std::vector<std::string> child_environment(const std::vector<std::string>& additions) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The name keeps its '=', so an addition "PATHS=x" does not replace an inherited "PATH=y".
        const auto name = text.substr(0, text.find('=') + 1);
        const bool replaced =
            std::any_of(additions.begin(), additions.end(),
                        [&](const std::string& addition) { return addition.starts_with(name); });
        if (!replaced) entries.emplace_back(text);
    }
    entries.insert(entries.end(), additions.begin(), additions.end());
    return entries;
}

// The pointers lead into the strings of storage, which must outlive them and stay unmodified. The
// closing null marks the end of the list for exec.
std::vector<char*> pointers_to(std::vector<std::string>& storage) {
    std::vector<char*> pointers;
    for (auto& item : storage) pointers.push_back(item.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Where the child's output streams go.
enum class Output { captured, discarded };

// Starts the program (posix::start_tool: its own process group, standard
// input from /dev/null, gone with this thread) with both output streams on
// pipes, or on /dev/null when nobody reads them. Gives the errno on failure.
std::variant<Child, int> spawn_child(const PreparedCommand& command, Output output = Output::captured) {
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    const bool captured = output == Output::captured;
    // O_CLOEXEC keeps these ends out of other children started meanwhile; a stray copy of a write
    // end would hold back end of file for the reader.
    if (captured && ::pipe2(out_pipe, O_CLOEXEC) != 0) return errno;
    if (captured && ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return error;
    }
    std::string program = command.program.string();
    // By convention the first argument is the program itself, ahead of the caller's own arguments.
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), command.arguments.begin(), command.arguments.end());
    auto argv = pointers_to(storage);
    auto environment_storage = child_environment(command.environment);
    auto environment = pointers_to(environment_storage);

    const auto started =
        posix::start_tool(program.c_str(), argv.data(), environment.data(), {out_pipe[1], err_pipe[1]});
    // The parent has to give up its write ends, or reading would never reach end of file even
    // after the child is gone.
    if (captured) {
        ::close(out_pipe[1]);
        ::close(err_pipe[1]);
    }
    if (started.error != 0) {
        // No Child is handed out on failure, so the read ends are closed here.
        if (captured) {
            ::close(out_pipe[0]);
            ::close(err_pipe[0]);
        }
        return started.error;
    }
    return Child{started.pid, out_pipe[0], err_pipe[0]};
}

// Drains one pipe to its end, keeping at most `cap` bytes so the child never
// blocks on a full pipe.
std::string read_process_stream(int fd, std::size_t cap) {
    std::string kept;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        // Once the cap is reached the room is 0 and reading goes on without keeping anything. With
        // a cap of 131072 and 131000 bytes kept, a read of 8192 adds only 72.
        const auto room = cap - kept.size();
        kept.append(buffer, std::min(static_cast<std::size_t>(count), room));
    }
    ::close(fd);
    return kept;
}

// Retries when a signal interrupts the wait; any other error means the child cannot be waited for
// and gives nothing.
std::optional<int> wait_blocking(pid_t pid) {
    int status = 0;
    for (;;) {
        if (posix::reap_tool(pid, &status, 0) == pid) return status;
        if (errno != EINTR) return std::nullopt;
    }
}

// Polls the child every 25 ms until it ends or the deadline passes; at the
// deadline the whole process group is killed and reaped.
std::optional<int> wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        int status = 0;
        // Checked before the deadline, so a child that has already ended gives its real status
        // even if time is up, and a limit of 0 still gets one look.
        const pid_t result = posix::reap_tool(pid, &status, WNOHANG);
        if (result == pid) return status;
        if (result < 0 && errno != EINTR) return std::nullopt;
        // The child leads its own process group, so its pid names the group. Killing the whole
        // group also ends helpers that would keep the pipes open and the readers waiting. The
        // status returned is then the child's own, with no separate mark for a timeout.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::killpg(pid, SIGKILL);
            return wait_blocking(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

std::chrono::steady_clock::time_point deadline_after(std::uint64_t limit_seconds) {
    // Bounding the limit at 365 days keeps a huge value from overflowing the clock arithmetic.
    constexpr std::uint64_t kLongestLimitSeconds = 365ull * 24 * 3600;
    return std::chrono::steady_clock::now() +
           std::chrono::seconds(std::min(limit_seconds, kLongestLimitSeconds));
}

struct Collected {
    int wait_status = 0;
    std::string out;
    std::string err;
};

// Reads both pipes to their end on the calling thread, so a tool that fills
// one pipe while the other is read never blocks.
std::pair<std::string, std::string> drain_on_this_thread(int out_fd, int err_fd) {
    std::string kept[2];
    pollfd streams[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_streams = 2;
    char buffer[8192];
    while (open_streams > 0) {
        // Waits without a timeout until either pipe has data or is closed by its writer. An error
        // other than an interruption ends the loop with what was kept so far.
        if (::poll(streams, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up also sets revents, and the read that follows returns 0, which retires the
            // stream.
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            const ssize_t count = ::read(streams[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                kept[i].append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                // poll skips negative descriptors, so -1 takes this stream out while the other
                // goes on. The real descriptor is still closed after the loop, through the
                // parameter.
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    ::close(out_fd);
    ::close(err_fd);
    return {std::move(kept[0]), std::move(kept[1])};
}

// A stand-in of the bridge's own runs in this process: the same arguments give
// the same text and status as its program, without the cost of starting one.
// Anything else, a fixture tool under a test system root included, is a program,
// and so is a run given environment entries of its own, which this process lacks.
std::optional<Collected> run_built_in_stand_in(const PreparedCommand& command) {
    if (command.program.parent_path() != stand_in_folder() || !command.environment.empty())
        return std::nullopt;
    auto run = substitutes::run_in_process(command.program.native(), command.arguments);
    if (!run) return std::nullopt;
    // Packs the exit status as a wait status, so callers decode it like a real child's: exit
    // status 1 becomes 256. The mask keeps the low eight bits, as a process exit does.
    return Collected{W_EXITCODE(run->exit_status & 0xFF, 0), std::move(run->out), std::move(run->err)};
}

// Without a time limit the calling thread drains and waits; with one, two
// reader threads drain while it polls the child against the deadline.
std::variant<Collected, int> run_child(const PreparedCommand& command,
                                       std::optional<std::uint64_t> limit_seconds) {
    if (auto built_in = run_built_in_stand_in(command)) {
        // Matches the cap the reader threads put on a real child. The time limit itself has no
        // effect here, as there is no child to kill.
        if (limit_seconds) {
            built_in->out.resize(std::min(built_in->out.size(), kTimedStreamCap));
            built_in->err.resize(std::min(built_in->err.size(), kTimedStreamCap));
        }
        return std::move(*built_in);
    }
    auto spawned = spawn_child(command);
    if (auto* error = std::get_if<int>(&spawned)) return *error;
    const Child child = std::get<Child>(spawned);
    if (!limit_seconds) {
        // Drain first, wait second: in the other order a child with more output than a pipe holds
        // would block forever, and so would this thread.
        auto [out, err] = drain_on_this_thread(child.out_fd, child.err_fd);
        const auto status = wait_blocking(child.pid);
        if (!status) return ECHILD;
        return Collected{*status, std::move(out), std::move(err)};
    }
    // The async policy is required. A deferred reader would start only at get(), after the wait,
    // and a child with much output would stall until the deadline.
    auto out = std::async(std::launch::async, read_process_stream, child.out_fd, kTimedStreamCap);
    auto err = std::async(std::launch::async, read_process_stream, child.err_fd, kTimedStreamCap);
    const auto status = wait_until(child.pid, deadline_after(*limit_seconds));
    // get() waits for each reader to reach end of file and close its pipe, so both are joined even
    // when the wait failed. The -1 never leaves this function, because a missing status returns
    // ECHILD next.
    Collected collected{status.value_or(-1), out.get(), err.get()};
    if (!status) return ECHILD;
    return collected;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx). If a three-byte character starts at 65534,
// a limit of 65536 falls on its last byte and the cut moves to 65534, dropping the character
// whole. The limit must not exceed the text's size.
std::size_t character_boundary_at_or_before(const std::string& text, std::size_t limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

std::string combined_tool_report(const std::string& out, const std::string& err) {
    // Converted before measuring, since replacing invalid bytes can change the length and the
    // boundary search relies on valid UTF-8.
    std::string report = ravirov::utf8_lossy(out);
    if (!err.empty()) {
        if (!report.empty()) report.push_back('\n');
        report += ravirov::utf8_lossy(err);
    }
    if (report.size() > kReportCap) {
        report.resize(character_boundary_at_or_before(report, kReportCap));
        report += kShortenedMarker;
    }
    return std::string(ravirov::trim_white_space(report));
}

std::optional<std::string> command_text(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments) {
    auto result = run_child(PreparedCommand{program, arguments}, std::nullopt);
    auto* collected = std::get_if<Collected>(&result);
    // A raw status of 0 means a normal exit with code 0; death by a signal is never 0, so no
    // decoding is needed.
    if (collected == nullptr || collected->wait_status != 0) return std::nullopt;
    return ravirov::utf8_lossy(collected->out);
}

std::variant<SystemToolResponse, std::string> run_read_only_command(
    const std::string& command, const std::string& title, const std::filesystem::path& program,
    const std::vector<std::string>& arguments) {
    auto result = run_child(PreparedCommand{program, arguments}, std::nullopt);
    if (auto* error = std::get_if<int>(&result)) return "command_start_failed:" + os_error_text(*error);
    const auto& collected = std::get<Collected>(result);
    SystemToolResponse response;
    response.command = command;
    response.title = title;
    response.output = combined_tool_report(collected.out, collected.err);
    // A tool ended by a signal has no exit code and is reported as -1: raw 256 gives 1, raw 9
    // (killed) gives -1.
    response.exit_code = WIFEXITED(collected.wait_status) ? WEXITSTATUS(collected.wait_status) : -1;
    response.success = collected.wait_status == 0;
    return response;
}

std::optional<CommandOutput> command_output(const PreparedCommand& command) {
    // Drops the errno that command_outcome reports, for callers that need only the output or its
    // absence.
    auto result = command_outcome(command);
    if (auto* output = std::get_if<CommandOutput>(&result)) return std::move(*output);
    return std::nullopt;
}

std::variant<CommandOutput, int> command_outcome(const PreparedCommand& command) {
    auto result = run_child(command, std::nullopt);
    if (auto* error = std::get_if<int>(&result)) return *error;
    auto& collected = std::get<Collected>(result);
    return CommandOutput{collected.wait_status, std::move(collected.out), std::move(collected.err)};
}

std::optional<CommandOutput> timed_command_output(const PreparedCommand& command,
                                                  std::uint64_t limit_seconds) {
    auto result = run_child(command, limit_seconds);
    auto* collected = std::get_if<Collected>(&result);
    if (collected == nullptr) return std::nullopt;
    return CommandOutput{collected->wait_status, std::move(collected->out), std::move(collected->err)};
}

std::optional<int> command_status(const PreparedCommand& command) {
    if (auto built_in = run_built_in_stand_in(command)) return built_in->wait_status;
    auto spawned = spawn_child(command, Output::discarded);
    if (std::holds_alternative<int>(spawned)) return std::nullopt;
    return wait_blocking(std::get<Child>(spawned).pid);
}

std::optional<int> timed_command_status(const PreparedCommand& command, std::uint64_t limit_seconds) {
    if (auto built_in = run_built_in_stand_in(command)) return built_in->wait_status;
    auto spawned = spawn_child(command, Output::discarded);
    if (std::holds_alternative<int>(spawned)) return std::nullopt;
    // With no pipes to drain, polling on this thread is enough and no reader threads are started.
    return wait_until(std::get<Child>(spawned).pid, deadline_after(limit_seconds));
}

}  // namespace bridge
