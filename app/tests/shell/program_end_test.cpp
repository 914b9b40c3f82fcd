// What the App program leaves behind when it ends: nothing, whichever way it
// ends and however deaf the tools its bridges run are.

#include <gtest/gtest.h>

#include <QWidget>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "fake_bridge.h"
#include "platform/blocking_wait.h"
#include "platform/single_instance.h"
#include "program_runs.h"
#include "scoped_environment.h"
#include "shell/bridge_clients.h"
#include "shell/exit_wait.h"

namespace {

using namespace std::chrono_literals;

// One way of ending the program: the signal it is sent, and whether an exit by its own quit must
// follow. The name becomes part of the test's name.
struct ProgramEnd {
    const char* name;
    int signal;
    // SIGTERM is a quit: the program ends as its own quit ends it.
    bool orderly;
};

// Failures name the case.
void PrintTo(const ProgramEnd& value, std::ostream* out) { *out << value.name; }

class AppProgramEndTest : public testing::TestWithParam<ProgramEnd> {};

TEST_P(AppProgramEndTest, NothingOfTheProgramIsLeft) {
    const TemporaryHome home;
    markWelcomeAnswered(home.path());
    const HangingTool tool;
    // The variable is set for the program alone, so the bridge it starts finds the hanging tool
    // under the given system root.
    const std::unique_ptr<QProcess> app =
        startProgram(builtProgram("kalvor_ravirov_app"), {"--minimized"}, home.path(),
                     {{"KALVOR_TEST_SYSTEM_ROOT", tool.systemRoot()}});
    ASSERT_TRUE(tool.waitUntilRunning()) << "the monitor reading runs the tool";
    // Read while the tool still runs: once the tool or its bridge has ended, the tool no longer
    // leads back to that bridge.
    const qint64 bridge = parentProcessOf(tool.pid());
    ASSERT_GT(bridge, 0);

    ::kill(pid_t(app->processId()), GetParam().signal);

    ASSERT_TRUE(runEventLoopUntil([&app] { return hasFinished(*app); }));
    // SIGKILL gives the program no chance to exit normally, so status and code are checked for
    // SIGTERM only.
    if (GetParam().orderly) {
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app->exitCode(), 0);
    }
    // None of these three is a direct child of the test, so their ends are polled for by process
    // id.
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return processEnded(bridge) && processEnded(tool.pid()) && processEnded(tool.childPid()); }));
    EXPECT_NE(SingleInstance::claim({"kalvor_ravirov_app"}, dataFolderIn(home.path())).instance, nullptr)
        << "the next start holds the data folder";
}

INSTANTIATE_TEST_SUITE_P(Every, AppProgramEndTest,
                         testing::Values(ProgramEnd{"Terminated", SIGTERM, true},
                                         ProgramEnd{"Killed", SIGKILL, false}),
                         [](const testing::TestParamInfo<ProgramEnd>& info) { return info.param.name; });

// The same promise without a second program: here the test process itself holds the bridge
// clients.
TEST(AppQuit, EndsTheToolsOfItsBridges) {
    const TemporaryHome home;
    const HangingTool tool;
    // Set before any bridge starts, since a child takes its environment at its start.
    const ScopedEnvironment root("KALVOR_TEST_SYSTEM_ROOT", tool.systemRoot());
    const AppSettingsService settings;
    const ActivityLogService journal(settings);
    const ExclusionService exclusions;
    const BridgeClients clients(journal, exclusions,
                                candidatesOf({builtProgram("kalvor_ravirov_core_bridge")}));
    // The task starts running when it is called; it is kept so that its end can be awaited below.
    QCoro::Task<SystemMonitorSnapshot> reading = clients.inspections.inspectSystemMonitor();
    ASSERT_TRUE(tool.waitUntilRunning());
    const qint64 bridge = parentProcessOf(tool.pid());

    QWidget window;
    endChildProcessesBeforeExit(&window);

    // The stopped reading comes back as an unavailable one.
    blockingWait(std::move(reading));
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return processEnded(bridge) && processEnded(tool.pid()) && processEnded(tool.childPid()); }));
}

}  // namespace
