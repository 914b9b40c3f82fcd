/*
 * Checks how external tools are started, how their output is collected and cut, and how a deadline
 * ends them. Small shell scripts play the tools, so exit codes, signals, output size and running
 * time can be chosen freely. The timed tests also look at the processes left behind, which needs
 * /proc and a test process without other children.
 */
#include "platform/command_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

namespace {
using bridge::command_text;
using bridge::run_read_only_command;
using bridge::SystemToolResponse;

SystemToolResponse run_shell(const std::string& script) {
    // Meant for scripts that can be started. If the result holds the failure text instead,
    // std::get throws and the test ends there.
    auto result = run_read_only_command("tool", "Title", "/bin/sh", {"-c", script});
    EXPECT_TRUE(std::holds_alternative<SystemToolResponse>(result));
    return std::get<SystemToolResponse>(result);
}

TEST(CommandText, OnlyTrustsASuccessfulTool) {
    EXPECT_EQ(command_text("/bin/sh", {"-c", "printf 'a b\\n'"}), "a b\n");
    EXPECT_EQ(command_text("/bin/sh", {"-c", "echo word; exit 1"}), std::nullopt);
    // The shell kills itself here. A tool ended by a signal gives no text, just like one with a
    // non-zero exit code.
    EXPECT_EQ(command_text("/bin/sh", {"-c", "kill -9 $$"}), std::nullopt);
    EXPECT_EQ(command_text("/nonexistent/tool", {}), std::nullopt);
    // Arguments are never shell syntax.
    EXPECT_EQ(command_text("/bin/echo", {"$HOME", "a;b"}), "$HOME a;b\n");
    // Standard input is empty, not inherited.
    EXPECT_EQ(command_text("/bin/cat", {}), "");
}

TEST(ReadOnlyCommand, CombinesAndReportsExitCodes) {
    struct Case {
        std::string script;
        std::string output;
        int exit_code;
        bool success;
    };
    // The final newline is trimmed, and text on both streams is joined with an empty line between.
    // Death by a signal is reported as exit code -1. The octal 377 is the byte 0xFF, which is not
    // valid UTF-8 and turns into U+FFFD.
    const std::vector<Case> cases = {
        {"echo word; exit 1", "word", 1, false},
        {"echo word >&2", "word", 0, true},
        {"echo line; printf word >&2", "line\n\nword", 0, true},
        {"kill -9 $$", "", -1, false},
        {"printf '\\377ok'", "\xEF\xBF\xBDok", 0, true},
    };
    for (const auto& item : cases) {
        auto response = run_shell(item.script);
        EXPECT_EQ(response.output, item.output) << item.script;
        EXPECT_EQ(response.exit_code, item.exit_code) << item.script;
        EXPECT_EQ(response.success, item.success) << item.script;
        EXPECT_EQ(response.command, "tool");
        EXPECT_EQ(response.title, "Title");
    }
}

TEST(ReadOnlyCommand, MissingProgramIsAStartFailure) {
    auto result = run_read_only_command("tool", "Title", "/nonexistent/tool", {});
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    // The text carries the system's message and the error number, 2 being ENOENT.
    EXPECT_EQ(std::get<std::string>(result), "command_start_failed:No such file or directory (os error 2)");
}

TEST(ReadOnlyCommand, LongOutputIsCutWithTheMarker) {
    auto response = run_shell("head -c 70000 /dev/zero | tr '\\0' 'a'");
    // 65536 bytes of output are kept and the marker adds 36, since its Cyrillic letters take two
    // bytes each and each ellipsis three.
    EXPECT_EQ(response.output.size(), 65572u);
    EXPECT_EQ(response.output.substr(0, 65536), std::string(65536, 'a'));
    EXPECT_EQ(response.output.substr(65536), "\n… вывод сокращён …");
}

TEST(ToolReport, CutFallsOnACharacterBoundary) {
    // The single "a" puts each two-byte letter at an odd offset. A cut at 65536 would split the
    // letter starting at 65535, so the report has to end one byte earlier.
    std::string out = "a";
    for (int i = 0; i < 33000; ++i) out += "ж";
    auto report = bridge::combined_tool_report(out, "");
    EXPECT_EQ(report.size(), 65535u + 36u);
    EXPECT_EQ(report.substr(65535), "\n… вывод сокращён …");
    EXPECT_EQ(bridge::combined_tool_report("  \n", ""), "");
}

// A process that is gone or only waits for its parent to collect it.
bool has_ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    // No readable stat entry means that the process is gone.
    if (!std::getline(stat, line)) return true;
    // The program name stands in parentheses and may itself hold blanks or ")", so the last ")" is
    // searched for. The state letter follows after one blank, and Z marks a zombie.
    return line.substr(line.rfind(')') + 2, 1) == "Z";
}

// A killed process dies when it is next scheduled, which a busy machine delays.
bool ends_soon(const std::string& pid) {
    // Waits at most about two seconds, 200 times 10 ms.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (has_ended(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(TimedCommand, KillsAHangingToolAtTheDeadline) {
    const auto started = std::chrono::steady_clock::now();
    // The shell starts sleep in the background, prints its pid and waits. Killing the shell alone
    // would leave the sleep running, which the last check would notice.
    auto output = bridge::timed_command_output({"/bin/sh", {"-c", "sleep 60 & echo $!; wait"}}, 2);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(output.has_value());
    EXPECT_TRUE(WIFSIGNALED(output->wait_status));
    EXPECT_EQ(WTERMSIG(output->wait_status), SIGKILL);
    // One second of slack above the deadline of 2, still far from the 60 seconds the tool would
    // take.
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    // The tool was reaped, and the whole process group died with it.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD says that no child is left to collect. errno has to be read before another call can
    // change it.
    EXPECT_EQ(errno, ECHILD);
    const auto sleeper = output->out.substr(0, output->out.find('\n'));
    ASSERT_FALSE(sleeper.empty());
    EXPECT_TRUE(ends_soon(sleeper)) << sleeper;
}

TEST(TimedCommand, CapsEachStreamWithoutBlockingTheTool) {
    // The tool writes 1 MiB to its error stream, far above the 131072 bytes kept. It can only
    // reach "done" if the excess is still read and discarded, since a full pipe would block it.
    auto output =
        bridge::timed_command_output({"/bin/sh", {"-c", "head -c 1048576 /dev/zero >&2; echo done"}}, 20);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->wait_status, 0);
    EXPECT_EQ(output->err.size(), 131072u);
    EXPECT_EQ(output->out, "done\n");
    EXPECT_EQ(bridge::timed_command_output({"/nonexistent/tool", {}}, 1), std::nullopt);
}

TEST(TimedCommandStatus, StatusOfAToolWhoseOutputNobodyReads) {
    // The value is a raw wait status, so it has to be taken apart with the wait macros: the exit
    // code 4 is not the status itself.
    const auto status = bridge::timed_command_status({"/bin/sh", {"-c", "echo lost; exit 4"}}, 5);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 4);
    // A hanging tool is killed at the deadline like any timed tool.
    const auto hung = bridge::timed_command_status({"/bin/sh", {"-c", "sleep 60"}}, 1);
    // A killed tool still yields a status; the empty result below belongs to a program that could
    // not be started.
    ASSERT_TRUE(hung.has_value());
    EXPECT_TRUE(WIFSIGNALED(*hung));
    EXPECT_EQ(bridge::timed_command_status({"/nonexistent/tool", {}}, 1), std::nullopt);
}

}  // namespace
