// The one running copy per data folder, with later starts of the built App
// program: they are handed over to the running copy (whatever runtime folder
// they see), wait while it quits, and run on their own when no lock can guard
// them, saying why.

#include "shell/only_copy.h"

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QProcess>
#include <QWidget>

#include "domain/journal/activity_log_service.h"
#include "fake_bridge.h"
#include "platform/blocking_wait.h"
#include "program_runs.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/start_up_jobs.h"
#include "ui/components/message_bar.h"

namespace {

using namespace std::chrono_literals;

// Finds nothing to clean; every other request fails as a bridge that cannot do it would.
const char* const onlyCopyBridge = R"(
if args[0] == "cleanup-plan": emit(plan_page([]))
else: fail("not_implemented"))";

// Which XDG_RUNTIME_DIR the later process sees: the same one as this test, a different temporary
// folder, or no variable at all.
enum class RuntimeFolder { Same, Other, None };

// One case for LaterStartTest: the switches of the later start, its runtime folder, and what the
// running copy is expected to do for it.
struct LaterStart {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other cases.
    const char* name;
    QStringList switches;
    RuntimeFolder runtimeFolder;
    bool scanRuns;
    bool cleanupRuns;
};

// Failures name the case.
void PrintTo(const LaterStart& value, std::ostream* out) { *out << value.name; }

// The running copy: a shell in a fresh home folder that holds its data folder
// and serves later starts as the App program does.
class OnlyCopyTest : public testing::Test {
  protected:
    // This test process plays the running copy itself. The shell is started before the data folder
    // is claimed, and serving comes last because it needs both the claim and the shell.
    OnlyCopyTest() {
        markWelcomeAnswered(home_.path());
        shell_ = std::make_unique<KalvorRavirov>(services_, ShellStartFlags{});
        shell_->startUpJobs().setDelays({1h, 1h, 1h});
        shell_->start();
        shell_->show();
        // The claim is not checked here, because gtest's ASSERT macros cannot be used in a
        // constructor; the tests assert that it is not null.
        onlyCopy_ = claimOnlyCopy({"kalvor_ravirov_app"});
        serveLaterStarts(onlyCopy_, shell_.get(),
                         [this](const QStringList& arguments) { shownFor_.append(arguments); });
    }
    ~OnlyCopyTest() override {
        // The claim goes first, so that no later start can be passed to a shell that is being
        // destroyed.
        onlyCopy_.claim.reset();
        shell_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    // A later start of the App program in the same home folder.
    std::unique_ptr<QProcess> startLater(const QStringList& switches,
                                         RuntimeFolder runtimeFolder = RuntimeFolder::Same) {
        // Holds only what differs from the usual environment. RuntimeFolder::Same leaves it empty,
        // and an empty optional stands for a variable that is taken away.
        QMap<QString, std::optional<QString>> changes;
        if (runtimeFolder == RuntimeFolder::Other) changes.insert("XDG_RUNTIME_DIR", otherRuntime_.path());
        if (runtimeFolder == RuntimeFolder::None) changes.insert("XDG_RUNTIME_DIR", std::nullopt);
        return startProgram(builtProgram("kalvor_ravirov_app"), switches, home_.path(), changes);
    }

    // Looks for one entry that matches both operation and status. The journal is read again at
    // each call, so the function can serve as a polled condition.
    bool journalHas(const QString& operation, const QString& status) const {
        const QList<ActivityLogEntry> entries = blockingWait(services_.activityLog.readRecent());
        return std::any_of(entries.begin(), entries.end(), [&](const ActivityLogEntry& entry) {
            return entry.operation == operation && entry.status == status;
        });
    }

    TemporaryHome home_;
    QTemporaryDir otherRuntime_;
    FakeBridge bridge_{onlyCopyBridge};
    // An update server no request can reach: the start-up check fails at once.
    AppServices services_{candidatesOf({bridge_.path()}), UpdateServer{"No.Update.Server", 443}};
    std::unique_ptr<KalvorRavirov> shell_;
    // Declared after shell_, so it is also destroyed before it.
    OnlyCopy onlyCopy_;
    // The arguments of each start that brought the window up.
    QList<QStringList> shownFor_;
};

class LaterStartTest : public OnlyCopyTest, public testing::WithParamInterface<LaterStart> {};

TEST_P(LaterStartTest, RunsInTheRunningCopyAsIfItHadBeenStartedSo) {
    ASSERT_NE(onlyCopy_.claim, nullptr);
    const LaterStart& later = GetParam();
    const std::unique_ptr<QProcess> process = startLater(later.switches, later.runtimeFolder);

    // The running copy lives in this process, so its event loop has to turn while the later
    // process waits for an answer. Blocking on the process would leave the request unanswered.
    ASSERT_TRUE(runEventLoopUntil([&process] { return hasFinished(*process); }, 60s));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0) << "handed over, it ends";
    // The later process may end before the arguments have reached the callback, so their arrival
    // is waited for separately.
    ASSERT_TRUE(runEventLoopUntil([this] { return !shownFor_.isEmpty(); }));
    EXPECT_EQ(shownFor_.size(), 1);
    // The first argument is the program itself, so mid(1) leaves the switches:
    // {"--scheduled-scan"} for the first case and an empty list for the plain start.
    EXPECT_EQ(shownFor_.first().mid(1), later.switches);
    if (later.scanRuns) {
        EXPECT_TRUE(runEventLoopUntil([this] { return journalHas("scheduled_scan", "started"); }));
        EXPECT_EQ(shell_->state().selectedPage, Page::SystemScan);
    }
    if (later.cleanupRuns) {
        // The status is "completed" here because this bridge answers "cleanup-plan" with an empty
        // plan, so there is nothing to clean and nothing fails.
        EXPECT_TRUE(runEventLoopUntil([this] { return journalHas("scheduled_cleanup", "completed"); }));
        const QList<QStringList> calls = bridge_.calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                                [](const QStringList& call) { return call.first() == "cleanup-plan"; }));
    }
    // Without a scan the running copy must stay on its page, so a plain start or a cleanup only
    // brings the window up.
    if (!later.scanRuns) {
        EXPECT_EQ(shell_->state().selectedPage, Page::Overview);
    }
    if (!later.cleanupRuns) {
        EXPECT_FALSE(journalHas("scheduled_cleanup", "completed"));
    }
}

// The two scheduled cases run with a different runtime folder or none, which shows that the
// handover does not depend on sharing one.
INSTANTIATE_TEST_SUITE_P(Every, LaterStartTest,
                         testing::Values(LaterStart{"ScheduledScanWithAnotherRuntimeFolder",
                                                    {"--scheduled-scan"},
                                                    RuntimeFolder::Other,
                                                    true,
                                                    false},
                                         LaterStart{"ScheduledCleanupWithoutRuntimeFolder",
                                                    {"--scheduled-cleanup"},
                                                    RuntimeFolder::None,
                                                    false,
                                                    true},
                                         LaterStart{"PlainStart", {}, RuntimeFolder::Same, false, false}),
                         [](const testing::TestParamInfo<LaterStart>& info) { return info.param.name; });

TEST_F(OnlyCopyTest, AStartWhileTheCopyQuitsWaitsForItToEndAndThenStarts) {
    ASSERT_NE(onlyCopy_.claim, nullptr);
    // The claim's own server is looked up only to count connections; the added slot leaves the
    // server's answers as they are.
    auto* server = onlyCopy_.claim->findChild<QLocalServer*>();
    ASSERT_NE(server, nullptr);
    int asked = 0;
    QObject::connect(server, &QLocalServer::newConnection, [&asked] { ++asked; });
    // Called before the later start exists, so each of its requests meets a copy that is already
    // quitting.
    onlyCopy_.claim->beginQuitting();

    const std::unique_ptr<QProcess> later = startLater({"--minimized"});
    // Two connections and not one: the second shows that the later start asks again after it was
    // turned away.
    ASSERT_TRUE(runEventLoopUntil([&asked] { return asked >= 2; }, 60s)) << "it keeps asking";
    EXPECT_FALSE(hasFinished(*later));
    EXPECT_TRUE(shownFor_.isEmpty()) << "the quitting copy's window stays away";

    // Releasing the claim stands for the end of the running copy, although the shell object is
    // still alive.
    onlyCopy_.claim.reset();
    const QString lock = dataFolderIn(home_.path()) + "/com.kalvor.ravirov.lock";
    // The first line of the lock file is the holder's process id, so a match proves that the later
    // start took over. Text that is no number converts to 0, which is not the id of the started
    // process, so the polling goes on.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return readTestFile(lock).split('\n').first().toLongLong() == later->processId(); }, 60s))
        << "it holds the data folder now";
    // The roles are now swapped: this process acts as the later start and has to be served by the
    // one it launched.
    const SingleInstance::Claim another =
        SingleInstance::claim({"kalvor_ravirov_app", "--background-monitor"});
    EXPECT_TRUE(another.handedOver) << "and serves later starts itself";

    // On Unix this sends SIGTERM. An exit code of 0 shows that the program quits in its own way on
    // that signal.
    later->terminate();
    ASSERT_TRUE(runEventLoopUntil([&later] { return hasFinished(*later); }, 60s));
    EXPECT_EQ(later->exitCode(), 0);
}

TEST(OnlyCopyUnguarded, AStartOnAFullDiskRunsAndEndsAsUsual) {
    // The test needs a private mount namespace, which many accounts and containers may not create,
    // so a trial run decides whether to skip.
    if (QProcess::execute("unshare", {"-m", "true"}) != 0) GTEST_SKIP() << "mounting is not allowed here";
    const TemporaryHome home;
    const HangingTool tool;
    const QString data = dataFolderIn(home.path());
    // The folder must exist before the script can mount a file system over it.
    QDir().mkpath(data);
    // A data folder that holds the first-run marker and nothing more.
    const QString fillAndStart = R"(mount -t tmpfs -o size=64k tmpfs "$1" || exit 90
printf completed > "$1/onboarding-v1.done"
cat /dev/zero > "$1/fill" 2>/dev/null
exec "$2" --minimized)";
    // In the script "$1" is the data folder and "$2" the program; the extra "sh" fills "$0". The
    // marker is written before the 64k are filled up, as it would not fit afterwards. exec
    // replaces the shell by the program, so the process id stays the same and terminate() reaches
    // the program itself.
    const std::unique_ptr<QProcess> app = startProgram(
        "unshare", {"-m", "sh", "-c", fillAndStart, "sh", data, builtProgram("kalvor_ravirov_app")},
        home.path(), {{"KALVOR_TEST_SYSTEM_ROOT", tool.systemRoot()}});

    ASSERT_TRUE(tool.waitUntilRunning()) << "the program runs its start-up jobs";
    EXPECT_FALSE(hasFinished(*app));
    app->terminate();
    ASSERT_TRUE(runEventLoopUntil([&app] { return hasFinished(*app); }, 60s));
    EXPECT_EQ(app->exitCode(), 0);
    // Quitting has to end the hanging tool and its child as well. They may go slightly later than
    // the program, so their end is polled.
    EXPECT_TRUE(
        runEventLoopUntil([&tool] { return processEnded(tool.pid()) && processEnded(tool.childPid()); }));
}

TEST(OnlyCopyUnguarded, TheWindowSaysWhy) {
    for (const SingleInstance::Unguarded reason :
         {SingleInstance::Unguarded::LockNotWritten, SingleInstance::Unguarded::HolderSilent}) {
        // Each reason gets a window of its own, so a bar left from the previous round cannot pass
        // for the new one.
        QWidget window;
        window.resize(900, 600);
        window.show();
        OnlyCopy onlyCopy;
        onlyCopy.unguarded = reason;
        tellWhyUnguarded(onlyCopy, &window);
        // The bar may appear only once events run; waiting for it also keeps the next lines from
        // dereferencing null.
        ASSERT_TRUE(runEventLoopUntil([&window] { return MessageBar::shownOver(&window) != nullptr; }));
        EXPECT_EQ(MessageBar::shownOver(&window)->text(), unguardedMessage(reason));
        EXPECT_EQ(MessageBar::shownOver(&window)->kind(), MessageBar::Kind::Warning);
    }
    QWidget window;
    window.show();
    // A default OnlyCopy carries no reason, which is the state of a guarded start.
    tellWhyUnguarded(OnlyCopy{}, &window);
    // Gives a bar the chance to appear, so that its absence below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(MessageBar::shownOver(&window), nullptr) << "a guarded start says nothing";
}

}  // namespace
