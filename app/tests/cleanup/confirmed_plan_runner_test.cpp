/*
 * Runs the same confirmed plan through the three places that start a cleanup and compares how each
 * one handles its pages. A scripted bridge serves the scan; then, starting with the last page,
 * each page is asked for again and executed only if it gained nothing. runAs() performs the scan
 * and the run, catches the failure and reduces the calls to short strings that the case table can
 * list. Counts and announced figures are compared along with them. The page check is also tested
 * alone, on hand-made pages.
 */
#include "domain/cleanup/confirmed_plan_runner.h"

#include <gtest/gtest.h>

#include <memory>

#include "bridge/cleanup_failures.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/browsers/browser_category_cleanup.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "domain/cleanup/cleanup_run.h"
#include "domain/shell/figures_notice.h"
#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "domain/smart_cleanup/smart_cleanup_questions.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using nlohmann::json;

// A bridge holding one rule's plan pages, 5000 items a page:
//   "pages": the item numbers of each page;
//   "fresh": page index (as text) -> the item numbers the page holds when it is asked for again;
//   "failing_page": the index of a page whose execution fails one item.
std::shared_ptr<InMemoryBridge> runnerBridge(const json& config) {
    using namespace bridge_answers;
    // Counts plan requests per offset across calls. It is held by a shared pointer because the
    // lambda is const and copies of the handler must share one count.
    auto asked = std::make_shared<QHash<QString, int>>();
    return InMemoryBridge::answering([config, asked](const QStringList& arguments) {
        const std::string command = text(arguments.value(0));
        const qint64 offset = option(arguments, "--offset").toLongLong();
        // 5000 / 5000 is page 1. The division comes before the command is looked at, so every call
        // reaching this bridge needs a --limit above zero.
        const qint64 index = offset / option(arguments, "--limit").toLongLong();
        if (command == "cleanup-plan") {
            const json& pages = config.at("pages");
            json numbers = pages.at(index);
            const std::string page = std::to_string(index);
            const json fresh = config.value("fresh", json::object());
            // The first request for an offset is the scan, the second the check before execution,
            // and only from then on does the fresh list apply. The increment stands first in the
            // condition so that it also counts pages without a fresh list.
            if (++(*asked)[QString::number(offset)] > 1 && fresh.contains(page)) numbers = fresh.at(page);
            json items = json::array();
            for (const json& number : numbers) items.push_back(planItem(number.get<int>()));
            return InMemoryReply::answer(
                planPage(arguments, items, offset, index + 1 < qint64(pages.size())));
        }
        if (command == "execute-cleanup") {
            const int selected = selectedCount(arguments);
            // -1 matches no page, so without the key nothing fails. On the failing page all but
            // one of the selected items are moved.
            if (config.value("failing_page", -1) != index)
                return InMemoryReply::answer(execution(arguments, selected));
            json answer = execution(arguments, selected - 1, "partial");
            answer["failed"] = 1;
            return InMemoryReply::answer(answer);
        }
        return InMemoryReply::error("unsupported_command");
    });
}

// Answers yes to everything; closes no browser.
class AgreeingQuestions : public SmartCleanupQuestions {
  public:
    QCoro::Task<bool> confirmIrreversibleCleanup(const SmartCleanupState&) const override { co_return true; }
    QCoro::Task<std::unique_ptr<ClosedBrowsers>> closeBrowsers() const override {
        // Returns an object rather than null, so the caller has something to call restore() on.
        co_return std::unique_ptr<ClosedBrowsers>(new NoBrowsers);
    }

  private:
    class NoBrowsers : public ClosedBrowsers {
      public:
        QCoro::Task<> restore(bool) const override { co_return; }
    };
};

// The kinds of confirmed plans, each run through its own entry point.
enum class PlanKind { cleanupPage, smartCleanup, browserCategories };

// What a run of any kind did: its bridge calls after the scan ("cleanup-plan
// OFFSET", "execute-cleanup OFFSET SELECTED"), its counts and its failure message.
struct KindOutcome {
    QStringList calls;
    qint64 moved = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    QString failure;
    FiguresNotice::Figures told;
};

struct RunnerCase {
    const char* name;
    PlanKind kind;
    json bridge;
    // Smart cleanup only: the dialog is closed once the first page is done.
    bool closeAfterFirstPage;
    QStringList calls;
    qint64 moved, skipped, failed;
    bool scanChanged;
};

class ConfirmedPlanRunnerTest : public BridgeClientTest {
  protected:
    KindOutcome runAs(const RunnerCase& entry) {
        const auto bridge = runnerBridge(entry.bridge);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge);
        // The browser run needs a rule of the browser kind.
        const QString rule = entry.kind == PlanKind::browserCategories ? "browser_cache" : "user_temp";
        const QList<CleanupPlanResult> pages = blockingWait(clients_->plans.buildCleanupPlanPages(rule));
        // Marks where the scan's calls end, so that the outcome lists only those of the run.
        const qsizetype scanned = bridge->calls().size();
        KindOutcome outcome;
        const FiguresNotice notice;
        // Connected before the run so that nothing announced early is missed. The notice is handed
        // to none of the runs; the announcements have to reach an instance created here. Flags add
        // up over several signals.
        QObject::connect(&notice, &FiguresNotice::figuresChanged,
                         [&outcome](FiguresNotice::Figures touched) { outcome.told |= touched; });
        try {
            if (entry.kind == PlanKind::cleanupPage) runCleanupPage(rule, pages, outcome);
            if (entry.kind == PlanKind::smartCleanup) runSmartCleanup(rule, pages, entry, outcome);
            if (entry.kind == PlanKind::browserCategories) runBrowserCategories(rule, pages, outcome);
        } catch (const CodedError& error) {
            // The helpers fill in the counts after their run returns, so a run that throws leaves
            // them at 0 even though pages may already have been executed.
            outcome.failure = error.message();
        }
        for (const QStringList& call : bridge->calls().mid(scanned)) {
            QStringList shown{call.first(), bridge_answers::option(call, "--offset")};
            if (call.first() == "execute-cleanup")
                shown.append(QString::number(bridge_answers::selectedCount(call)));
            outcome.calls.append(shown.join(' '));
        }
        return outcome;
    }

    void runCleanupPage(const QString& rule, const QList<CleanupPlanResult>& pages, KindOutcome& outcome) {
        CleanupRunRequest request;
        // The combined plan is the one items are ticked in, while the separate pages let the run
        // go back to the bridge page by page.
        request.plans = {CleanupPlanClient::combineCleanupPages(pages)};
        request.planPages.insert(rule, pages);
        for (const CleanupPlanItemResult& item : request.plans.first().items) {
            request.tickedKeys.insert(maintenanceItemKey(item));
        }
        const CleanupRun run(clients_->plans, clients_->trash);
        const CleanupExecutionResult result = blockingWait(run.run(request)).result;
        outcome.moved = result.moved;
        outcome.skipped = result.skipped;
        outcome.failed = result.failed;
    }

    void runSmartCleanup(const QString& rule, const QList<CleanupPlanResult>& pages, const RunnerCase& entry,
                         KindOutcome& outcome) {
        SmartCleanupState state;
        state.preparing = false;
        state.rulePages.insert(rule, pages);
        state.mergedPlans.insert(rule, CleanupPlanClient::combineCleanupPages(pages));
        state.categorySelected.insert(rule, true);
        const AgreeingQuestions questions;
        SmartCleanupController controller(clients_->cleanup(), questions, false);
        controller.showState(state);
        if (entry.closeAfterFirstPage) {
            QObject::connect(&controller, &SmartCleanupController::changed, [&controller] {
                // Fires while run() is still under way: after the first finished page the dialog
                // closes, and the page at offset 0 is never requested again.
                if (controller.state().completedSteps == 1) controller.close();
            });
        }
        blockingWait(controller.run());
        outcome.moved = controller.state().movedCount;
        outcome.skipped = controller.state().skippedCount;
        outcome.failed = controller.state().failedCount;
        // The controller keeps a failure in its state instead of throwing, so the counts gathered
        // before it survive, unlike in the other two runs.
        outcome.failure = controller.state().noticeText.value_or(QString());
    }

    void runBrowserCategories(const QString& rule, const QList<CleanupPlanResult>& pages,
                              KindOutcome& outcome) {
        const BrowserCategoryCleanup cleanup({rule}, {{rule, pages}},
                                             {{rule, CleanupPlanClient::combineCleanupPages(pages)}});
        // Progress reports are ignored; only the final tally is compared.
        const BrowserCategoryCleanup::Observer observer{[](const SentenceTemplate&) {},
                                                        [](const BrowserCleanupTally&) {}};
        const BrowserCleanupTally tally = blockingWait(cleanup.run(clients_->plans, false, observer));
        outcome.moved = tally.moved;
        outcome.skipped = tally.skipped;
        outcome.failed = tally.failed;
    }

    // Replaced for each case and held here so the run helpers can reach it.
    std::unique_ptr<BridgeClients> clients_;
};

// Items 1 and 2 lie at offset 0 and item 3 at 5000. Going from the last page to the first keeps
// the offsets of the pages still to come valid, since removing earlier items would move the later
// ones forward.
const json kTwoPages = {{"pages", {{1, 2}, {3}}}};
const QStringList kBothPagesRun{"cleanup-plan 5000", "execute-cleanup 5000 1", "cleanup-plan 0",
                                "execute-cleanup 0 2"};
// The last page ran; the first gained an item nobody saw and stopped the run.
const QStringList kStoppedAtFirstPage{"cleanup-plan 5000", "execute-cleanup 5000 1", "cleanup-plan 0"};
const QStringList kOnlyLastPageRun{"cleanup-plan 5000", "execute-cleanup 5000 1"};
const QStringList kFirstPageShrank{"cleanup-plan 5000", "execute-cleanup 5000 1", "cleanup-plan 0",
                                   "execute-cleanup 0 1"};

// In these initializers a pair starting with a string becomes an object entry, so "0" is the key
// of the first page, which then holds 1, 2 and the new 9 when asked for again.
const json kGainedItem = {{"pages", {{1, 2}, {3}}}, {"fresh", {{"0", {1, 2, 9}}}}};
// Item 2 is gone by the time of the check: 1 and 3 are moved and 2 counts as skipped.
const json kLostItem = {{"pages", {{1, 2}, {3}}}, {"fresh", {{"0", {1}}}}};
const json kOneItemFails = {{"pages", {{1, 2}, {3}}}, {"failing_page", 0}};

// When an item was gained, only smart cleanup can show the one file moved before the stop. The
// zeros in the two other rows are never compared, because those runs throw.
const RunnerCase kRunnerCases[] = {
    {"cleanup page, unchanged", PlanKind::cleanupPage, kTwoPages, false, kBothPagesRun, 3, 0, 0, false},
    {"smart cleanup, unchanged", PlanKind::smartCleanup, kTwoPages, false, kBothPagesRun, 3, 0, 0, false},
    {"browsers, unchanged", PlanKind::browserCategories, kTwoPages, false, kBothPagesRun, 3, 0, 0, false},
    {"cleanup page, gained", PlanKind::cleanupPage, kGainedItem, false, kStoppedAtFirstPage, 0, 0, 0, true},
    {"smart cleanup, gained", PlanKind::smartCleanup, kGainedItem, false, kStoppedAtFirstPage, 1, 0, 0, true},
    {"browsers, gained", PlanKind::browserCategories, kGainedItem, false, kStoppedAtFirstPage, 0, 0, 0, true},
    {"cleanup page, lost", PlanKind::cleanupPage, kLostItem, false, kFirstPageShrank, 2, 1, 0, false},
    {"smart cleanup, lost", PlanKind::smartCleanup, kLostItem, false, kFirstPageShrank, 2, 1, 0, false},
    {"browsers, lost", PlanKind::browserCategories, kLostItem, false, kFirstPageShrank, 2, 1, 0, false},
    {"smart cleanup, closed", PlanKind::smartCleanup, kTwoPages, true, kOnlyLastPageRun, 1, 0, 0, false},
    {"cleanup page, one fails", PlanKind::cleanupPage, kOneItemFails, false, kBothPagesRun, 2, 0, 1, false},
    {"smart cleanup, one fails", PlanKind::smartCleanup, kOneItemFails, false, kBothPagesRun, 2, 0, 1, false},
    {"browsers, one fails", PlanKind::browserCategories, kOneItemFails, false, kBothPagesRun, 2, 0, 1, false},
};

TEST_F(ConfirmedPlanRunnerTest, EveryKindOfPlanRunsTheSameWay) {
    for (const RunnerCase& entry : kRunnerCases) {
        SCOPED_TRACE(entry.name);
        const KindOutcome outcome = runAs(entry);
        EXPECT_EQ(outcome.calls, entry.calls);
        EXPECT_EQ(outcome.failure, entry.scanChanged ? cleanup_failure::scanChanged().message() : QString());
        if (entry.kind != PlanKind::smartCleanup && entry.scanChanged) {
            // The run ends in the error; what it did before is told by the figures alone.
        } else {
            EXPECT_EQ(outcome.moved, entry.moved);
            EXPECT_EQ(outcome.skipped, entry.skipped);
            EXPECT_EQ(outcome.failed, entry.failed);
        }
        // Something was removed in every case: the pages showing it hear of it.
        const FiguresNotice::Figures told =
            entry.kind == PlanKind::browserCategories
                ? FiguresNotice::Figure::cleanup | FiguresNotice::Figure::browsers
                : FiguresNotice::Figures(FiguresNotice::Figure::cleanup);
        EXPECT_EQ(outcome.told, told);
    }
}

TEST_F(ConfirmedPlanRunnerTest, TheCheckAcceptsOnlyAPageThatLostItems) {
    CleanupPlanResult shown;
    shown.source = "core";
    shown.offset = 5000;
    for (const char* id : {"a", "b"}) {
        CleanupPlanItemResult item;
        item.id = id;
        shown.items.append(item);
    }
    CleanupPlanResult lost = shown;
    lost.items.removeLast();
    CleanupPlanResult gained = shown;
    gained.items.append(CleanupPlanItemResult{.id = "c"});
    CleanupPlanResult moved = shown;
    moved.offset = 0;
    CleanupPlanResult unanswered;
    unanswered.source = "unavailable";
    unanswered.offset = 5000;

    struct CheckCase {
        const char* name;
        // A reference, so the pages above must outlive the table.
        const CleanupPlanResult& fresh;
        PageAccounting accounting;
        bool accepted;
    };
    // The two accounting modes part ways over a page without an answer: chosenItems refuses it,
    // everyShownItem lets it pass. The gained and the moved page are tried in the mode that
    // tolerates a missing answer and are refused even there.
    const CheckCase cases[] = {
        {"the same page", shown, PageAccounting::chosenItems, true},
        {"a page that lost an item", lost, PageAccounting::chosenItems, true},
        {"a page that gained an item", gained, PageAccounting::everyShownItem, false},
        {"a page at another offset", moved, PageAccounting::everyShownItem, false},
        {"no answer, chosen items", unanswered, PageAccounting::chosenItems, false},
        {"no answer, every shown item", unanswered, PageAccounting::everyShownItem, true},
    };
    for (const CheckCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        if (entry.accepted) {
            EXPECT_NO_THROW(ConfirmedPlanRunner::requireUnchangedPage(shown, entry.fresh, entry.accounting));
        } else {
            try {
                ConfirmedPlanRunner::requireUnchangedPage(shown, entry.fresh, entry.accounting);
                // Reached only if the check let the page through; the loop then goes on with the
                // next case.
                ADD_FAILURE() << "accepted";
            } catch (const CodedError& error) {
                EXPECT_EQ(error.code(), QString("scan_changed"));
            }
        }
    }
}

}  // namespace
