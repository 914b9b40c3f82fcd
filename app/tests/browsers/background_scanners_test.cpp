/*
 * Checks the two background scanners, for large files and for browser data, against scripted
 * bridges. Callers that ask during a running scan share it, and a finished result is handed out
 * again until it is more than 600 s old or a new scan is forced. A failed or cancelled scan passes
 * its error to the waiting caller but keeps the earlier result. The tests set the time by hand
 * through a clock function and count bridge calls to tell a reused result from a new scan.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <chrono>

#include "bridge/cleanup_failures.h"
#include "domain/browsers/browser_background_scanner.h"
#include "domain/storage/large_file_background_scanner.h"
#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "platform/cancellation_token.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using namespace std::chrono_literals;

// Streams two progress lines, then the plan; waits first while the file "slow"
// exists in HOME, so a test can cancel it mid-walk.
const char* const largeFileBridge = R"(
if args[0] == "cleanup-plan-progress":
    emit({"protocol_version": 1, "status": "progress", "current_root": "/r", "root_index": 1,
          "roots_total": 1, "entries_scanned": 0})
    while os.path.exists(HOME + "/slow"): time.sleep(0.05)
    time.sleep(0.2)
    emit({"protocol_version": 1, "status": "progress", "current_root": "/r", "root_index": 1,
          "roots_total": 1, "entries_scanned": 512})
    emit(plan_page([plan_item(len(open(LOG).readlines()), size=5000)]))
else:
    fail("x")
)";

// Every browser rule has one page; a rule named in HOME/fail answers a page that
// is not from the bridge.
const char* const scanningBrowserBridge = R"(
if args[0] == "cleanup-plan":
    time.sleep(0.1)
    failing = open(HOME + "/fail").read().split() if os.path.exists(HOME + "/fail") else []
    if option("--rule") in failing:
        emit(plan_page([plan_item(1)], has_more=True, source="fixture"))
    else:
        emit(plan_page([plan_item(1, size=len(option("--rule")))], offset=int(option("--offset"))))
elif args[0] == "browser-domain-inventory":
    emit({"protocol_version": 1, "status": "ok", "source": "core", "skipped": 0, "truncated": False,
          "items": [{"browser": "chrome", "profile": "Default", "domain": "https://a.example",
                     "data_type": "cookies", "size_bytes": 10}]})
else:
    fail("x")
)";

class BackgroundScannerTest : public BridgeClientTest {
  protected:
    // The destructor body runs before the members are destroyed, so child processes are waited for
    // while the fake bridge and the clients still exist.
    ~BackgroundScannerTest() override { EXPECT_TRUE(settleChildProcesses()); }

    // Has to run before anything else in a test, because both the bridge and the clients are empty
    // until then.
    void useBridge(const char* body) {
        bridge_ = std::make_unique<FakeBridge>(body);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, candidatesOf({bridge_->path()}));
    }

    qsizetype calls() const { return bridge_->calls().size(); }

    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::now();
    // Reads now_ anew on every call, so adding to now_ ages a stored result at once, without real
    // waiting.
    WallClock clock_ = [this] { return now_; };
    std::unique_ptr<FakeBridge> bridge_;
    // Declared after bridge_, so the clients are destroyed first and the script they point to
    // outlives them.
    std::unique_ptr<BridgeClients> clients_;
};

TEST_F(BackgroundScannerTest, LargeFileScanSharesOneWalkPublishesItsStatesAndKeepsThePlanFresh) {
    useBridge(largeFileBridge);
    LargeFileBackgroundScanner scanner(clients_->plans, clock_);
    QList<LargeFileBackgroundScanState> states;
    QObject::connect(&scanner, &LargeFileBackgroundScanner::changed,
                     [&states](const LargeFileBackgroundScanState& state) { states.append(state); });

    QCoro::Task<CleanupPlanResult> first = scanner.start();
    // Even a forced start joins a walk that is already running; the single call counted below
    // proves it.
    QCoro::Task<CleanupPlanResult> forced = scanner.start(true);
    EXPECT_EQ(blockingWait(std::move(first)).items.first().sizeBytes, 5000);
    EXPECT_EQ(blockingWait(std::move(forced)).items, scanner.state().result->items);
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(bridge_->calls().first().mid(0, 3),
              QStringList({"cleanup-plan-progress", "--rule", "downloads_large_files"}));
    EXPECT_TRUE(bridge_->calls().first().contains("--low-priority"));

    // Four states make up one walk: started without progress, 0 entries, 512 entries, and
    // finished. The last one keeps the final progress beside the result.
    ASSERT_TRUE(runEventLoopUntil([&states] { return states.size() == 4; }));
    EXPECT_TRUE(states[0].scanning);
    EXPECT_FALSE(states[0].progress);
    EXPECT_EQ(states[1].progress->entriesScanned, 0);
    EXPECT_EQ(states[2].progress->entriesScanned, 512);
    EXPECT_FALSE(states[3].scanning);
    EXPECT_EQ(states[3].progress->entriesScanned, 512);
    ASSERT_TRUE(states[3].result);
    EXPECT_FALSE(states[3].error);

    now_ += 600s;
    // Asking twice shows that handing out a plan does not use it up.
    for (int handedOut = 0; handedOut < 2; ++handedOut) {
        EXPECT_EQ(blockingWait(scanner.start()).items, states[3].result->items);
    }
    EXPECT_EQ(calls(), 1) << "a plan exactly 600 s old is still fresh";
    // The limit includes its end: at 600 s the plan is reused, and one microsecond later a second
    // walk starts.
    now_ += 1us;
    blockingWait(scanner.start());
    EXPECT_EQ(calls(), 2);
}

TEST_F(BackgroundScannerTest, CancelledLargeFileWalkKeepsTheEarlierPlan) {
    useBridge(largeFileBridge);
    LargeFileBackgroundScanner scanner(clients_->plans, clock_);
    const CleanupPlanResult earlier = blockingWait(scanner.start());

    // The script waits after its first progress line for as long as this file exists, so the walk
    // can't finish before it is cancelled.
    writeTestFile(home_.path() + "/slow", "");
    QCoro::Task<CleanupPlanResult> walk = scanner.start(true);
    ASSERT_TRUE(runEventLoopUntil([&scanner] { return scanner.state().progress.has_value(); }));
    scanner.cancel();
    // A second cancel must change nothing.
    scanner.cancel();
    EXPECT_THROW(blockingWait(std::move(walk)), OperationCancelled);
    EXPECT_FALSE(scanner.state().scanning);
    // The script builds its item from the number of lines in the call log, so plans of different
    // walks can be told apart, and equal items mean that the earlier plan was kept.
    EXPECT_EQ(scanner.state().result->items, earlier.items);
    EXPECT_TRUE(scanner.state().error);

    QFile::remove(home_.path() + "/slow");
    // The age still counts from the earlier plan, not from the cancelled walk. At 599 s it is
    // fresh, and the two calls are the first walk and the cancelled one.
    now_ += 599s;
    EXPECT_EQ(blockingWait(scanner.start()).items, earlier.items);
    EXPECT_EQ(calls(), 2);
}

TEST_F(BackgroundScannerTest, DisposedLargeFileScannerPublishesNothing) {
    useBridge(largeFileBridge);
    LargeFileBackgroundScanner scanner(clients_->plans, clock_);
    int published = 0;
    QObject::connect(&scanner, &LargeFileBackgroundScanner::changed, [&published] { ++published; });
    QCoro::Task<CleanupPlanResult> walk = scanner.start();
    // Lets states that are already due arrive before the count is taken, so that they are not
    // mistaken for states published after dispose().
    runEventLoopFor(0ms);
    const int beforeDispose = published;
    scanner.dispose();
    EXPECT_THROW(blockingWait(std::move(walk)), OperationCancelled);
    // Gives a late state 50 ms to show up; without this wait the comparison would pass too early.
    runEventLoopFor(50ms);
    EXPECT_EQ(published, beforeDispose);
}

TEST_F(BackgroundScannerTest, BrowserScanIsSharedAndItsResultStaysFreshFor600Seconds) {
    useBridge(scanningBrowserBridge);
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow it:
    // \x1f directly before "Default" or "cookies" would swallow their first letters.
    const QString siteKey = QStringLiteral(
        "chrome\x1f"
        "Default\x1fhttps://a.example\x1f"
        "cookies");
    ASSERT_TRUE(blockingWait(exclusions_.addDomainExclusion(siteKey)));
    BrowserBackgroundScanner scanner(clients_->plans, clients_->browsers, exclusions_, clock_);

    QCoro::Task<BrowserBackgroundScanResult> first = scanner.start();
    QCoro::Task<BrowserBackgroundScanResult> forced = scanner.start(true);
    const BrowserBackgroundScanResult result = blockingWait(std::move(first));
    blockingWait(std::move(forced));
    EXPECT_EQ(calls(), 5) << "four rule scans and one inventory";
    EXPECT_EQ(result.mergedPlans.keys(), BrowserBackgroundScanner::kRules);
    EXPECT_EQ(result.pages.keys(), BrowserBackgroundScanner::kRules);
    // The script uses the length of the rule's name as the size, and "browser_history" has 15
    // letters, so the plan was stored under its own rule.
    EXPECT_EQ(result.mergedPlans.value("browser_history").items.first().sizeBytes, 15);
    ASSERT_EQ(result.inventory.items.size(), 1);
    EXPECT_EQ(result.inventory.items.first().exclusionKey(), siteKey);
    // The excluded site still appears in the inventory; its key is only listed beside it.
    EXPECT_EQ(result.excludedSiteKeys, QSet<QString>{siteKey});

    now_ += 600s;
    for (int handedOut = 0; handedOut < 2; ++handedOut) {
        EXPECT_EQ(blockingWait(scanner.start()).mergedPlans, result.mergedPlans);
    }
    EXPECT_EQ(calls(), 5);
    now_ += 1us;
    blockingWait(scanner.start());
    EXPECT_EQ(calls(), 10);
    // The result is fresh at this point, so the five further calls come from forcing alone.
    blockingWait(scanner.start(true));
    EXPECT_EQ(calls(), 15);
}

TEST_F(BackgroundScannerTest, FailedBrowserScanPassesTheFirstErrorOnAndKeepsTheEarlierResult) {
    useBridge(scanningBrowserBridge);
    BrowserBackgroundScanner scanner(clients_->plans, clients_->browsers, exclusions_, clock_);
    blockingWait(scanner.start());

    // The script splits this text at spaces, so two of the four rules fail. Their page names
    // another source than the bridge's own, which is reported as invalid_page.
    writeTestFile(home_.path() + "/fail", "browser_cookies browser_sessions");
    try {
        blockingWait(scanner.start(true));
        ADD_FAILURE() << "the scan did not fail";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), "invalid_page");
    }
    // Every rule scan ran to its end; the inventory was not asked for.
    EXPECT_EQ(calls(), 9);

    // The result of the first scan is exactly 600 s old and so is still handed out. The nine calls
    // are its five and the four rule scans of the failed attempt.
    now_ += 600s;
    const BrowserBackgroundScanResult kept = blockingWait(scanner.start());
    EXPECT_EQ(kept.mergedPlans.size(), 4);
    EXPECT_EQ(calls(), 9);
}

}  // namespace
