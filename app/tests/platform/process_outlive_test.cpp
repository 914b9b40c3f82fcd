/*
 * Compares two children that run past their time limit: one is killed, the other may finish
 * because its request sets outliveTimeout. Both runs report a timeout, so the difference shows in
 * the count of held children and in the marker files.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "platform/held_child_process.h"
#include "platform/process_run.h"

namespace {

using namespace std::chrono;

// A child that outlasts its limit and then leaves a mark.
ProcessRequest lateMarker(const QString& mark, bool outlive) {
    // The limit of 50 ms passes long before the touch at 400 ms. The path arrives as $0, so it
    // needs no escaping inside the script.
    ProcessRequest request{"/bin/sh", {"-c", "sleep 0.4; touch \"$0\"", mark}, {}, milliseconds(50)};
    request.outliveTimeout = outlive;
    return request;
}

TEST(ProcessOutliveTest, AChildPastItsLimitIsKilledUnlessItMayFinish) {
    QTemporaryDir folder;
    const ProcessResult killed = blockingWait(runProcess(lateMarker(folder.filePath("killed"), false)));
    EXPECT_TRUE(killed.timedOut);
    EXPECT_EQ(HeldChildProcess::count(), 0) << "reaped before the run ended";

    const ProcessResult left = blockingWait(runProcess(lateMarker(folder.filePath("finished"), true)));
    EXPECT_TRUE(left.timedOut);
    EXPECT_EQ(left.exitCode, -1);
    EXPECT_EQ(HeldChildProcess::count(), 1) << "still held while it runs";
    EXPECT_TRUE(runEventLoopUntil([] { return HeldChildProcess::count() == 0; }));
    EXPECT_TRUE(QFile::exists(folder.filePath("finished")));
    // Gives the killed child's mark ample time to appear, so its absence means something.
    runEventLoopFor(milliseconds(500));
    EXPECT_FALSE(QFile::exists(folder.filePath("killed")));
}

}  // namespace
