#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bridge_runner.h"
#include "browser_system.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BridgeRun;
using bridge_test::BrowserSystem;
using bridge_test::TempHome;

// The quit, kill and launch stand-ins as programs, over a process source that
// shows only this test's browser-named children.
class BrowserStandIns : public ::testing::Test {
  protected:
    // Must stay ahead of system, whose initializer calls temp.root(); members are built in order
    // of declaration and destroyed in reverse.
    TempHome temp;
    BrowserSystem system{temp.root()};

    BridgeRun run(const std::string& tool, const std::vector<std::string>& args) {
        return bridge_test::run_program(std::string(KALVOR_STAND_IN_DIR) + "/" + tool, args,
                                        {{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
    }

    // Polls for at most 200 times 10 ms, about 2 seconds, and returns as soon as the child has
    // ended. A tool's exit does not mean that the process it signalled is gone yet.
    static bool ends_soon(bridge_test::BrowserSleeper& sleeper) {
        for (int tries = 0; tries < 200 && !sleeper.ended(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return sleeper.ended();
    }
};

TEST_F(BrowserStandIns, QuitEndsOnlyTheNamedApplicationsProcesses) {
    auto& firefox = system.start("firefox");
    auto& other_firefox = system.start("firefox");
    auto& chrome = system.start("Google Chrome");
    const auto quit = run("osascript", {"-e", "tell application \"Firefox\" to quit"});
    EXPECT_EQ(quit.exit_status, 0) << quit.err;
    EXPECT_TRUE(ends_soon(firefox));
    EXPECT_TRUE(ends_soon(other_firefox));
    // Checked after both Firefox children have ended, so the quit has had its effect by then.
    EXPECT_FALSE(chrome.ended());
    // Nothing of the application running is no failure.
    EXPECT_EQ(run("osascript", {"-e", "tell application \"Microsoft Edge\" to quit"}).exit_status, 0);
}

TEST_F(BrowserStandIns, QuitRefusesWhatItCannotStandFor) {
    // In turn: an unknown application, a longer name for a known one, a known one with another
    // verb, and a script that addresses no application.
    for (const auto& script :
         {"tell application \"Netscape\" to quit", "tell application \"Mozilla Firefox\" to quit",
          "tell application \"Firefox\" to activate", "display dialog \"x\""}) {
        const auto result = run("osascript", {"-e", script});
        EXPECT_EQ(result.exit_status, 1) << script;
        EXPECT_EQ(result.out, "");
    }
    // The same script that works after -e is refused as a bare argument.
    EXPECT_EQ(run("osascript", {"tell application \"Firefox\" to quit"}).exit_status, 1);
}

TEST_F(BrowserStandIns, AdministratorShellCommandsAreRefusedUnrun) {
    // The command would create this file, so its absence at the end shows that the shell command
    // was refused and not merely reported as failed.
    const auto marker = temp.root() / "ran";
    const auto result = run("osascript", {"-e", "do shell script \"/usr/bin/touch '" + marker.string() +
                                                    "'\" with administrator privileges"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(
        result.err,
        "execution error: The authorization was denied since no user interaction was possible. (-60007)\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(BrowserStandIns, KillSendsTheNamedSignal) {
    // The second argument makes a child that outlives TERM, so the test can tell whether kill sent
    // the signal it was given.
    auto& refusing = system.start("firefox", true);
    EXPECT_EQ(run("kill", {"-TERM", std::to_string(refusing.pid())}).exit_status, 0);
    // Gives TERM time to act; without the pause the child could still be alive only because the
    // signal had not yet reached it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(refusing.ended());
    EXPECT_EQ(run("kill", {"-KILL", std::to_string(refusing.pid())}).exit_status, 0);
    EXPECT_TRUE(ends_soon(refusing));
    // The child is gone now, so its pid is no target any more: status 1, while an unknown signal
    // name gives 2.
    EXPECT_EQ(run("kill", {"-KILL", std::to_string(refusing.pid())}).exit_status, 1);
    EXPECT_EQ(run("kill", {"-NOSUCH", "1"}).exit_status, 2);
    // To the kill system call 0 means the caller's whole process group, so it must not pass as a
    // pid. The number on the next line does not fit a 32-bit pid.
    EXPECT_EQ(run("kill", {"-KILL", "0"}).exit_status, 1);
    EXPECT_EQ(run("kill", {"-KILL", "99999999999"}).exit_status, 1);
}

TEST_F(BrowserStandIns, LaunchNeedsALinuxProgramOnThePath) {
    const auto programs = temp.root() / "path";
    bridge_test::write_script(programs / "opera", "exit 0");
    const auto launch = [&](const std::string& application) {
        // Sets PATH itself instead of using run(), with a relative entry ahead of the directory
        // that holds the script.
        return bridge_test::run_program(std::string(KALVOR_STAND_IN_DIR) + "/open", {"-a", application},
                                        {{"PATH", "relative:" + programs.string()}})
            .exit_status;
    };
    // Only "Opera" finds the script. The lower-case "opera" is refused although a file of that
    // name exists: the argument is an application name, not a program name.
    EXPECT_EQ(launch("Opera"), 0);
    EXPECT_EQ(launch("Safari"), 1);
    EXPECT_EQ(launch("Firefox"), 1);
    EXPECT_EQ(launch("opera"), 1);
    // Without its execute bit the file is still on the PATH but can no longer be launched.
    fs::permissions(programs / "opera", fs::perms::owner_read);
    EXPECT_EQ(launch("Opera"), 1);
}

}  // namespace
