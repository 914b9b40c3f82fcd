// A bridge that is told to stop, or whose parent dies, takes the tools it runs
// with it: no tool is left running without a limit, however deaf it is.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bridge_runner.h"

namespace {

namespace fs = std::filesystem;

// A `df` that ignores SIGTERM and starts a process that ignores it too, then
// waits for it; both write their process ids beside the tool.
fs::path write_deaf_df(const fs::path& root) {
    const fs::path tool = root / "bin" / "df";
    fs::create_directories(tool.parent_path());
    std::ofstream(tool)
        << "#!/bin/sh\ntrap '' TERM\nsleep 600 &\necho $! > \"$0.child\"\necho $$ > \"$0.pid\"\nwait\n";
    fs::permissions(tool, fs::perms::owner_all);
    return tool;
}

pid_t stopped_pid_in(const fs::path& file) {
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

bool stopped_process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    return line.substr(line.rfind(')') + 2, 1) == "Z";
}

// Waits, with a limit far beyond what the condition needs, for it to hold.
template <typename Condition>
bool stopped_eventually(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

pid_t stopped_spawn(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment) {
    std::vector<std::string> entries;
    for (const auto& [key, value] : environment) entries.push_back(key + "=" + value);
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

enum class Stop { terminate_bridge, kill_parent, kill_bridge };

struct StopCase {
    const char* name;
    Stop stop;
    // Killed outright, the bridge takes only the tool itself along.
    bool child_ends;
};

// Failures name the case.
void PrintTo(const StopCase& value, std::ostream* out) { *out << value.name; }

class BridgeStop : public testing::TestWithParam<StopCase> {};

TEST_P(BridgeStop, TakesTheRunningToolsAlong) {
    const bridge_test::TempHome home;
    const fs::path tool = write_deaf_df(home.root() / "system");
    auto environment =
        std::map<std::string, std::string>{{"HOME", home.home().string()},
                                           {"TMPDIR", home.tmp().string()},
                                           {"PATH", "/usr/bin:/bin"},
                                           {"KALVOR_TEST_SYSTEM_ROOT", (home.root() / "system").string()}};
    const bool through_parent = GetParam().stop == Stop::kill_parent;
    // With a command after it, the shell stays the bridge's parent.
    const pid_t started =
        through_parent
            ? stopped_spawn({"/bin/sh", "-c", "\"$0\" system-monitor; exit 0", bridge_test::bridge_path()},
                            environment)
            : stopped_spawn({bridge_test::bridge_path(), "system-monitor"}, environment);
    ASSERT_GT(started, 0);
    ASSERT_TRUE(stopped_eventually([&] { return stopped_pid_in(tool.string() + ".pid") > 0; }));
    const pid_t tool_pid = stopped_pid_in(tool.string() + ".pid");
    const pid_t child_pid = stopped_pid_in(tool.string() + ".child");

    switch (GetParam().stop) {
        case Stop::terminate_bridge:
            ::kill(started, SIGTERM);
            break;
        case Stop::kill_parent:
        case Stop::kill_bridge:
            ::kill(started, SIGKILL);
            break;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(started, &status, 0), started);
    if (GetParam().stop == Stop::terminate_bridge) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    }
    EXPECT_TRUE(stopped_eventually([&] { return stopped_process_ended(tool_pid); }));
    if (GetParam().child_ends) {
        EXPECT_TRUE(stopped_eventually([&] { return stopped_process_ended(child_pid); }));
    }
    ::kill(child_pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Every, BridgeStop,
                         testing::Values(StopCase{"Terminated", Stop::terminate_bridge, true},
                                         StopCase{"ParentKilled", Stop::kill_parent, true},
                                         StopCase{"Killed", Stop::kill_bridge, false}),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
