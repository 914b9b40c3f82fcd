/*
 * Tests the smart cleanup from the first check to the finished run, partly through its controller
 * and partly through the real dialog. An in-memory bridge serves plans page by page and records
 * every call, while scripted prompts answer the questions a user would get. A test prepares first,
 * which fills the controller's state with plans and default ticks, then changes the selection, and
 * then runs. The results are read from that state, the texts made from it and the recorded calls,
 * whose order shows what was checked before anything was executed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <memory>

#include "bridge_client_test.h"
#include "domain/smart_cleanup/smart_cleanup_controller.h"
#include "qt_printers.h"
#include "scripted_prompts.h"
#include "shell/bridge_clients.h"
#include "smart_cleanup_bridge.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/cleanup/smart_cleanup_dialog.h"
#include "ui/pages/cleanup/smart_cleanup_dialog_questions.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"

namespace {

using nlohmann::json;

// The order matters: oneItemPerRule numbers its items by position here, so browser_cache owns item
// 1, macos_user_cache item 5 and user_temp item 8.
const QStringList kRules{"browser_cache",    "browser_cookies",   "browser_history", "browser_sessions",
                         "macos_user_cache", "macos_xcode_cache", "macos_user_logs", "user_temp"};

// Every rule of the dialog with one item of its own, numbered from 1 in rule order.
json oneItemPerRule() {
    json plans = json::object();
    for (int index = 0; index < kRules.size(); ++index) {
        // Three levels of arrays: the pages of the rule, the items of a page, and the number, size
        // and path of an item. The path is null where a test does not care about it.
        plans[kRules[index].toStdString()] =
            json::array({json::array({json::array({index + 1, 100, nullptr})})});
    }
    return plans;
}

// The number in hexadecimal, padded with zeros to 64 digits: itemId(11) is 63 zeros followed by
// "b".
QString itemId(int number) { return QStringLiteral("%1").arg(number, 64, 16, QLatin1Char('0')); }

class SmartCleanupTest : public BridgeClientTest {
  protected:
    // Replaces the clients and the questions that a controller from an earlier call was built on,
    // so only the latest controller may be used. The controller is owned by view_, its parent, and
    // the caller must not delete it.
    SmartCleanupController& controllerFor(const std::shared_ptr<InMemoryBridge>& bridge,
                                          bool deletePermanently = false) {
        service_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge);
        questions_ = std::make_unique<SmartCleanupDialogQuestions>(service_->browsers, prompts_, &view_);
        view_.show();
        return *new SmartCleanupController(service_->cleanup(), *questions_, deletePermanently, &view_);
    }

    // The bridge calls after preparation, with the cleanup-plan options shortened
    // to "cleanup-plan RULE OFFSET".
    static QStringList callsOf(const std::shared_ptr<InMemoryBridge>& bridge, qsizetype from = 0) {
        // Passing the number of calls made so far as "from" hides the preparation and leaves only
        // what the run did.
        QStringList calls;
        for (const QStringList& call : bridge->calls().mid(from)) {
            if (call.first() == QLatin1String("cleanup-plan")) {
                // Picks arguments by position: 2 is the rule and 6 the offset. If the client
                // orders its options differently, these indexes must follow.
                calls.append(QStringList{call[0], call[2], call[6]}.join(' '));
            } else if (call.first() == QLatin1String("execute-cleanup")) {
                // Here 8 is the offset and 10 the mode, which gives for example "execute-cleanup
                // user_temp 0 trash".
                calls.append(QStringList{call[0], call[2], call[8], call[10]}.join(' '));
            } else {
                calls.append(call.join(' '));
            }
        }
        return calls;
    }

    ScriptedPrompts prompts_;
    std::unique_ptr<BridgeClients> service_;
    std::unique_ptr<SmartCleanupDialogQuestions> questions_;
    // Goes first: its controllers hold the questions and the clients.
    QWidget view_;
};

TEST_F(SmartCleanupTest, PreparationFetchesEveryRuleAndTicksTheRecommendedOnes) {
    json plans = oneItemPerRule();
    // The same file found by a browser rule (100 bytes) and an optional rule (300 bytes).
    plans["browser_cache"][0].push_back({20, 100, "/shared/Cache"});
    plans["macos_user_logs"][0].push_back({21, 300, "/shared/Cache"});
    const auto bridge = smartCleanupBridge({{"plans", plans}, {"trash_bytes", 2048}});
    SmartCleanupController& controller = controllerFor(bridge);
    blockingWait(controller.prepare());

    QStringList expected;
    for (const QString& rule : kRules) expected.append("cleanup-plan " + rule + " 0");
    expected << "browser-busy"
             << "system-monitor";
    QStringList calls = callsOf(bridge);
    // Both lists are sorted, so the test asks for each call exactly once without fixing the order
    // in which preparation makes them.
    std::sort(calls.begin(), calls.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls, expected);
    for (const QStringList& call : bridge->calls()) {
        if (call.first() == "cleanup-plan") {
            EXPECT_EQ(call.mid(3, 2), (QStringList{"--limit", "5000"}));
        }
    }

    // A reference to the controller's own state, so it shows later changes as well.
    const SmartCleanupState& state = controller.state();
    EXPECT_FALSE(state.preparing);
    for (const QString& rule : kRules) {
        SCOPED_TRACE(rule.toStdString());
        const bool recommended = rule == "browser_cache" || rule == "macos_user_cache" ||
                                 rule == "macos_xcode_cache" || rule == "user_temp";
        EXPECT_EQ(state.categorySelected.value(rule), recommended);
    }
    EXPECT_FALSE(state.includeTrash);
    // Four recommended categories of 100 bytes and the shared file once, at 300 bytes.
    EXPECT_EQ(state.itemCount(), 5);
    // 4 × 100 + 300 = 700. The shared file is selected through browser_cache but counted at the
    // larger size reported by the logs rule, which is itself not ticked.
    EXPECT_EQ(state.totalBytes(), 700);
    // The available bytes cover every rule and the Trash, ticked or not: 800 + 300 + 2048 = 3148,
    // shown as 3 КБ.
    EXPECT_EQ(state.availableBytes(), 8 * 100 + 300 + 2048);
    EXPECT_EQ(smart_cleanup_texts::planSummary(state).source(),
              QString("Выбрано: 5 · 700 Б из 3 КБ проверенных кандидатов"));

    // A second preparation keeps the category choices and forgets single items.
    controller.selectCategory("browser_cookies", true);
    controller.selectItem("macos_user_cache", itemId(5), false);
    blockingWait(controller.prepare());
    EXPECT_TRUE(controller.state().categorySelected.value("browser_cookies"));
    EXPECT_TRUE(controller.state().excludedItems.isEmpty());
}

TEST_F(SmartCleanupTest, RulesThatCannotBeFetchedAreNamedAndLeftOut) {
    json plans = oneItemPerRule();
    plans["macos_xcode_cache"] =
        json::array({json::array({json::array({1, 5, nullptr})})});  // an id seen twice
    // The second page repeats item 1 of the first, which makes the pages of this rule unreliable,
    // so the whole rule fails. The same number under browser_cache does no harm: identifiers have
    // to be unique only within a rule.
    plans["macos_xcode_cache"].push_back(json::array({json::array({1, 5, nullptr})}));
    const auto bridge = smartCleanupBridge({{"plans", plans}});
    SmartCleanupController& controller = controllerFor(bridge);
    blockingWait(controller.prepare());
    EXPECT_EQ(controller.state().failedLabels, QStringList{"Кэш Xcode и симуляторов"});
    // One failed rule does not stop the check: the other seven of the eight stay usable.
    EXPECT_EQ(controller.state().availablePlans().size(), 7);
    EXPECT_EQ(smart_cleanup_texts::failedRules(controller.state()).source(),
              QString("Не удалось проверить: Кэш Xcode и симуляторов. Их объём не включён в результат."));
}

TEST_F(SmartCleanupTest, NothingToCleanShowsTheNoticeAndDisablesTheRunButton) {
    // The Trash is empty as well, so not even that row offers something to do.
    const auto bridge = smartCleanupBridge({{"plans", json::object()}, {"trash_bytes", 0}});
    service_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge);
    // The dialog creates its own controller, so this test sets up only the clients and does not
    // call controllerFor.
    SmartCleanupDialog dialog(service_->cleanup(), false, nullptr, prompts_);
    dialog.show();
    while (dialog.controller().state().preparing) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Views replaced on the way are deleted once control returns to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog.controller().state().noticeText, QString("Подходящие данные для очистки не найдены."));
    // Looked up only after the deferred deletions have run; before that, findChild could return a
    // banner from a view already replaced.
    auto* banner = dialog.findChild<AppText*>("bannerText");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->displayedText(), QString("Подходящие данные для очистки не найдены."));
    auto* run = dialog.findChild<QAbstractButton*>("runButton");
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->isEnabled());
    dialog.reject();
}

TEST_F(SmartCleanupTest, CheckingAgainKeepsTheViewsTheirScrollTheTicksAndTheFocus) {
    json plans = oneItemPerRule();
    // A second check finds one more item in the temporary files.
    const json fresh = {{"user_temp", {{"0", {{8, 100, nullptr}, {30, 900, nullptr}}}}}};
    const auto bridge = smartCleanupBridge({{"plans", plans}, {"fresh", fresh}, {"trash_bytes", 2048}});
    service_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge);
    SmartCleanupDialog dialog(service_->cleanup(), false, nullptr, prompts_);
    dialog.show();
    // Preparation needs the event loop, so the test processes events until it ends instead of
    // blocking.
    const auto prepared = [&dialog] {
        while (dialog.controller().state().preparing)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    prepared();
    auto* scroll = dialog.findChild<QScrollArea*>("planScroll");
    auto* tile = dialog.findChild<QWidget*>("category:browser_cookies");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(tile, nullptr);
    auto* box = tile->findChild<QCheckBox*>("categoryBox");
    box->click();
    ASSERT_TRUE(dialog.controller().state().categorySelected.value("browser_cookies"));
    // The tick is a change of the session: the same box shows it.
    EXPECT_EQ(tile->findChild<QCheckBox*>("categoryBox"), box);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // A widget has the keyboard focus only while its window is the active one, so without this the
    // hasFocus check would fail.
    QApplication::setActiveWindow(&dialog);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int scrolled = scroll->verticalScrollBar()->value();
    // If the content fitted without scrolling, the position would be 0 before and after, and the
    // later comparison would show nothing.
    ASSERT_GT(scrolled, 0);

    dialog.findChild<QAbstractButton*>("prepareAgainButton")->click();
    // The click has to start preparation at once. Otherwise prepared() would return immediately
    // and the checks below would look at the first result.
    ASSERT_TRUE(dialog.controller().state().preparing);
    prepared();

    // Two items show that the second answer has arrived; the pointer comparisons that follow then
    // show that the widgets were updated in place and not rebuilt.
    EXPECT_EQ(dialog.controller().state().mergedPlans.value("user_temp").items.size(), 2);
    EXPECT_EQ(dialog.findChild<QScrollArea*>("planScroll"), scroll);
    EXPECT_EQ(dialog.findChild<QWidget*>("category:browser_cookies"), tile);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(box->hasFocus());
    dialog.reject();
}

TEST_F(SmartCleanupTest, PagesOfARuleRunLastFirstWithTheirPageInTheStatus) {
    const json plans = {{"user_temp", {{{10, 100, nullptr}}, {{11, 100, nullptr}}, {{12, 100, nullptr}}}}};
    const auto bridge = smartCleanupBridge({{"plans", plans}});
    SmartCleanupController& controller = controllerFor(bridge);
    blockingWait(controller.prepare());
    ASSERT_EQ(controller.state().rulePages.value("user_temp").size(), 3);
    // Item 11 is the whole second page, so nothing on that page is left to clean and the run must
    // pass over it.
    controller.selectItem("user_temp", itemId(11), false);

    QStringList statuses;
    // The signal can fire several times with the same status, so only the first appearance of each
    // text is kept.
    QObject::connect(&controller, &SmartCleanupController::changed, [&] {
        const SmartCleanupState& state = controller.state();
        const QString status = smart_cleanup_texts::status(state.status).source();
        if (state.running && !statuses.contains(status)) statuses.append(status);
    });
    const qsizetype prepared = bridge->calls().size();
    blockingWait(controller.run());

    // Each page is fetched again right before it is executed. The third page, at offset 10000,
    // goes first, so removing its file does not shift page one; offset 5000 is missing because
    // nothing there is selected.
    EXPECT_EQ(callsOf(bridge, prepared),
              (QStringList{"cleanup-plan user_temp 10000", "execute-cleanup user_temp 10000 trash",
                           "cleanup-plan user_temp 0", "execute-cleanup user_temp 0 trash"}));
    EXPECT_EQ(statuses, (QStringList{"Начинаем очистку…", "Очистка: Временные файлы macOS · страница 3",
                                     "Очистка: Временные файлы macOS · страница 1"}));
    const SmartCleanupState& state = controller.state();
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(state.completedSteps, 2);
    // Steps count pages with selected items, so there are 2 and not 3.
    EXPECT_EQ(state.totalSteps, 2);
    EXPECT_EQ(state.movedCount, 2);
    EXPECT_EQ(state.trashedBytes, 200);
    EXPECT_TRUE(smart_cleanup_texts::isCleanRun(state));
    // Moving to the Trash without the Trash row asks nothing.
    EXPECT_TRUE(prompts_.dialogs.isEmpty());
}

TEST_F(SmartCleanupTest, ItemsGoneOrAddedSinceTheCheckAreNeverExecuted) {
    // The first page holds items 10 and 11, the second item 12.
    const json plans = {{"user_temp", {{{10, 100, nullptr}, {11, 100, nullptr}}, {{12, 100, nullptr}}}}};
    {
        SCOPED_TRACE("an item disappeared");
        // When page 0 is fetched again before execution, item 11 is gone. It counts as skipped,
        // while 12 and 10 are still moved.
        const auto bridge =
            smartCleanupBridge({{"plans", plans}, {"fresh", {{"user_temp", {{"0", {{10, 100, nullptr}}}}}}}});
        SmartCleanupController& controller = controllerFor(bridge);
        blockingWait(controller.prepare());
        blockingWait(controller.run());
        EXPECT_EQ(controller.state().skippedCount, 1);
        EXPECT_EQ(controller.state().movedCount, 2);
        EXPECT_FALSE(smart_cleanup_texts::isCleanRun(controller.state()));
    }
    {
        SCOPED_TRACE("an unseen item on the first page handled");
        // The second page is handled first and now contains item 13, which the user never saw. The
        // run stops there: nothing is executed and page 0 is not even fetched.
        const auto bridge = smartCleanupBridge(
            {{"plans", plans}, {"fresh", {{"user_temp", {{"1", {{12, 100, nullptr}, {13, 1, nullptr}}}}}}}});
        SmartCleanupController& controller = controllerFor(bridge);
        blockingWait(controller.prepare());
        const qsizetype prepared = bridge->calls().size();
        blockingWait(controller.run());
        EXPECT_EQ(callsOf(bridge, prepared), QStringList{"cleanup-plan user_temp 5000"});
        const SmartCleanupState& state = controller.state();
        EXPECT_FALSE(state.running);
        // A stopped run is neither running nor finished; the notice asks for a new check.
        EXPECT_FALSE(state.finished);
        EXPECT_EQ(state.noticeText,
                  QString("Состав файлов изменился при постраничном поиске. Повторите проверку."));
    }
}

TEST_F(SmartCleanupTest, RunningBrowsersAreClosedOnlyWithConsentAndStartedAgain) {
    const json busy = json::array({{{"id", "chrome"}, {"name", "Google Chrome"}, {"process_count", 3}}});
    const json plans = {{"browser_cache", {{{1, 100, nullptr}}}}};
    {
        SCOPED_TRACE("declined");
        const auto bridge = smartCleanupBridge({{"plans", plans}, {"busy", busy}});
        SmartCleanupController& controller = controllerFor(bridge);
        blockingWait(controller.prepare());
        const qsizetype prepared = bridge->calls().size();
        // The answers are handed to the questions in turn; false declines.
        prompts_.answers = {false};
        blockingWait(controller.run());
        EXPECT_EQ(prompts_.titles(), QStringList{"Закрыть браузеры перед очисткой?"});
        EXPECT_TRUE(
            prompts_.dialogs.first().text.startsWith("Сейчас работают: Google Chrome (3 процессов). "));
        // After a refusal the only call made is the question of which browsers are running:
        // nothing was closed, planned or executed.
        EXPECT_EQ(callsOf(bridge, prepared), QStringList{"browser-busy"});
        EXPECT_FALSE(controller.state().running);
        EXPECT_FALSE(controller.state().finished);
    }
    {
        SCOPED_TRACE("confirmed");
        // The prompts are shared by both blocks, so the question from the declined run is cleared
        // first.
        prompts_.dialogs.clear();
        const auto bridge = smartCleanupBridge({{"plans", plans}, {"busy", busy}});
        SmartCleanupController& controller = controllerFor(bridge);
        blockingWait(controller.prepare());
        const qsizetype prepared = bridge->calls().size();
        prompts_.answers = {true};
        blockingWait(controller.run());
        // The browser is closed before the plan is fetched again and started only after execution,
        // so it is not running while its cache is moved.
        EXPECT_EQ(callsOf(bridge, prepared),
                  (QStringList{"browser-busy", "close-browsers --force-residual --item-id chrome",
                               "cleanup-plan browser_cache 0", "execute-cleanup browser_cache 0 trash",
                               "restart-browsers --item-id chrome"}));
        EXPECT_TRUE(controller.state().finished);
        EXPECT_EQ(MessageBar::shownOver(&view_), nullptr);
    }
}

TEST_F(SmartCleanupTest, IrreversibleDeletionIsConfirmedFirst) {
    const json plans = {{"user_temp", {{{1, 100, nullptr}}}}, {"macos_user_logs", {{{2, 100, nullptr}}}}};
    // The question appears if either permanent deletion or the Trash is chosen; only with both off
    // does the run start without asking.
    const struct {
        bool deletePermanently;
        bool includeTrash;
        bool asked;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.deletePermanently << entry.includeTrash);
        // Two selected items of 100 bytes and 1024 bytes in the Trash make 1224 bytes. The last
        // question shows this as 1 КБ but counts 2 items, as the Trash is not one of them.
        const auto bridge = smartCleanupBridge({{"plans", plans}, {"trash_bytes", 1024}});
        SmartCleanupController& controller = controllerFor(bridge, entry.deletePermanently);
        blockingWait(controller.prepare());
        controller.setIncludeTrash(entry.includeTrash);
        // Adds a category that is not recommended, which the question has to name.
        controller.selectCategory("macos_user_logs", true);
        const SmartCleanupState before = controller.state();
        prompts_.dialogs.clear();
        prompts_.answers = {false};
        const qsizetype prepared = bridge->calls().size();
        blockingWait(controller.run());
        EXPECT_EQ(prompts_.titles(), entry.asked ? QStringList{"Подтвердите удаление"} : QStringList{});
        // Without a question the run went through, so the checks for a cancelled run do not apply.
        if (!entry.asked) continue;
        // "Отмена" leaves everything as it was.
        EXPECT_EQ(bridge->calls().size(), prepared);
        EXPECT_FALSE(controller.state().running);
        EXPECT_FALSE(controller.state().finished);
        EXPECT_EQ(controller.state().includeTrash, before.includeTrash);
    }
    // The text names what is irreversible and the categories beyond the recommended ones.
    EXPECT_EQ(prompts_.dialogs.last().text,
              QString("Выбрано: 2 · 1 КБ. Файлы будут удалены без возможности восстановления.\n"
                      "Содержимое Корзины будет удалено без возможности восстановления.\n"
                      "Дополнительные категории: Журналы приложений."));
}

TEST_F(SmartCleanupTest, OnlyTheTrashIsOneStep) {
    const auto bridge = smartCleanupBridge({{"plans", json::object()}, {"trash_bytes", 4096}});
    SmartCleanupController& controller = controllerFor(bridge);
    blockingWait(controller.prepare());
    // No rule has items and the Trash is not ticked yet, so there is nothing to run.
    EXPECT_FALSE(controller.state().hasWork());
    controller.setIncludeTrash(true);
    // The Trash is named beside the count and does not raise it, so the number stays 0.
    EXPECT_TRUE(
        smart_cleanup_texts::planSummary(controller.state()).source().startsWith("Выбрано: 0 + Корзина"));
    prompts_.answers = {true};
    blockingWait(controller.run());
    const SmartCleanupState& state = controller.state();
    EXPECT_TRUE(state.finished);
    EXPECT_EQ(state.totalSteps, 1);
    EXPECT_EQ(state.completedSteps, 1);
    // Emptying the Trash counts as deleting. The 4096 bytes are therefore missing from the amount
    // moved to the Trash, which stays at 0 Б in the progress text.
    EXPECT_EQ(state.deletedBytes, 4096);
    EXPECT_EQ(smart_cleanup_texts::runningProgress(state).source(),
              QString("1 из 1 категории · 0 Б в Корзину"));
    // Must hold before the result is dereferenced below.
    ASSERT_TRUE(state.trashResult.has_value());
    EXPECT_EQ(smart_cleanup_texts::emptiedTrashLine(*state.trashResult).source(),
              QString("Корзина очищена: 4.0 КБ."));
}

TEST_F(SmartCleanupTest, SelectingSingleItemsChangesTheCategoryBox) {
    const json plans = {{"user_temp", {{{1, 100, nullptr}, {2, 100, nullptr}, {3, 100, nullptr}}}},
                        {"macos_user_logs", {{{4, 100, nullptr}, {5, 100, nullptr}}}}};
    const auto bridge = smartCleanupBridge({{"plans", plans}});
    SmartCleanupController& controller = controllerFor(bridge);
    blockingWait(controller.prepare());
    const SmartCleanupState& state = controller.state();
    // The plans are copied, but the counts are computed from the live state, so the same copies
    // serve after each change of selection.
    const CleanupPlanResult temp = state.mergedPlans.value("user_temp");
    const CleanupPlanResult logs = state.mergedPlans.value("macos_user_logs");
    // In a ticked category, clearing one item excludes just that item: 2 of 3 remain.
    controller.selectItem("user_temp", itemId(2), false);
    EXPECT_EQ(state.selectedCount(temp), 2);
    EXPECT_EQ(state.itemCount(), 2);
    // Choosing an item in an unticked category must not bring in the rest: item 5 becomes
    // selected, item 4 does not.
    controller.selectItem("macos_user_logs", itemId(5), true);
    EXPECT_EQ(state.selectedCount(logs), 1);
    EXPECT_TRUE(state.isItemSelected("macos_user_logs", itemId(5)));
    EXPECT_FALSE(state.isItemSelected("macos_user_logs", itemId(4)));
    controller.selectItem("macos_user_logs", itemId(5), false);
    // Clearing the only chosen item leaves the category ticked but without selected items, so the
    // rule is not among those the run would work on.
    EXPECT_TRUE(state.categorySelected.value("macos_user_logs"));
    EXPECT_EQ(state.actionableRuleIds(), QStringList{"user_temp"});
    // Returns to the default choice and drops the single-item changes: item 2 is selected again,
    // giving 3, and the logs go back to 0.
    controller.selectRecommended();
    EXPECT_EQ(state.selectedCount(temp), 3);
    EXPECT_EQ(state.selectedCount(logs), 0);
}

}  // namespace
