// What the host program leaves behind when it ends: nothing, whichever way it
// ends and however deaf the tools its application's bridges run are.

#include <gtest/gtest.h>

#include "program_runs.h"

namespace {

struct HostEnd {
    const char* name;
    int signal;
    // SIGTERM is a quit: the program ends as its quit item ends it.
    bool orderly;
};

// Failures name the case.
void PrintTo(const HostEnd& value, std::ostream* out) { *out << value.name; }

class HostProgramEndTest : public testing::TestWithParam<HostEnd> {};

TEST_P(HostProgramEndTest, NothingOfTheProgramIsLeft) {
    const TemporaryHome home;
    markWelcomeAnswered(home.path());
    const HangingTool tool;
    const std::unique_ptr<QProcess> host =
        startProgram(builtProgram("Kalvor Ravirov"), {"--minimized"}, home.path(),
                     {{"KALVOR_TEST_SYSTEM_ROOT", tool.systemRoot()}});
    ASSERT_TRUE(tool.waitUntilRunning()) << "the monitor reading runs the tool";
    const qint64 bridge = parentProcessOf(tool.pid());
    ASSERT_GT(bridge, 0);

    ::kill(pid_t(host->processId()), GetParam().signal);

    ASSERT_TRUE(runEventLoopUntil([&host] { return hasFinished(*host); }));
    if (GetParam().orderly) {
        EXPECT_EQ(host->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host->exitCode(), 0);
    }
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return processEnded(bridge) && processEnded(tool.pid()) && processEnded(tool.childPid()); }));
}

INSTANTIATE_TEST_SUITE_P(Every, HostProgramEndTest,
                         testing::Values(HostEnd{"Terminated", SIGTERM, true},
                                         HostEnd{"Killed", SIGKILL, false}),
                         [](const testing::TestParamInfo<HostEnd>& info) { return info.param.name; });

}  // namespace
