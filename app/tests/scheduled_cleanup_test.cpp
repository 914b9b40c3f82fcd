/*
 * Runs the scheduled cleanup against a scripted bridge and checks the result together with the
 * last journal line. The dry run supplies the plans, the cleanup executes them, and both write to
 * the fixture's journal.
 */
#include <gtest/gtest.h>

#include "domain/dry_run_service.h"
#include "domain/scheduled_cleanup_service.h"
#include "fake_bridge.h"
#include "qt_printers.h"

namespace {

class ScheduledCleanupTest : public BridgeClientTest {
  protected:
    ScheduledCleanupResult run(const FakeBridge& bridge) {
        // The cleanup is built on the dry run, so dryRun comes first and both stay alive until
        // blockingWait returns.
        const DryRunService dryRun(journal_, exclusions_, candidatesOf({bridge.path()}));
        const ScheduledCleanupService scheduled(dryRun, journal_);
        return blockingWait(scheduled.run());
    }
};

TEST_F(ScheduledCleanupTest, NothingToCleanCompletesEveryRule) {
    const FakeBridge bridge("emit(plan_page([]))");
    const ScheduledCleanupResult result = run(bridge);
    EXPECT_EQ(result.filesMoved, 0);
    EXPECT_TRUE(result.remarks.isEmpty());
    EXPECT_EQ(journal().last(), QString("scheduled_cleanup|completed|Правил: 3 · файлов: 0 · байт: 0"));
}

TEST_F(ScheduledCleanupTest, SkippedItemsAndUnconfirmedPlansBecomeRemarks) {
    // Three rules get three answers: user_temp plans 12 items, of which 10 are moved and 2
    // skipped, macos_user_logs has an unavailable source, and the remaining rule has nothing to
    // clean.
    const FakeBridge bridge(R"(
rule = option("--rule")
if args[0] == "cleanup-plan":
    if rule == "macos_user_logs": emit(plan_page([], source="unavailable"))
    elif rule == "user_temp": emit(plan_page([plan_item(n) for n in range(12)]))
    else: emit(plan_page([]))
else:
    answer = execution(status="partial", moved=10)
    answer["skipped"] = 2
    emit(answer))");
    const ScheduledCleanupResult result = run(bridge);
    EXPECT_EQ(result.filesMoved, 10);
    EXPECT_EQ(result.remarks, QStringList({"user_temp: пропущено 2, ошибок 0",
                                           "macos_user_logs: рабочее ядро не подтвердило план"}));
    // The unconfirmed plan is not counted among the rules, so 3 becomes 2. It still adds a remark,
    // as do the skipped items, and the run is recorded as partial.
    EXPECT_EQ(journal().last(),
              QString("scheduled_cleanup|partial|Правил: 2 · файлов: 10 · байт: 1000 · замечаний: 2"));
}

}  // namespace
