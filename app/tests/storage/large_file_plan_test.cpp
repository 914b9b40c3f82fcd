/*
 * Checks how a dry-run plan for large files is fetched as a stream of progress lines ending in a
 * result. Most tests go through scan(), which passes the progress on to a list and waits for the
 * plan. A broken stream falls back to the plain plan command, while a cancelled one throws and
 * gives no plan. The last test uses a bridge process instead of the in-memory one, because
 * stopping a running process is what it is about.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge_answers.h"
#include "fake_bridge.h"
#include "in_memory_bridge.h"
#include "platform/cancellation_token.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using bridge_answers::planItem;
using bridge_answers::planPage;
using nlohmann::json;

// Streams two progress lines and a plan of one 5000-byte item, or with
// FAIL_STREAM fails after the progress; the plain plan has one 100-byte item.
std::shared_ptr<InMemoryBridge> largeFileBridge(bool failStream = false) {
    return InMemoryBridge::answering([failStream](const QStringList& arguments) {
        if (arguments.value(0) != "cleanup-plan-progress") {
            // The plain plan hands back the requested offset. Its item has the default 100 bytes,
            // which tells it apart from the streamed one of 5000.
            const qint64 offset = bridge_answers::option(arguments, "--offset").toLongLong();
            return InMemoryReply::answer(planPage(arguments, json::array({planItem(2)}), offset));
        }
        InMemoryReply reply =
            failStream ? InMemoryReply::error("failure")
                       : InMemoryReply::answer(planPage(arguments, json::array({planItem(1, 5000)})));
        // Runs backwards because each line is prepended: "/r1" goes in first, then "/r0" before
        // it, and the result or error stays last.
        for (int index = 1; index >= 0; --index) {
            const json progress = {{"protocol_version", 1},
                                   {"status", "progress"},
                                   {"current_root", "/r" + std::to_string(index)},
                                   {"root_index", index},
                                   {"roots_total", 2},
                                   {"entries_scanned", 10 * index}};
            reply.lines.prepend(QByteArray::fromStdString(progress.dump()));
        }
        return reply;
    });
}

class DryRunLargeFilesTest : public BridgeClientTest {
  protected:
    // One overload starts the fake bridge as a process, the other answers in memory; the journal
    // and the exclusions are shared by both.
    BridgeClients service(const FakeBridge& bridge) const {
        return BridgeClients(journal_, exclusions_, candidatesOf({bridge.path()}));
    }
    BridgeClients service(std::shared_ptr<InMemoryBridge> bridge) const {
        return BridgeClients(journal_, exclusions_, std::move(bridge));
    }

    CleanupPlanResult scan(const std::shared_ptr<InMemoryBridge>& bridge,
                           const QString& ruleId = "downloads_large_files") {
        // The clients are a temporary that lives to the end of this statement, so waiting inside
        // it keeps them alive for the whole scan. The storage ids hold a repeated one and one that
        // is too short, and a single id is expected to remain.
        return blockingWait(service(bridge).plans.buildLargeFileCleanupPlanWithProgress(
            token_, [this](const LargeFileScanProgress& progress) { progress_.append(progress); }, ruleId,
            true, {QString(64, 'a'), "short", QString(64, 'a')}));
    }

    // Shared by the scans of a test, so cancelling it once affects each scan started later.
    std::shared_ptr<CancellationToken> token_ = std::make_shared<CancellationToken>();
    QList<LargeFileScanProgress> progress_;
};

TEST_F(DryRunLargeFilesTest, ReportsProgressAndReturnsTheStreamedPage) {
    const auto bridge = largeFileBridge();
    const CleanupPlanResult page = scan(bridge);
    // The entry count is ten times the root index, hence 0 and 10.
    const QList<LargeFileScanProgress> expected{{"/r0", 0, 2, 0}, {"/r1", 1, 2, 10}};
    EXPECT_EQ(progress_, expected);
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items.first().sizeBytes, 5000);
    EXPECT_EQ(page.limit, 500);
    // Three ids went in; the repeated one and "short" are gone, both here and in the command
    // below.
    EXPECT_EQ(page.storageIds, QStringList{QString(64, 'a')});
    EXPECT_EQ(
        bridge->calls(),
        QList<QStringList>{QStringList({"cleanup-plan-progress", "--rule", "downloads_large_files", "--limit",
                                        "500", "--low-priority", "--storage-id", QString(64, 'a')})});
    EXPECT_EQ(journal(),
              QStringList{"cleanup_plan:downloads_large_files|dry_run_progress|1 объектов · abababab"});
}

TEST_F(DryRunLargeFilesTest, FailedStreamFallsBackToThePlainPlan) {
    const auto bridge = largeFileBridge(true);
    const CleanupPlanResult page = scan(bridge);
    ASSERT_EQ(page.items.size(), 1);
    // The size of 100 shows that the plan came from the plain command and not from the stream.
    EXPECT_EQ(page.items.first().sizeBytes, 100);
    // The fallback keeps the rule, the limit and the filtered storage id, and starts from offset
    // 0.
    EXPECT_EQ(bridge->calls().last(),
              QStringList({"cleanup-plan", "--rule", "downloads_large_files", "--limit", "500", "--offset",
                           "0", "--storage-id", QString(64, 'a')}));
}

TEST_F(DryRunLargeFilesTest, RefusesOtherRulesAndHonoursCancellation) {
    const auto bridge = largeFileBridge();
    // The rule is checked before the bridge is called, as the empty list of calls confirms.
    EXPECT_THROW(scan(bridge, "user_temp"), std::invalid_argument);
    EXPECT_TRUE(bridge->calls().isEmpty());
    // The token is cancelled before the scan begins, and the scan throws rather than returning a
    // plan.
    token_->cancel();
    EXPECT_THROW(scan(bridge), OperationCancelled);
}

TEST_F(DryRunLargeFilesTest, CancellingARunningScanStopsTheBridgeAndWinsOverItsAnswer) {
    // The result line comes before the last progress line, so it has been read
    // when the cancellation arrives.
    const FakeBridge bridge(R"(
emit({"protocol_version": 1, "status": "progress", "current_root": "/r0", "root_index": 0, "roots_total": 1})
emit(plan_page([plan_item(1)]))
emit({"protocol_version": 1, "status": "progress", "current_root": "/r0", "root_index": 1, "roots_total": 1})
time.sleep(30))");
    // Cancels from within the progress callback, on the line with root index 1, which the script
    // sends after the plan.
    const auto cancelAfterTheResult = [this](const LargeFileScanProgress& progress) {
        progress_.append(progress);
        if (progress.rootIndex == 1) token_->cancel();
    };
    EXPECT_THROW(blockingWait(service(bridge).plans.buildLargeFileCleanupPlanWithProgress(
                     token_, cancelAfterTheResult, "downloads_large_files")),
                 OperationCancelled);
    // Both progress lines arrived, so the plan between them had been sent by then, yet the
    // cancellation decides the outcome.
    EXPECT_EQ(progress_.size(), 2);
    ASSERT_EQ(bridge.calls().size(), 1);
    // The script would sleep for 30 seconds, so the process is gone only if the cancellation ended
    // it.
    EXPECT_TRUE(processGone(bridge.pids().first()));
    // A cancelled scan leaves no journal entry, unlike the finished one above.
    EXPECT_TRUE(journal().isEmpty());
}

}  // namespace
