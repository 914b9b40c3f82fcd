/*
 * Runs the scheduled cleanup against a scripted bridge and checks what it reports. Each script
 * answers the plan and execute commands for a rule; the service turns those answers into a count
 * of moved files, a list of remarks and one journal line. The remarks are rendered in Russian and
 * English from the same result.
 */
#include <gtest/gtest.h>

#include "domain/cleanup/scheduled_cleanup_service.h"
#include "fake_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

QStringList scheduledRemarksIn(const ScheduledCleanupResult& result, const QString& language) {
    QStringList texts;
    for (const SentenceTemplate& remark : result.remarks) texts.append(remark.in(language));
    return texts;
}

class ScheduledCleanupTest : public BridgeClientTest {
  protected:
    // The clients and the service live only for this call, which is enough because it waits for
    // the run to end.
    ScheduledCleanupResult run(const FakeBridge& bridge) {
        const BridgeClients clients(journal_, exclusions_, candidatesOf({bridge.path()}));
        const ScheduledCleanupService scheduled(clients.plans, journal_);
        return blockingWait(scheduled.run());
    }
};

TEST_F(ScheduledCleanupTest, NothingToCleanCompletesEveryRule) {
    const FakeBridge bridge("emit(plan_page([]))");
    const ScheduledCleanupResult result = run(bridge);
    EXPECT_EQ(result.filesMoved, 0);
    EXPECT_TRUE(result.remarks.isEmpty());
    // A rule with an empty plan still counts as completed.
    EXPECT_EQ(journal().last(), QString("scheduled_cleanup|completed|Правил: 3 · файлов: 0 · байт: 0"));
}

TEST_F(ScheduledCleanupTest, SkippedItemsAndUnconfirmedPlansBecomeRemarks) {
    // Of 12 planned files 10 are moved and 2 skipped, which makes one remark. The plan whose
    // source is "unavailable" makes the other and drops out of the rule count, leaving 2 of 3.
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
    EXPECT_EQ(scheduledRemarksIn(result, "Русский"),
              QStringList(
                  {"user_temp: пропущено 2, ошибок 0", "macos_user_logs: рабочее ядро не подтвердило план"}));
    EXPECT_EQ(scheduledRemarksIn(result, "English"),
              QStringList(
                  {"user_temp: skipped 2, errors 0", "macos_user_logs: the core did not confirm the plan"}));
    EXPECT_EQ(journal().last(),
              QString("scheduled_cleanup|partial|Правил: 2 · файлов: 10 · байт: 1000 · замечаний: 2"));
}

TEST_F(ScheduledCleanupTest, PlanChangedOnTheFirstPageKeepsWhatTheLastPageMoved) {
    // The rule has two pages, at offsets 0 and 5000. The later page moves its file first, then
    // page 0 fails with plan_changed.
    const FakeBridge bridge(R"(
offset = int(option("--offset"))
if option("--rule") != "user_temp": emit(plan_page([]))
elif args[0] == "cleanup-plan": emit(plan_page([plan_item(offset + 1)], offset=offset, has_more=offset == 0))
elif offset == 0: fail("plan_changed")
else: emit(execution(moved=1)))");
    const ScheduledCleanupResult result = run(bridge);
    EXPECT_EQ(result.filesMoved, 1);
    EXPECT_EQ(scheduledRemarksIn(result, "Русский"),
              QStringList{
                  "user_temp: Состав файлов изменился после сканирования. Выполните сканирование ещё раз."});
    EXPECT_EQ(scheduledRemarksIn(result, "English"),
              QStringList{"user_temp: The set of files changed after the scan. Scan again."});
    QStringList executedOffsets;
    for (const QStringList& call : bridge.calls()) {
        if (call.first() == "execute-cleanup") executedOffsets.append(call.at(call.indexOf("--offset") + 1));
    }
    // Working from the end keeps the earlier offsets valid, because files moved from a later page
    // do not shift the pages before it.
    EXPECT_EQ(executedOffsets, QStringList({"5000", "0"}));
    EXPECT_EQ(journal().last(),
              QString("scheduled_cleanup|partial|Правил: 2 · файлов: 1 · байт: 100 · замечаний: 1"));
}

}  // namespace
