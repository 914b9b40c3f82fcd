#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_clients.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "fake_bridge.h"
#include "l10n/format_bytes.h"
#include "qt_printers.h"

namespace {

// Serves any rule's plan of TOTAL items page by page, as the bridge does.
const char* const pagedPlan = R"(
TOTAL = 12001
offset, limit = int(option("--offset")), int(option("--limit"))
items = [plan_item(number) for number in range(offset, min(offset + limit, TOTAL))]
emit(plan_page(items, offset=offset, has_more=offset + limit < TOTAL)))";

class DryRunPlanTest : public BridgeClientTest {
  protected:
    BridgeClients service(const FakeBridge& bridge) const {
        return BridgeClients(journal_, exclusions_, candidatesOf({bridge.path()}));
    }

    std::pair<QString, QString> pagesFailure(const BridgeClients& clients) {
        try {
            blockingWait(clients.plans.buildCleanupPlanPages("user_temp"));
        } catch (const CodedError& error) {
            return {error.code(), error.message()};
        }
        ADD_FAILURE() << "no CodedError";
        return {};
    }

    void exclude(const QString& path) { ASSERT_TRUE(blockingWait(exclusions_.add(path))); }
};

TEST_F(DryRunPlanTest, WithoutABridgeEveryReadingIsUnavailableAndNothingRuns) {
    const BridgeClients clients(journal_, exclusions_, candidatesOf({"/nonexistent/a", "/nonexistent/b"}));

    const QList<CleanupPlanResult> pages = blockingWait(clients.plans.buildCleanupPlanPages("user_temp"));
    ASSERT_EQ(pages.size(), 1);
    const CleanupPlanResult& page = pages.first();
    EXPECT_EQ(page, CleanupPlanResult::unavailable("user_temp", 5000, 0, {}));
    EXPECT_EQ(page.source, QString("unavailable"));
    EXPECT_EQ(page.digest, QString(64, '0'));
    EXPECT_EQ(page.totalText, QString("0 Б"));
    EXPECT_TRUE(page.items.isEmpty());

    EXPECT_EQ(blockingWait(clients.plans.previewRule("user_temp")), DryRunResult::unavailable());
    EXPECT_EQ(journal(), (QStringList{"cleanup_plan:user_temp|unavailable|Ядро недоступно",
                                      "scan:user_temp|unavailable|Ядро недоступно"}));

    try {
        blockingWait(clients.plans.executeCleanupPlan(page, false));
        FAIL() << "executed a plan made without the bridge";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("trusted_core_required"));
        EXPECT_EQ(error.message(), QString("Очистка недоступна: рабочее ядро Kalvor Ravirov не найдено."));
    }
    EXPECT_EQ(journal().size(), 2);
}

TEST_F(DryRunPlanTest, ALongPlanIsFetchedPageByPage) {
    const FakeBridge bridge(pagedPlan);
    const QList<CleanupPlanResult> pages =
        blockingWait(service(bridge).plans.buildCleanupPlanPages("user_temp"));

    const auto request = [](const char* offset) {
        return QStringList{"cleanup-plan", "--rule", "user_temp", "--limit", "5000", "--offset", offset};
    };
    EXPECT_EQ(bridge.calls(), (QList<QStringList>{request("0"), request("5000"), request("10000")}));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].items.size(), 5000);
    EXPECT_EQ(pages[2].items.size(), 2001);
    EXPECT_EQ(pages[2].items.last().id, QString("%1").arg(12000, 64, 16, QChar('0')));
    EXPECT_EQ((QList<bool>{pages[0].hasMore, pages[1].hasMore, pages[2].hasMore}),
              (QList<bool>{true, true, false}));
    EXPECT_EQ(pages[1].offset, 5000);
    EXPECT_EQ(journal(), (QStringList{"cleanup_plan:user_temp|dry_run|5000 объектов · abababab",
                                      "cleanup_plan:user_temp|dry_run|5000 объектов · abababab",
                                      "cleanup_plan:user_temp|dry_run|2001 объектов · abababab"}));

    const CleanupPlanResult combined = CleanupPlanClient::combineCleanupPages(pages);
    EXPECT_EQ(combined.items.size(), 12001);
    EXPECT_EQ(combined.totalBytes, 1200100);
    EXPECT_EQ(combined.totalText, QString("1.1 МБ"));
    EXPECT_EQ(combined.offset, 0);
    EXPECT_FALSE(combined.hasMore);
    EXPECT_EQ(combined.digest, pages[0].digest);
}

TEST(CombineCleanupPages, TheLastPageTellsWhetherTheWalkWasCutShort) {
    // As the bridge sends them: every page but the last reads as truncated,
    // since more follow, and each counts the skipped entries of its own walk.
    const auto page = [](int first, bool truncated, int skipped, bool elevation) {
        CleanupPlanResult result;
        result.ruleId = "user_temp";
        result.digest = QString(64, 'a');
        result.source = "core";
        for (int number = first; number < first + 2; ++number) {
            CleanupPlanItemResult item;
            item.id = QString::number(number);
            item.sizeBytes = 1024;
            result.items.append(item);
        }
        result.totalBytes = 1;
        result.truncated = truncated;
        result.skipped = skipped;
        result.requiresElevation = elevation;
        return result;
    };
    const CleanupPlanResult whole =
        CleanupPlanClient::combineCleanupPages({page(1, true, 2, false), page(3, false, 2, true)});
    EXPECT_EQ(whole.items.size(), 4);
    EXPECT_FALSE(whole.truncated);
    EXPECT_TRUE(isExecutablePlan(whole)) << "a plan of several pages runs";
    EXPECT_EQ(whole.skipped, 2);
    EXPECT_TRUE(whole.requiresElevation);
    EXPECT_EQ(whole.totalBytes, 4096) << "the total is that of the items, not of the page totals";
    EXPECT_EQ(whole.totalText, QString("4.0 КБ"));

    const CleanupPlanResult cutShort =
        CleanupPlanClient::combineCleanupPages({page(1, true, 0, false), page(3, true, 0, false)});
    EXPECT_FALSE(isExecutablePlan(cutShort)) << "a walk that ran out of budget keeps the plan from running";
}

TEST_F(DryRunPlanTest, PagesThatDoNotFitTogetherFailTheWholePlan) {
    const struct {
        const char* name;
        QString body;
        QString code;
        QString message;
    } cases[] = {
        {"an id repeated on page 2",
         "offset = int(option('--offset'))\n"
         "emit(plan_page([plan_item(offset + 1), plan_item(1 if offset else 2)], offset=offset,"
         " has_more=offset == 0))",
         "scan_changed", "Состав файлов изменился при постраничном поиске. Повторите проверку."},
        {"an answer without offset", "page = plan_page([plan_item(1)])\ndel page['offset']\nemit(page)",
         "pagination_unavailable",
         "Ядро очистки не поддерживает полный постраничный план. Обновите приложение."},
        {"an answer with another offset", "emit(plan_page([plan_item(1)], offset=3))",
         "pagination_unavailable",
         "Ядро очистки не поддерживает полный постраничный план. Обновите приложение."},
        {"a later page that is no longer from the bridge",
         "offset = int(option('--offset'))\n"
         "emit(plan_page([plan_item(offset)], offset=offset, has_more=True)) if offset == 0 else fail('x')",
         "invalid_page", "Ядро не подтвердило страницу плана очистки."},
        {"a first page of another source that announces more",
         "emit(plan_page([plan_item(1)], has_more=True, source='fixture'))", "invalid_page",
         "Ядро не подтвердило страницу плана очистки."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        const FakeBridge bridge(failure.body);
        EXPECT_EQ(pagesFailure(service(bridge)), std::make_pair(failure.code, failure.message));
    }
}

TEST_F(DryRunPlanTest, ExcludedItemsAreHiddenWhileTheOthersKeepTheirBridgePositions) {
    const FakeBridge bridge(R"(
sizes = [100, 200, 300, 400, 500, 600]
items = [plan_item(n, size=sizes[n], path=HOME + ("/keep/%d" if n not in (2, 5) else "/private/%d") % n)
         for n in range(6)]
emit(plan_page(items)))");
    const BridgeClients clients = service(bridge);
    const CleanupPlanResult untouched = blockingWait(clients.plans.buildCleanupPlan("user_temp"));
    EXPECT_TRUE(untouched.bridgePositions.isEmpty());
    EXPECT_EQ(untouched.bridgeItemCount, 0);
    EXPECT_FALSE(untouched.exclusionsApplied);
    EXPECT_EQ(blockingWait(clients.plans.applyExclusions(untouched)), untouched);

    exclude(home_.path() + "/private");
    const CleanupPlanResult page = blockingWait(clients.plans.buildCleanupPlan("user_temp"));
    EXPECT_EQ(page.items.size(), 4);
    EXPECT_EQ(page.bridgePositions, (QList<int>{0, 1, 3, 4}));
    EXPECT_EQ(page.bridgeItemCount, 6);
    EXPECT_EQ(page.totalBytes, 1200);
    EXPECT_EQ(page.totalText, QString("1.2 КБ"));
    EXPECT_TRUE(page.exclusionsApplied);
    EXPECT_EQ(journal().last(), QString("cleanup_plan:user_temp|dry_run|4 объектов · abababab"));

    exclude(home_.path() + "/keep/3");
    const CleanupPlanResult again = blockingWait(clients.plans.applyExclusions(page));
    EXPECT_EQ(again.bridgePositions, (QList<int>{0, 1, 4}));
    EXPECT_EQ(again.bridgeItemCount, 6);
    EXPECT_EQ(again.totalText, QString("800 Б"));
}

TEST_F(DryRunPlanTest, OnlyWellFormedStorageIdsAreSentOnceEach) {
    const FakeBridge bridge("emit(plan_page([], offset=int(option('--offset'))))");
    const QString good(64, 'a');
    const QString other = QString(63, '0') + '9';
    const CleanupPlanResult page = blockingWait(service(bridge).plans.buildCleanupPlan(
        "downloads_large_files_network", 9000, 7, {QString(64, 'A'), good, QString(63, 'a'), other, good}));

    const QStringList expected{"cleanup-plan",
                               "--rule",
                               "downloads_large_files_network",
                               "--limit",
                               "5000",
                               "--offset",
                               "7",
                               "--storage-id",
                               good,
                               "--storage-id",
                               other};
    EXPECT_EQ(bridge.calls(), QList<QStringList>{expected});
    EXPECT_EQ(page.storageIds, (QStringList{good, other}));
    EXPECT_EQ(page.limit, 5000);
}

TEST_F(DryRunPlanTest, AnAnswerLackingAKeyIsAnErrorNotAnEmptyPlan) {
    const FakeBridge bridge(R"(
page = plan_page([plan_item(1)])
del page["items"][0]["recoverable"]
emit(page))");
    EXPECT_THROW(blockingWait(service(bridge).plans.buildCleanupPlan("user_temp")), MalformedBridgeAnswer);
}

TEST(CombineCleanupPages, NeedsAPageAndReturnsASinglePageUnchanged) {
    try {
        CleanupPlanClient::combineCleanupPages({});
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "pages: At least one page required");
    }
    CleanupPlanResult single = CleanupPlanResult::unavailable("user_temp", 5000, 0, {QString(64, 'b')});
    single.bridgePositions = {1};
    single.bridgeItemCount = 2;
    EXPECT_EQ(CleanupPlanClient::combineCleanupPages({single}), single);
}

TEST(FormatByteCount, UsesOneDecimalUpToGibibytes) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 Б"},
        {1023, "1023 Б"},
        {1024, "1.0 КБ"},
        {1536, "1.5 КБ"},
        {1048575, "1024.0 КБ"},
        {1048576, "1.0 МБ"},
        {1073741823, "1024.0 МБ"},
        {1073741824, "1.0 ГБ"},
        {5497558138880, "5120.0 ГБ"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatBytes(bytes, ByteStyle::PlanTotal), QString(text)) << bytes;
}

// --- previews ---

const char* const previewsByRule = R"(
rule = option("--rule")
def item(path, size):
    return {"category": rule, "path": HOME + path, "size": "%d Б" % size, "size_bytes": size, "risk": "low"}
previews = {
    "macos_user_cache": [item("/shared", 10), item("/cache/a", 50)],
    "macos_xcode_cache": [item("/xcode/%d" % n, n + 1) for n in range(120)],
    "macos_user_logs": [item("/shared", 500), item("/logs/private", 70)],
    "user_temp": [item("/tmp/t", 5)],
}
items = previews[rule]
if rule in MISSING:
    fail("unknown_rule")
emit({"protocol_version": 1, "status": "ok", "source": "core", "items": items,
      "total_bytes": sum(i["size_bytes"] for i in items), "skipped": 1, "truncated": rule == "user_temp"}))";

TEST_F(DryRunPlanTest, APreviewLeavesExcludedPathsOut) {
    const FakeBridge bridge(QString("MISSING = []\n") + previewsByRule);
    exclude(home_.path() + "/logs");
    const DryRunResult preview = blockingWait(service(bridge).plans.previewRule("macos_user_logs"));
    const QStringList expected{"preview", "--rule", "macos_user_logs", "--limit", "500"};
    EXPECT_EQ(bridge.calls(), QList<QStringList>{expected});
    ASSERT_EQ(preview.items.size(), 1);
    EXPECT_EQ(preview.items.first().path, home_.path() + "/shared");
    EXPECT_EQ(preview.totalBytes, 500);
    EXPECT_EQ(preview.skipped, 1);
    EXPECT_EQ(journal(), QStringList{"scan:macos_user_logs|dry_run|1 объектов · core"});
}

TEST_F(DryRunPlanTest, TheEverydayPreviewMergesFourRulesByPath) {
    const FakeBridge bridge(QString("MISSING = []\n") + previewsByRule);
    const DryRunResult merged = blockingWait(service(bridge).plans.previewCleanup());

    EXPECT_EQ(merged.source, QString("core"));
    EXPECT_EQ(merged.items.size(), 100);
    // The later rule's item replaced the earlier one with the same path.
    EXPECT_EQ(merged.items.first().path, home_.path() + "/shared");
    EXPECT_EQ(merged.items.first().sizeBytes, 500);
    EXPECT_EQ(merged.items.first().category, QString("macos_user_logs"));
    EXPECT_TRUE(
        std::is_sorted(merged.items.begin(), merged.items.end(),
                       [](const DryRunItem& a, const DryRunItem& b) { return a.sizeBytes > b.sizeBytes; }));
    EXPECT_EQ(merged.totalBytes, 60 + 7260 + 570 + 5);
    EXPECT_EQ(merged.skipped, 4);
    EXPECT_TRUE(merged.truncated);
    EXPECT_EQ(bridge.calls().size(), 4);
    EXPECT_EQ(journal().size(), 4);

    const FakeBridge partly(QString("MISSING = ['macos_xcode_cache']\n") + previewsByRule);
    const DryRunResult withoutOne = blockingWait(service(partly).plans.previewCleanup());
    EXPECT_EQ(withoutOne.source, QString("unavailable"));
    EXPECT_EQ(withoutOne.items.size(), 4);
}

}  // namespace
