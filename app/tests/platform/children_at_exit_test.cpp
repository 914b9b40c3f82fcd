/*
 * Checks what happens to running child processes when the application ends. Each test starts
 * shells that write their process ids to files, waits for those files, then calls
 * HeldChildProcess::endAll and looks in /proc for survivors of the process groups. Only afterwards
 * are the run tasks awaited for their results. One test covers a request that is stopped without
 * waiting, the other requests that get time to finish.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "platform/held_child_process.h"
#include "platform/process_run.h"
#include "qt_messages.h"

namespace {

using namespace std::chrono_literals;

// A shell that writes its process id (its group's, as it leads one) to PID_FILE,
// then runs SCRIPT.
ProcessRequest groupLeader(const QString& pidFile, const QString& script, std::chrono::milliseconds limit) {
    // The argument after the script becomes $0 in the shell, so the path needs no quoting inside
    // the script text.
    return {"/bin/sh", {"-c", "echo $$ > \"$0\"; " + script, pidFile}, {}, limit};
}

// The shell creates the file before it writes to it, so the wait is for content and not for
// existence. A file that cannot be opened gives 0, which is no valid group.
qint64 waitForPid(const QString& pidFile) {
    runEventLoopUntil([&pidFile] { return QFile(pidFile).size() > 0; });
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readAll().trimmed().toLongLong();
}

// The processes of GROUP that are neither gone nor zombies.
QStringList liveMembersOf(qint64 group) {
    QStringList members;
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // A name may itself contain blanks or brackets, so the split starts after the last ')':
        // "12 (a) b) S 1 12" gives S, 1 and 12. A process that ends during the scan yields too few
        // fields and is skipped.
        const QByteArray line = stat.readAll();
        // After the name: state, parent, group.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z") members.append(entry);
    }
    return members;
}

TEST(ChildrenAtExit, AReadOnlyRequestAndWhatItStartedAreStoppedAtOnce) {
    QTemporaryDir folder;
    const QString pidFile = folder.filePath("pid");
    // What it started ignores the polite request and outlives it.
    QCoro::Task<ProcessResult> running =
        runProcess(groupLeader(pidFile, "(trap '' TERM; sleep 60) & wait", 60s));
    const qint64 group = waitForPid(pidFile);
    ASSERT_GT(group, 0);
    // Ending too early would miss the point: the background process must exist before the group is
    // stopped.
    ASSERT_TRUE(runEventLoopUntil([group] { return liveMembersOf(group).size() >= 2; }))
        << "the shell and what it started";

    bool waited = false;
    HeldChildProcess::endAll(100ms, [&waited] { waited = true; });
    EXPECT_FALSE(waited) << "nothing that changes the machine was running";
    EXPECT_EQ(HeldChildProcess::count(), 0);
    // Killed, though it may take the kernel a moment to finish them off.
    EXPECT_TRUE(runEventLoopUntil([group] { return liveMembersOf(group).isEmpty(); }, 2s))
        << liveMembersOf(group).join(' ').toStdString();
    EXPECT_EQ(blockingWait(std::move(running)).exitCode, -1);
}

TEST(ChildrenAtExit, AChangingRequestIsWaitedForUntilItsOwnLimitAndThenStopped) {
    QTemporaryDir folder;
    ProcessRequest finishing = groupLeader(folder.filePath("finishing"), "sleep 0.3; echo finished", 60s);
    // Unlike the read-only request above, both requests here set a termination grace. This one
    // needs about 0.3 s and is left to finish; the other reaches its limit at 0.4 s, ignores the
    // polite request and is killed about 0.1 s later.
    finishing.terminationGrace = 100ms;
    // Deaf to the polite request: only the kill after the grace ends it.
    ProcessRequest overrunning = groupLeader(folder.filePath("overrunning"), "trap '' TERM; sleep 60", 400ms);
    overrunning.terminationGrace = 100ms;
    QCoro::Task<ProcessResult> finishingRun = runProcess(finishing);
    QCoro::Task<ProcessResult> overrunningRun = runProcess(overrunning);
    const qint64 finishingGroup = waitForPid(folder.filePath("finishing"));
    const qint64 overrunningGroup = waitForPid(folder.filePath("overrunning"));

    bool waited = false;
    std::optional<ProcessResult> startedWhileEnding;
    const QtMessages warnings;
    HeldChildProcess::endAll(100ms, [&] {
        waited = true;
        // This runs while endAll is still at work, which is the moment when a new start must be
        // refused. The refusal has to come at once, as the wait sits inside the callback.
        startedWhileEnding = blockingWait(runProcess(groupLeader(folder.filePath("late"), "sleep 60", 60s)));
    });
    EXPECT_TRUE(waited) << "the window says what it waits for";
    ASSERT_TRUE(startedWhileEnding);
    EXPECT_TRUE(startedWhileEnding->failedToStart) << "nothing starts once the application ends";
    EXPECT_EQ(warnings.messages(), QStringList()) << "a refused start writes nothing to standard error";
    // The shell's first act would be to create this file, so its absence shows that no shell ran.
    EXPECT_FALSE(QFile::exists(folder.filePath("late")));

    const ProcessResult finished = blockingWait(std::move(finishingRun));
    EXPECT_EQ(finished.exitCode, 0);
    EXPECT_EQ(finished.standardOutput, "finished\n");
    EXPECT_TRUE(blockingWait(std::move(overrunningRun)).timedOut);
    EXPECT_EQ(HeldChildProcess::count(), 0);
    EXPECT_TRUE(runEventLoopUntil(
        [finishingGroup, overrunningGroup] {
            return liveMembersOf(finishingGroup).isEmpty() && liveMembersOf(overrunningGroup).isEmpty();
        },
        2s));
}

}  // namespace
