/*
 * Runs the browser commands against real child processes that carry browser names, in a test
 * system root where tools can be replaced by scripts. Most tests go through the command dispatcher
 * and compare the whole JSON line; a few call the close and restart functions directly to pass
 * shorter waits. Each test starts its processes first, sends a command, then checks the browsers
 * still listed, the processes themselves or a log written by a fake tool.
 */
#include "browsers/browser_control.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "bridge_runner.h"
#include "browser_system.h"
#include "frame/dispatch.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BrowserSystem;
using bridge_test::TempHome;

// The entry for one running Chrome, shared by the tests in which Chrome is the browser left over.
constexpr std::string_view kChromeItem = R"({"id":"chrome","name":"Google Chrome","process_count":1})";

// Inserts the items as raw JSON, so a caller with several entries must supply the commas between
// them.
std::string busy_line(std::string_view status, std::string_view items) {
    return R"({"protocol_version":1,"status":")" + std::string(status) + R"(","source":"core","items":[)" +
           std::string(items) + "]}";
}

// Real browser-named children in a test system root whose process source
// shows only them; quitting, killing and listing go through the real stand-ins.
class BrowserControl : public ::testing::Test {
  protected:
    // The order of these two members matters: system is built from temp.root(), and members are
    // destroyed in reverse, so it goes away before the folder it works in.
    TempHome temp;
    BrowserSystem system{temp.root()};

    // Intermediate answers are dropped by the empty callback; the tests look at the final answer
    // alone.
    bridge::Answer run(const bridge::Arguments& args) {
        return bridge::answer_command(args, [](const bridge::Answer&) {});
    }

    // A file that does not exist reads as an empty string, so a tool that was not started shows up
    // as a mismatch in the log comparison.
    std::string read(const fs::path& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
};

// Two Firefox processes become one entry with a count of 2. Chrome is started last but listed
// first, because entries are ordered by id.
TEST_F(BrowserControl, BusyListCountsMainProcessesById) {
    system.start("firefox");
    system.start("firefox");
    system.start("Google Chrome");
    EXPECT_EQ(run({"browser-busy"}).line(),
              busy_line("ok", std::string(kChromeItem) +
                                  R"(,{"id":"firefox","name":"Mozilla Firefox","process_count":2})"));
}

TEST_F(BrowserControl, NothingRunningLeavesNothingToClose) {
    EXPECT_EQ(run({"browser-busy"}).line(), busy_line("ok", ""));
    // Both the polite and the forced command report a changed list when the browser is not
    // running, so a caller knows to inspect again instead of assuming success.
    for (const auto* word : {"close-browsers", "force-close-browsers"}) {
        const auto answer = run({word, "--item-id", "chrome"});
        ASSERT_TRUE(answer.is_error()) << word;
        EXPECT_EQ(answer.error()->code, "browser_changed");
        EXPECT_EQ(answer.error()->message, "The browser process list changed; inspect it again");
    }
}

TEST_F(BrowserControl, CloseQuitsTheAskedBrowserAndListsTheOthers) {
    auto& firefox = system.start("firefox");
    system.start("Google Chrome");
    EXPECT_EQ(run({"close-browsers", "--item-id", "firefox"}).line(), busy_line("completed", kChromeItem));
    EXPECT_TRUE(firefox.ended());
    // A browser asked for that is not running changes nothing.
    EXPECT_EQ(run({"close-browsers", "--item-id", "chrome", "--item-id", "edge"}).error()->code,
              "browser_changed");
    // An empty selection gets the same code as one that no longer matches the running browsers.
    EXPECT_EQ(run({"close-browsers"}).error()->code, "browser_changed");
}

// Closing without the kill returns normally with the browser still in the list, so a refusal is
// not an error. The caller has to look at the returned list; the second call, with the kill
// enabled, empties it.
TEST_F(BrowserControl, RefusingBrowserStaysUnlessItsRestIsKilled) {
    system.start("firefox", true);
    // Replaces the default pause series, which takes seconds, with one of a few milliseconds.
    const bridge::ExitWait short_wait{std::chrono::milliseconds(20), 3};
    const auto stays = bridge::close_busy_browsers({"firefox"}, false, short_wait);
    ASSERT_TRUE(stays);
    ASSERT_EQ(stays->size(), 1u);
    EXPECT_EQ(stays->front().id, "firefox");
    const auto killed = bridge::close_busy_browsers({"firefox"}, true, short_wait);
    ASSERT_TRUE(killed);
    EXPECT_TRUE(killed->empty());
}

// The one case that waits the whole pause series (about 6 s).
TEST_F(BrowserControl, CloseWithResidualKillEndsARefusingBrowser) {
    // One process ignores the quit request and the other obeys it. Both belong to the same id, so
    // the command has to handle them together and finish with an empty list.
    auto& refusing = system.start("firefox", true);
    auto& quitting = system.start("firefox");
    EXPECT_EQ(run({"close-browsers", "--force-residual", "--item-id", "firefox"}).line(),
              busy_line("completed", ""));
    EXPECT_TRUE(refusing.ended());
    EXPECT_TRUE(quitting.ended());
}

// The kill covers both Firefox processes, including the one that refuses to quit, and leaves
// Chrome running and listed.
TEST_F(BrowserControl, ForceCloseKillsEveryMainProcess) {
    auto& refusing = system.start("firefox", true);
    auto& quitting = system.start("firefox");
    system.start("Google Chrome");
    EXPECT_EQ(run({"force-close-browsers", "--item-id", "firefox"}).line(),
              busy_line("completed", kChromeItem));
    EXPECT_TRUE(refusing.ended());
    EXPECT_TRUE(quitting.ended());
}

TEST_F(BrowserControl, ForceCloseFailsWhenTheKillFails) {
    system.start("firefox");
    // The replaced tool fails without killing anything, so the command must report the failure
    // rather than a list that still holds the browser.
    system.replace_tool("/bin/kill", "exit 1");
    const auto answer = run({"force-close-browsers", "--item-id", "firefox"});
    EXPECT_EQ(answer.error()->code, "browser_force_close_failed");
    EXPECT_EQ(answer.error()->message, "The browser could not be force-closed");
}

TEST_F(BrowserControl, CloseFailsWhenTheQuitCannotBeAsked) {
    system.start("Google Chrome");
    // Chrome is asked to quit through this tool. When asking fails, the command ends with its own
    // error code, distinct from that of a failed kill.
    system.replace_tool("/usr/bin/osascript", "exit 1");
    const auto answer = run({"close-browsers", "--item-id", "chrome"});
    EXPECT_EQ(answer.error()->code, "browser_close_failed");
    EXPECT_EQ(answer.error()->message, "The browser could not be closed");
}

TEST_F(BrowserControl, RestartLaunchesEachBrowserOnceInIdOrder) {
    const auto log = temp.root() / "open.log";
    // Appends, so the log shows the number and order of launches across all the requests in this
    // test.
    system.replace_tool("/usr/bin/open", "echo \"$@\" >> '" + log.string() + "'");
    EXPECT_EQ(
        run({"restart-browsers", "--item-id", "edge", "--item-id", "chrome", "--item-id", "chrome"}).line(),
        R"({"protocol_version":1,"status":"completed","source":"core","restarted":["chrome","edge"],)"
        R"("failed":[]})");
    EXPECT_EQ(read(log), "-a Google Chrome\n-a Microsoft Edge\n");
    // Another spelling of a browser names no application to launch.
    EXPECT_EQ(run({"restart-browsers", "--item-id", "msedge", "--item-id", "firefox"}).line(),
              R"({"protocol_version":1,"status":"partial","source":"core","restarted":["firefox"],)"
              R"("failed":["msedge"]})");
    EXPECT_EQ(read(log), "-a Google Chrome\n-a Microsoft Edge\n-a Firefox\n");
    // An empty selection or one unknown name refuses the whole request before anything is
    // launched. The valid "chrome" beside "netscape" is not started, as the unchanged log shows at
    // the end.
    for (const bridge::Arguments& refused :
         {bridge::Arguments{"restart-browsers"},
          {"restart-browsers", "--item-id", "chrome", "--item-id", "netscape"}}) {
        const auto answer = run(refused);
        EXPECT_EQ(answer.error()->code, "invalid_browser_selection");
        EXPECT_EQ(answer.error()->message, "Select known browsers to restart");
    }
    EXPECT_EQ(read(log), "-a Google Chrome\n-a Microsoft Edge\n-a Firefox\n");
}

TEST_F(BrowserControl, RestartCountsALaunchOnlyOnceItIsHandedOver) {
    // The tool does not return in time, so Chrome is reported as failed and not as restarted. With
    // exec the sleep takes over the shell's process and is not a separate child.
    system.replace_tool("/usr/bin/open", "exec /bin/sleep 30");
    const auto restart = bridge::restart_browsers({"chrome"}, 1);
    ASSERT_TRUE(restart);
    EXPECT_TRUE(restart->restarted.empty());
    EXPECT_EQ(restart->failed, std::vector<std::string>{"chrome"});
}

TEST_F(BrowserControl, RestartStartsTheLinuxProgramThroughTheStandIn) {
    const auto programs = temp.root() / "path";
    const auto pid_file = temp.root() / "firefox.pid";
    // The pid is written to a second name and then renamed, so the polling loop cannot see an
    // empty or half-written file. The script uses full paths because PATH is about to hold nothing
    // but this folder.
    bridge_test::write_script(programs / "firefox", "echo $$ > '" + pid_file.string() + ".new'\n/bin/mv '" +
                                                        pid_file.string() + ".new' '" + pid_file.string() +
                                                        "'\n/bin/sleep 30");
    bridge_test::ScopedEnvironment environment;
    // Firefox is the one program found on this path, which is why Chrome ends up in the failed
    // list.
    environment.set("PATH", programs.string());
    EXPECT_EQ(run({"restart-browsers", "--item-id", "firefox", "--item-id", "chrome"}).line(),
              R"({"protocol_version":1,"status":"partial","source":"core","restarted":["firefox"],)"
              R"("failed":["chrome"]})");

    // Waits up to 200 times 25 ms, about 5 seconds, since the restart may answer before the script
    // has written its pid.
    for (int tries = 0; tries < 200 && !fs::exists(pid_file); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    pid_t pid = 0;
    std::ifstream(pid_file) >> pid;
    // The pid is negated for the kill below, where 1 would address every process the test may
    // signal and 0 its own group.
    ASSERT_GT(pid, 1);
    // The launched program was not started by the fixture, so it has to be made visible to the
    // process listing before it can be counted.
    system.show(pid);
    EXPECT_EQ(run({"browser-busy"}).line(),
              busy_line("ok", R"({"id":"firefox","name":"Mozilla Firefox","process_count":1})"));
    // The launched program leads a session of its own: end it with its sleep.
    ::kill(-pid, SIGKILL);
}

}  // namespace
