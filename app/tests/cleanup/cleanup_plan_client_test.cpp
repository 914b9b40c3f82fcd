/*
 * Exercises the building of cleanup plans and previews through BridgeClients, with an in-memory
 * bridge whose handlers compute each reply from the arguments they receive. A test builds such a
 * bridge, wraps it with service(), waits for the client's answer and then compares the result, the
 * recorded bridge calls and the journal lines. The journal and the exclusion list belong to the
 * fixture, so an exclusion added halfway through a test affects the next reading of clients made
 * earlier. Joining pages and formatting byte counts are checked as plain functions, with no
 * bridge.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/bridge_answer.h"
#include "bridge/cleanup_failures.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "fake_bridge.h"
#include "in_memory_bridge.h"
#include "l10n/format_bytes.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using bridge_answers::planItem;
using bridge_answers::planPage;
using nlohmann::json;

qint64 offsetOf(const QStringList& arguments) {
    return bridge_answers::option(arguments, "--offset").toLongLong();
}

// A bridge that answers every request with the plan page PAGE makes of its arguments.
std::shared_ptr<InMemoryBridge> paging(std::function<json(const QStringList&)> page) {
    return InMemoryBridge::answering([page = std::move(page)](const QStringList& arguments) {
        return InMemoryReply::answer(page(arguments));
    });
}

// Serves any rule's plan of 12001 items page by page, as the bridge does.
json pagedPlan(const QStringList& arguments) {
    // With a limit of 5000 this total splits into pages at 0, 5000 and 10000 holding 5000, 5000
    // and 2001 items, so the last page is a short one.
    const qint64 total = 12001;
    const qint64 offset = offsetOf(arguments);
    const qint64 limit = bridge_answers::option(arguments, "--limit").toLongLong();
    json items = json::array();
    for (qint64 number = offset; number < std::min(offset + limit, total); ++number) {
        items.push_back(planItem(int(number)));
    }
    json page = planPage(arguments, items, offset, offset + limit < total);
    return page;
}

class DryRunPlanTest : public BridgeClientTest {
  protected:
    BridgeClients service(std::shared_ptr<InMemoryBridge> bridge) const {
        return BridgeClients(journal_, exclusions_, std::move(bridge));
    }

    // Turns the CodedError of a paged build into its code and message so that one comparison
    // covers both. If nothing is thrown, the test is marked failed and the empty pair then differs
    // from the expected one; other exception types pass through.
    std::pair<QString, QString> pagesFailure(const BridgeClients& clients) {
        try {
            blockingWait(clients.plans.buildCleanupPlanPages("user_temp"));
        } catch (const CodedError& error) {
            return {error.code(), error.message()};
        }
        ADD_FAILURE() << "no CodedError";
        return {};
    }

    // ASSERT_TRUE returns from this helper alone, so after a failed add the calling test is marked
    // failed but still runs on. The helper must return void for the macro to compile.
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
    // A reading that finds no bridge still leaves one journal line, the plan build under
    // cleanup_plan and the preview under scan.
    EXPECT_EQ(journal(), (QStringList{"cleanup_plan:user_temp|unavailable|Ядро недоступно",
                                      "scan:user_temp|unavailable|Ядро недоступно"}));

    try {
        blockingWait(clients.plans.executeCleanupPlan(page, false));
        FAIL() << "executed a plan made without the bridge";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("trusted_core_required"));
        EXPECT_EQ(error.message(), QString("Очистка недоступна: рабочее ядро Kalvor Ravirov не найдено."));
    }
    // Still the two lines of the readings: a refused execution throws without adding one of its
    // own.
    EXPECT_EQ(journal().size(), 2);
}

TEST_F(DryRunPlanTest, ALongPlanIsFetchedPageByPage) {
    const auto bridge = paging(pagedPlan);
    const QList<CleanupPlanResult> pages =
        blockingWait(service(bridge).plans.buildCleanupPlanPages("user_temp"));

    const auto request = [](const char* offset) {
        return QStringList{"cleanup-plan", "--rule", "user_temp", "--limit", "5000", "--offset", offset};
    };
    // Each request after the first follows a page that announces more, and its offset moves on by
    // the 5000 items asked for. The third page announces none, so there is no fourth call.
    EXPECT_EQ(bridge->calls(), (QList<QStringList>{request("0"), request("5000"), request("10000")}));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].items.size(), 5000);
    EXPECT_EQ(pages[2].items.size(), 2001);
    // Ids are the item number in hexadecimal, padded to 64 digits, so the last item, 12000, has an
    // id ending in 2ee0.
    EXPECT_EQ(pages[2].items.last().id, QString("%1").arg(12000, 64, 16, QChar('0')));
    EXPECT_EQ((QList<bool>{pages[0].hasMore, pages[1].hasMore, pages[2].hasMore}),
              (QList<bool>{true, true, false}));
    EXPECT_EQ(pages[1].offset, 5000);
    EXPECT_EQ(journal(), (QStringList{"cleanup_plan:user_temp|dry_run|5000 объектов · abababab",
                                      "cleanup_plan:user_temp|dry_run|5000 объектов · abababab",
                                      "cleanup_plan:user_temp|dry_run|2001 объектов · abababab"}));

    const CleanupPlanResult combined = CleanupPlanClient::combineCleanupPages(pages);
    EXPECT_EQ(combined.items.size(), 12001);
    // 12001 items of 100 bytes make 1200100 bytes, and divided by 1048576 that is 1.14, shown as
    // 1.1.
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
        // This disagrees with the 2048 bytes of the two items, so a sum of page totals would give
        // 2 where a sum of items gives 4096.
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
    // Both pages report the same 2 entries, so adding them up to 4 would count each entry twice.
    EXPECT_EQ(whole.skipped, 2);
    EXPECT_TRUE(whole.requiresElevation);
    EXPECT_EQ(whole.totalBytes, 4096) << "the total is that of the items, not of the page totals";
    EXPECT_EQ(whole.totalText, QString("4.0 КБ"));

    // Here the last page is truncated too, and that flag, unlike the first page's, carries over to
    // the whole plan.
    const CleanupPlanResult cutShort =
        CleanupPlanClient::combineCleanupPages({page(1, true, 0, false), page(3, true, 0, false)});
    EXPECT_FALSE(isExecutablePlan(cutShort)) << "a walk that ran out of budget keeps the plan from running";
}

TEST_F(DryRunPlanTest, PagesThatDoNotFitTogetherFailTheWholePlan) {
    const struct {
        const char* name;
        InMemoryBridge::Handler answer;
        QString code;
        QString message;
    } cases[] = {
        {"an id repeated on page 2",
         [](const QStringList& arguments) {
             const qint64 offset = offsetOf(arguments);
             // The page at 0 holds items 1 and 2, the page at 5000 holds 5001 and again 1. The
             // repeated id shows that the listing shifted between the two requests, so the pages
             // cannot be joined.
             const json items = {planItem(int(offset) + 1), planItem(offset != 0 ? 1 : 2)};
             return InMemoryReply::answer(planPage(arguments, items, offset, offset == 0));
         },
         "scan_changed", "Состав файлов изменился при постраничном поиске. Повторите проверку."},
        {"an answer without offset",
         [](const QStringList& arguments) {
             json page = planPage(arguments, json::array({planItem(1)}));
             page.erase("offset");
             return InMemoryReply::answer(page);
         },
         "pagination_unavailable",
         "Ядро очистки не поддерживает полный постраничный план. Обновите приложение."},
        {"an answer with another offset",
         [](const QStringList& arguments) {
             return InMemoryReply::answer(planPage(arguments, json::array({planItem(1)}), 3));
         },
         "pagination_unavailable",
         "Ядро очистки не поддерживает полный постраничный план. Обновите приложение."},
        {"a later page that is no longer from the bridge",
         [](const QStringList& arguments) {
             const qint64 offset = offsetOf(arguments);
             // The first page announced more, so the request at 5000 follows and fails. A missing
             // bridge at the very start gives an unavailable page instead; once a page has
             // arrived, the remaining gap makes the whole build throw.
             if (offset != 0) return InMemoryReply::error("x");
             return InMemoryReply::answer(
                 planPage(arguments, json::array({planItem(int(offset))}), offset, true));
         },
         "invalid_page", "Ядро не подтвердило страницу плана очистки."},
        {"a first page of another source that announces more",
         [](const QStringList& arguments) {
             json page = planPage(arguments, json::array({planItem(1)}), 0, true);
             page["source"] = "fixture";
             return InMemoryReply::answer(page);
         },
         "invalid_page", "Ядро не подтвердило страницу плана очистки."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        EXPECT_EQ(pagesFailure(service(InMemoryBridge::answering(failure.answer))),
                  std::make_pair(failure.code, failure.message));
    }
}

TEST_F(DryRunPlanTest, ExcludedItemsAreHiddenWhileTheOthersKeepTheirBridgePositions) {
    const auto bridge = paging([](const QStringList& arguments) {
        json items = json::array();
        for (int number = 0; number < 6; ++number) {
            const QString folder = number == 2 || number == 5 ? "/private/" : "/keep/";
            // The handler builds paths from HOME while the exclusions below use home_.path(), so
            // both must name the same folder for an exclusion to match.
            const QString path = qEnvironmentVariable("HOME") + folder + QString::number(number);
            items.push_back(planItem(number, 100 * (number + 1), path));
        }
        return planPage(arguments, items);
    });
    const BridgeClients clients = service(bridge);
    const CleanupPlanResult untouched = blockingWait(clients.plans.buildCleanupPlan("user_temp"));
    // With nothing hidden the positions stay empty and the count 0, which stands for every item
    // being shown in the bridge's own order.
    EXPECT_TRUE(untouched.bridgePositions.isEmpty());
    EXPECT_EQ(untouched.bridgeItemCount, 0);
    EXPECT_FALSE(untouched.exclusionsApplied);
    EXPECT_EQ(blockingWait(clients.plans.applyExclusions(untouched)), untouched);

    exclude(home_.path() + "/private");
    const CleanupPlanResult page = blockingWait(clients.plans.buildCleanupPlan("user_temp"));
    EXPECT_EQ(page.items.size(), 4);
    // Items 2 and 5 are gone, and the remaining four keep the indexes they had in the bridge's
    // answer. Execution needs these, because its selection bitmap counts bits over the bridge's 6
    // items rather than the 4 shown.
    EXPECT_EQ(page.bridgePositions, (QList<int>{0, 1, 3, 4}));
    EXPECT_EQ(page.bridgeItemCount, 6);
    EXPECT_EQ(page.totalBytes, 1200);
    EXPECT_EQ(page.totalText, QString("1.2 КБ"));
    EXPECT_TRUE(page.exclusionsApplied);
    EXPECT_EQ(journal().last(), QString("cleanup_plan:user_temp|dry_run|4 объектов · abababab"));

    exclude(home_.path() + "/keep/3");
    const CleanupPlanResult again = blockingWait(clients.plans.applyExclusions(page));
    // The page filtered once is filtered again. The item now hidden stood at index 2 of the shown
    // list but at bridge position 3, so position 3 is dropped, and 1200 - 400 bytes remain.
    EXPECT_EQ(again.bridgePositions, (QList<int>{0, 1, 4}));
    EXPECT_EQ(again.bridgeItemCount, 6);
    EXPECT_EQ(again.totalText, QString("800 Б"));
}

TEST_F(DryRunPlanTest, OnlyWellFormedStorageIdsAreSentOnceEach) {
    const auto bridge = paging(
        [](const QStringList& arguments) { return planPage(arguments, json::array(), offsetOf(arguments)); });
    const QString good(64, 'a');
    const QString other = QString(63, '0') + '9';
    // Of the five ids two remain, in the order of their first appearance: the 63-character one is
    // dropped, the second copy of good is not repeated, and the uppercase one adds no entry of its
    // own. The limit of 9000 is cut to 5000.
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
    EXPECT_EQ(bridge->calls(), QList<QStringList>{expected});
    EXPECT_EQ(page.storageIds, (QStringList{good, other}));
    EXPECT_EQ(page.limit, 5000);
}

TEST_F(DryRunPlanTest, AnAnswerLackingAKeyIsAnErrorNotAnEmptyPlan) {
    const auto bridge = paging([](const QStringList& arguments) {
        json page = planPage(arguments, json::array({planItem(1)}));
        page["items"][0].erase("recoverable");
        return page;
    });
    EXPECT_THROW(blockingWait(service(bridge).plans.buildCleanupPlan("user_temp")), MalformedBridgeAnswer);
}

TEST(CombineCleanupPages, NeedsAPageAndReturnsASinglePageUnchanged) {
    try {
        CleanupPlanClient::combineCleanupPages({});
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "pages: At least one page required");
    }
    // Positions {1} and a count of 2 do not fit the empty item list, so recomputing either of them
    // would show up in the comparison.
    CleanupPlanResult single = CleanupPlanResult::unavailable("user_temp", 5000, 0, {QString(64, 'b')});
    single.bridgePositions = {1};
    single.bridgeItemCount = 2;
    EXPECT_EQ(CleanupPlanClient::combineCleanupPages({single}), single);
}

// The unit is chosen from the exact byte count before rounding: 1048575 is below 1048576, so it
// stays in the smaller unit and rounds to 1024.0 there. Past the largest unit the number just
// grows, as 5 * 2^40 bytes give 5120.0. Plain bytes carry no decimal.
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

// Answers the preview of each of the four everyday rules; a rule of MISSING is unknown.
std::shared_ptr<InMemoryBridge> previewsByRule(const QStringList& missing = {}) {
    return InMemoryBridge::answering([missing](const QStringList& arguments) {
        const QString rule = bridge_answers::option(arguments, "--rule");
        if (missing.contains(rule)) return InMemoryReply::error("unknown_rule");
        json items = json::array();
        qint64 total = 0;
        const auto item = [&](const QString& path, qint64 size) {
            total += size;
            items.push_back({{"category", rule.toStdString()},
                             {"path", (qEnvironmentVariable("HOME") + path).toStdString()},
                             {"size", QStringLiteral("%1 Б").arg(size).toStdString()},
                             {"size_bytes", size},
                             {"risk", "low"}});
        };
        // The path /shared comes back under macos_user_logs with 500 bytes, which gives the merge
        // its one collision.
        if (rule == "macos_user_cache") {
            item("/shared", 10);
            item("/cache/a", 50);
        } else if (rule == "macos_xcode_cache") {
            // Sizes run from 1 to 120 bytes, 7260 in all, and push the merged list past 100 items.
            for (int number = 0; number < 120; ++number)
                item("/xcode/" + QString::number(number), number + 1);
        } else if (rule == "macos_user_logs") {
            item("/shared", 500);
            item("/logs/private", 70);
        } else if (rule == "user_temp") {
            item("/tmp/t", 5);
        }
        return InMemoryReply::answer({{"protocol_version", 1},
                                      {"status", "ok"},
                                      {"source", "core"},
                                      {"items", items},
                                      {"total_bytes", total},
                                      {"skipped", 1},
                                      {"truncated", rule == "user_temp"}});
    });
}

TEST_F(DryRunPlanTest, APreviewLeavesExcludedPathsOut) {
    const auto bridge = previewsByRule();
    exclude(home_.path() + "/logs");
    const DryRunResult preview = blockingWait(service(bridge).plans.previewRule("macos_user_logs"));
    const QStringList expected{"preview", "--rule", "macos_user_logs", "--limit", "500"};
    EXPECT_EQ(bridge->calls(), QList<QStringList>{expected});
    ASSERT_EQ(preview.items.size(), 1);
    EXPECT_EQ(preview.items.first().path, home_.path() + "/shared");
    // The bridge reported 570 bytes; the excluded /logs/private took 70 of them, so the total is
    // recounted from what is left.
    EXPECT_EQ(preview.totalBytes, 500);
    EXPECT_EQ(preview.skipped, 1);
    EXPECT_EQ(journal(), QStringList{"scan:macos_user_logs|dry_run|1 объектов · core"});
}

TEST_F(DryRunPlanTest, TheEverydayPreviewMergesFourRulesByPath) {
    const auto bridge = previewsByRule();
    const DryRunResult merged = blockingWait(service(bridge).plans.previewCleanup());

    EXPECT_EQ(merged.source, QString("core"));
    // The replies hold 2 + 120 + 2 + 1 items; the one shared path leaves 124, and the merged list
    // is cut to 100.
    EXPECT_EQ(merged.items.size(), 100);
    // The later rule's item replaced the earlier one with the same path.
    EXPECT_EQ(merged.items.first().path, home_.path() + "/shared");
    EXPECT_EQ(merged.items.first().sizeBytes, 500);
    EXPECT_EQ(merged.items.first().category, QString("macos_user_logs"));
    EXPECT_TRUE(
        std::is_sorted(merged.items.begin(), merged.items.end(),
                       [](const DryRunItem& a, const DryRunItem& b) { return a.sizeBytes > b.sizeBytes; }));
    // Sums the totals of the four replies, 7895 bytes, so both /shared entries and the items cut
    // from the list still count.
    EXPECT_EQ(merged.totalBytes, 60 + 7260 + 570 + 5);
    EXPECT_EQ(merged.skipped, 4);
    EXPECT_TRUE(merged.truncated);
    EXPECT_EQ(bridge->calls().size(), 4);
    EXPECT_EQ(journal().size(), 4);

    const auto partly = previewsByRule({"macos_xcode_cache"});
    const DryRunResult withoutOne = blockingWait(service(partly).plans.previewCleanup());
    // One rule without an answer makes the whole preview unavailable, yet the items of the other
    // three stay: 2 + 2 + 1 less the shared path is 4.
    EXPECT_EQ(withoutOne.source, QString("unavailable"));
    EXPECT_EQ(withoutOne.items.size(), 4);
}

}  // namespace
