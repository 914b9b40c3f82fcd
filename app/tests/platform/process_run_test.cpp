/*
 * Runs real programs through runProcess and checks what a ProcessResult reports: exit code, both
 * outputs, timeout and failure to start. The tests also cover the child's surroundings, namely its
 * environment, its standard input and the signal it gets when its parent dies. Timeout tests print
 * process ids from the script, then follow those ids in /proc, because a result alone does not
 * show that the processes ended. The last two tests check the coroutine side: moving an awaiter
 * and passing on an exception.
 */
#include "platform/process_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <stdexcept>

#include "platform/blocking_wait.h"
#include "qt_messages.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

ProcessRequest shell(const QString& script, std::chrono::milliseconds timeout = 10s) {
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {}, timeout};
}

// Gone, or a zombie nobody will wait for any more.
bool processEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself contain spaces or brackets, so the
    // search starts from the last one. In "42 (sh) Z 1" that bracket is at index 6 and the state
    // letter at index 8.
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// Polls because a grandchild is not this process's to wait for, and its end may show in /proc a
// little later than the run's result.
bool endsWithin(qint64 pid, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!processEnded(pid)) {
        if (clock.elapsed() > limit.count()) return false;
        QThread::msleep(10);
    }
    return true;
}

TEST(ProcessRun, CapturesExitCodeAndBothOutputs) {
    const ProcessResult result = blockingWait(runProcess(shell("printf out; printf err >&2; exit 3")));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "out");
    EXPECT_EQ(result.standardError, "err");
    EXPECT_FALSE(result.timedOut);
    EXPECT_FALSE(result.failedToStart);
}

TEST(ProcessRun, SeesAChildThatEndsAtOnce) {
    // The program may be finished before anyone starts waiting for it, and that early end must
    // still be noticed.
    const ProcessResult result = blockingWait(runProcess({QStringLiteral("/bin/true"), {}, {}, 10s}));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.failedToStart);
}

TEST(ProcessRun, AddsEnvironmentVariablesAndClosesStandardInput) {
    // HOME shows that the additions join the inherited environment and do not replace it. cat
    // returns only at the end of input, so an open standard input would hold the script until its
    // timeout.
    ProcessRequest request = shell(R"(printf '%s|%s' "$KALVOR_PROBE" "$HOME"; cat)");
    request.environmentAdditions.insert(QStringLiteral("KALVOR_PROBE"), QStringLiteral("значение"));
    const ProcessResult result = blockingWait(runProcess(request));
    EXPECT_EQ(QString::fromUtf8(result.standardOutput),
              QStringLiteral("значение|") + qEnvironmentVariable("HOME"));
}

TEST(ProcessRun, AChildIsKilledWhenTheApplicationDies) {
    // The death signal the child holds after exec, as prctl(PR_GET_PDEATHSIG) tells it.
    const QString probe = QStringLiteral(
        "import ctypes; signal = ctypes.c_int(); ctypes.CDLL(None).prctl(2, ctypes.byref(signal)); "
        "print(signal.value, end='')");
    const ProcessResult result = blockingWait(
        runProcess({QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), probe}, {}, 10s}));
    // The probe prints without a line break, so the output must be exactly the signal's number.
    EXPECT_EQ(result.standardOutput, QByteArray::number(SIGKILL)) << result.standardError.toStdString();
}

TEST(ProcessRun, WritesTheGivenInputAndThenClosesIt) {
    ProcessRequest request = shell("cat; printf '|end'");
    request.standardInput = QByteArray("{\"a\":1}");
    const ProcessResult result = blockingWait(runProcess(request));
    // "|end" is printed after cat has seen the end of its input, so it proves the closing as well
    // as the writing.
    EXPECT_EQ(result.standardOutput, "{\"a\":1}|end");
    EXPECT_FALSE(result.timedOut);
}

TEST(ProcessRun, AMissingProgramFailsQuickly) {
    // Created before the run so that messages logged while the start fails are caught.
    const QtMessages warnings;
    QElapsedTimer clock;
    clock.start();
    const ProcessResult result =
        blockingWait(runProcess({QStringLiteral("/nonexistent/kalvor-missing-program"), {}, {}, 10s}));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(result.failedToStart);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(warnings.messages(), QStringList()) << "standard error stays clean";
}

TEST(ProcessRun, ATimeOutKillsTheChildAndWhatItStarted) {
    QElapsedTimer clock;
    clock.start();
    // The shell prints the id of its background sleep and waits. That output must survive the
    // timeout, since the test needs it to find the grandchild.
    const ProcessResult result = blockingWait(runProcess(shell("sleep 30 & echo $!; wait", 300ms)));
    const qint64 elapsed = clock.elapsed();

    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, -1);
    // The lower bound sits 50 ms under the limit to leave room for coarse timers.
    EXPECT_GE(elapsed, 250);
    EXPECT_LT(elapsed, 5000);
    const qint64 grandchild = result.standardOutput.trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(endsWithin(grandchild, 2s));
}

TEST(ProcessRun, WithAGraceATimeOutAsksTheChildToStopBeforeKillingIt) {
    // One child leaves when asked, the other ignores the request and is killed.
    ProcessRequest polite = shell("trap 'echo stopping; exit 7' TERM; sleep 30 & wait", 1s);
    polite.terminationGrace = 5s;
    ProcessRequest stubborn = shell("trap '' TERM; echo $$; sleep 30 & wait; sleep 30", 1s);
    stubborn.terminationGrace = 200ms;

    QElapsedTimer clock;
    clock.start();
    const ProcessResult stopped = blockingWait(runProcess(polite));
    EXPECT_TRUE(stopped.timedOut);
    EXPECT_EQ(stopped.standardOutput, "stopping\n");
    // The limit of 1 s plus the full grace of 5 s would make 6 s, so staying under 5 s shows that
    // the run ended when the child did.
    EXPECT_LT(clock.elapsed(), 5000);

    const ProcessResult killed = blockingWait(runProcess(stubborn));
    EXPECT_TRUE(killed.timedOut);
    EXPECT_EQ(killed.exitCode, -1);
    // The clock was not restarted, so this bound covers both runs.
    EXPECT_LT(clock.elapsed(), 9000);
    EXPECT_TRUE(endsWithin(killed.standardOutput.trimmed().toLongLong(), 2s));
}

TEST(ProcessRun, AMovedAwaiterStillRuns) {
    auto moved = []() -> QCoro::Task<ProcessResult> {
        ProcessRun first(shell("printf moved"));
        ProcessRun second(std::move(first));
        // Starts with a request of its own that prints nothing. The expected "moved" therefore
        // shows that the assignment replaced it.
        ProcessRun third(shell("true"));
        third = std::move(second);
        co_return co_await std::move(third);
    };
    EXPECT_EQ(blockingWait(moved()).standardOutput, "moved");
}

QCoro::Task<int> failAfterRun() {
    const ProcessResult result = co_await runProcess(shell("exit 4"));
    // Thrown after the coroutine has resumed from the wait, so the exception has to travel through
    // the task to blockingWait.
    throw std::runtime_error("exit code " + std::to_string(result.exitCode));
}

TEST(ProcessRun, AnExceptionAfterTheWaitReachesTheCaller) {
    try {
        blockingWait(failAfterRun());
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "exit code 4");
    }
}

}  // namespace
