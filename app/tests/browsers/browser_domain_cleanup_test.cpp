/*
 * Drives the cleanup of one site's browser data from the client call to the arguments the bridge
 * receives and the journal lines left behind. A test installs a plan answer, which builds a fresh
 * in-memory bridge and the clients over it, then asks for a plan and hands that result to the
 * execution call. The journal and the exclusions belong to the base fixture, so they carry over
 * when a test installs a second answer. Refusals are checked by error code and by the commands
 * that never reached the bridge.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "bridge/cleanup_failures.h"
#include "bridge/coded_error.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using bridge_answers::option;
using nlohmann::json;

// The 100 matches the 100 bytes per moved item that siteExecution reports.
json siteItem(int number) {
    return bridge_answers::planItem(number, 100, QStringLiteral("/site/item-%1").arg(number));
}

// A per-site plan answer with ITEMS; no rule id and no source, as a core that
// leaves them out sends it.
json sitePlan(const json& items, json digest = bridge_answers::kPlanDigest) {
    return {{"protocol_version", 1}, {"status", "ok"}, {"digest_sha256", digest}, {"items", items}};
}

// Echoes the digest from the command's own arguments, so the answer fits whichever plan was
// executed. Everything planned counts as moved: MOVED 2 gives 200 bytes and the text "200 Б".
json siteExecution(const QStringList& arguments, int moved) {
    return {{"protocol_version", 1},
            {"status", "completed"},
            {"rule_id", "browser_domain"},
            {"digest_sha256", option(arguments, "--digest").toStdString()},
            {"planned", moved},
            {"moved", moved},
            {"skipped", 0},
            {"failed", 0},
            {"moved_bytes", 100 * moved},
            {"moved_size", QStringLiteral("%1 Б").arg(100 * moved).toStdString()},
            {"items", json::array()}};
}

// The first four values come back as the --browser, --profile, --domain and --data-type arguments;
// the 200 appears in neither command.
const BrowserDomainItem kSite{"Google Chrome", "Profile 7", "https://a.example",
                              "IndexedDB",     200,         std::nullopt};

class BrowserDomainCleanupTest : public BridgeClientTest {
  protected:
    // Must run before plan(), which needs clients_. PLAN is captured by value because the bridge
    // answers long after this call has returned. A second call starts with an empty call record,
    // since the bridge is a new one.
    void answerPlan(json plan) {
        bridge_ = InMemoryBridge::answering([plan](const QStringList& arguments) {
            if (arguments.value(0) == "browser-domain-cleanup-plan") return InMemoryReply::answer(plan);
            // The count is fixed at 2 whatever the plan holds, so a plan of one item is also
            // reported as 2 moved.
            if (arguments.value(0) == "execute-browser-domain-cleanup")
                return InMemoryReply::answer(siteExecution(arguments, 2));
            return InMemoryReply::error("unsupported_command");
        });
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge_);
    }

    std::optional<CleanupPlanResult> plan() {
        return blockingWait(clients_->browsers.buildBrowserDomainCleanupPlan(kSite));
    }

    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
};

TEST_F(BrowserDomainCleanupTest, PlanWithoutRuleAndSourceRunsWholeAndIsJournaled) {
    answerPlan(sitePlan(json::array({siteItem(1), siteItem(2)})));
    const std::optional<CleanupPlanResult> sitePlanResult = plan();
    ASSERT_TRUE(sitePlanResult.has_value());
    // The answer holds no rule id, source, limit or domain, so the client has to fill them in; the
    // domain is that of the requested site.
    EXPECT_EQ(sitePlanResult->ruleId, QString("browser_domain"));
    EXPECT_EQ(sitePlanResult->source, QString("core"));
    EXPECT_EQ(sitePlanResult->limit, 500);
    EXPECT_EQ(sitePlanResult->domain, std::optional<QString>("https://a.example"));

    const CleanupExecutionResult result =
        blockingWait(clients_->browsers.executeBrowserDomainCleanupPlan(*sitePlanResult, false));
    EXPECT_EQ(result.moved, 2);
    // value(0) yields an empty list when the command was never sent, so the comparison fails
    // instead of reading out of range.
    EXPECT_EQ(
        bridge_->callsOf("browser-domain-cleanup-plan").value(0),
        QStringList({"browser-domain-cleanup-plan", "--browser", "Google Chrome", "--profile", "Profile 7",
                     "--domain", "https://a.example", "--data-type", "IndexedDB", "--limit", "500"}));
    const QStringList digest = {"--digest", QString::fromStdString(bridge_answers::kPlanDigest)};
    // A plan without repeated ids is sent whole, with no --item-id at all; the false passed above
    // becomes the "trash" destination.
    EXPECT_EQ(bridge_->callsOf("execute-browser-domain-cleanup").value(0),
              QStringList({"execute-browser-domain-cleanup", "--browser", "Google Chrome", "--profile",
                           "Profile 7", "--domain", "https://a.example", "--data-type", "IndexedDB"}) +
                  digest + QStringList({"--limit", "500", "--destination", "trash"}));
    // Planning is journaled too, as a dry run ahead of the execution. The 200 Б comes from the
    // answer: 2 moved at 100 bytes each.
    EXPECT_EQ(journal(),
              QStringList({"browser_domain_cleanup_plan|dry_run|2 объектов · abababab",
                           "browser_domain_cleanup|completed|2 перемещено · 200 Б; 0 пропущено; 0 ошибок"}));
}

// Ids 1, 2, 1 have to become the selection 1, 2: each id once, in the order first seen. Two flag
// and value pairs make up the last four arguments.
TEST_F(BrowserDomainCleanupTest, RepeatedIdIsSentAsTheSelection) {
    answerPlan(sitePlan(json::array({siteItem(1), siteItem(2), siteItem(1)})));
    blockingWait(clients_->browsers.executeBrowserDomainCleanupPlan(*plan(), true));
    const QStringList call = bridge_->callsOf("execute-browser-domain-cleanup").value(0);
    EXPECT_EQ(call.count("--item-id"), 2);
    EXPECT_EQ(call.mid(call.size() - 4),
              QStringList({"--item-id", QString::fromStdString(siteItem(1)["id"]), "--item-id",
                           QString::fromStdString(siteItem(2)["id"])}));
    EXPECT_TRUE(call.contains("permanent"));
}

TEST_F(BrowserDomainCleanupTest, AnswersWithoutTextDigestGiveNoPlan) {
    // null stands for an answer without the field, 12 for a field that is present but not text.
    // Both passes share one journal, so the check after the loop covers them together.
    for (const json& digest : {json(nullptr), json(12)}) {
        json answer = sitePlan(json::array({siteItem(1)}));
        if (digest.is_null()) {
            answer.erase("digest_sha256");
        } else {
            answer["digest_sha256"] = digest;
        }
        answerPlan(answer);
        EXPECT_FALSE(plan().has_value()) << digest.dump();
    }
    EXPECT_TRUE(journal().isEmpty());
}

// Each refused plan starts no bridge and writes no journal entry.
TEST_F(BrowserDomainCleanupTest, UntrustedOrEmptyPlansAreRefusedBeforeTheBridge) {
    answerPlan(sitePlan(json::array({siteItem(1)})));
    const CleanupPlanResult trusted = *plan();
    // Making the plan has already used the bridge and the journal, so the refusals are measured
    // against the state after it rather than against zero.
    const qsizetype callsBefore = bridge_->calls().size();
    const QStringList journalBefore = journal();

    struct Case {
        const char* name;
        std::function<void(CleanupPlanResult&)> change;
        const char* code;
    };
    // A bad digest, source or site means the plan itself can't be relied on and gives
    // trusted_core_required; a missing or malformed item gives invalid_selection. Each case
    // changes one thing in a fresh copy, so its code can come from that change alone.
    const QList<Case> cases{
        {"63-character digest", [](CleanupPlanResult& plan) { plan.digest.chop(1); },
         "trusted_core_required"},
        {"fixture source", [](CleanupPlanResult& plan) { plan.source = "fixture"; }, "trusted_core_required"},
        {"no site", [](CleanupPlanResult& plan) { plan.domain.reset(); }, "trusted_core_required"},
        {"empty plan", [](CleanupPlanResult& plan) { plan.items.clear(); }, "invalid_selection"},
        {"short id", [](CleanupPlanResult& plan) { plan.items[0].id = "abc"; }, "invalid_selection"},
    };
    for (const Case& refused : cases) {
        CleanupPlanResult changed = trusted;
        refused.change(changed);
        try {
            blockingWait(clients_->browsers.executeBrowserDomainCleanupPlan(changed, false));
            ADD_FAILURE() << refused.name << " was executed";
        } catch (const CodedError& error) {
            EXPECT_EQ(error.code(), QString(refused.code)) << refused.name;
        }
    }
    EXPECT_EQ(bridge_->calls().size(), callsBefore);
    EXPECT_EQ(journal(), journalBefore);
}

// A damaged site list with no readable backup may have protected any site: no
// cleanup runs until the list is saved anew, and the journal says why.
TEST_F(BrowserDomainCleanupTest, ADamagedSiteListWithoutBackupStopsCleanupUntilItIsChanged) {
    const QString sites = ExclusionService::domainsFilePath();
    QDir().mkpath(QFileInfo(sites).absolutePath());
    QFile damaged(sites);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The JSON breaks off inside the array, so it can't be parsed.
    damaged.write(R"({"version": 1, "domain_keys": [)");
    damaged.close();
    answerPlan(sitePlan(json::array({siteItem(1)})));
    // Planning still works with the damaged list; only the execution is refused.
    const CleanupPlanResult sitePlanResult = *plan();

    const CodedError expected = cleanup_failure::exclusionsLost(sites);
    EXPECT_TRUE(expected.message().contains("browser-domain-exclusions.json"));
    try {
        blockingWait(clients_->browsers.executeBrowserDomainCleanupPlan(sitePlanResult, false));
        ADD_FAILURE() << "executed with the site list lost";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("exclusions_damaged"));
        EXPECT_EQ(error.message(), expected.message());
    }
    EXPECT_TRUE(bridge_->callsOf("execute-browser-domain-cleanup").isEmpty());
    const QString stopped = "browser_domain_cleanup|failed|" + expected.message();
    // Polled because the journal entry may arrive after the exception has reached the caller.
    EXPECT_TRUE(runEventLoopUntil([this, &stopped] { return journal().contains(stopped); }));

    // Adding a site saves the list anew. It is a different site from the planned one, so the same
    // plan may then run.
    ASSERT_TRUE(blockingWait(exclusions_.addDomainExclusion("https://b.example")));
    EXPECT_EQ(blockingWait(clients_->browsers.executeBrowserDomainCleanupPlan(sitePlanResult, false)).moved,
              2);
}

}  // namespace
