/*
 * Drives the cleanup page from scan to result against a scripted bridge and checks what it asks
 * for, shows and leaves alone. A scan fetches one plan per ticked category, page by page;
 * showPreview then asks for confirmation, fetches the pages holding ticks again, compares them
 * with what was shown and executes them. The fixture's captured dialogs and the bridge's recorded
 * calls are the main evidence, so tests note the call count after startPage to leave the scan's
 * own calls out. Exclusions and profiles live in services shared with the page, which lets a test
 * change them behind its back. The last test needs no page and checks the wording of the counts.
 */
#include "ui/pages/cleanup/cleanup_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <memory>

#include "bridge/cleanup_failures.h"
#include "bridge_answers.h"
#include "cleanup_page_fixture.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "qt_printers.h"
#include "ui/components/message_bar.h"
#include "ui/components/record_list.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_texts.h"

namespace {

using nlohmann::json;
using namespace bridge_answers;

using CleanupPageTest = CleanupPageFixture;

// The order of the plan calls must match the order of the ticked categories. A single reading of
// the system monitor serves the whole scan, however many rules it covers.
TEST_F(CleanupPageTest, WithoutStoredProfileTheDefaultsAreScannedInCategoryOrder) {
    startPage(cleanupBridge(itemsOfRule("macos_user_logs", json{planItem(1, 300)}), 2048));
    EXPECT_EQ(page_->state().selectedProfile.id, "safe");
    EXPECT_EQ(page_->state().selectedProfile.title, "Безопасная очистка");
    EXPECT_EQ(tickedCategories(), QStringList({"Пользовательский кэш", "Кэш Xcode и симуляторов",
                                               "Журналы приложений", "Временные файлы macOS"}));
    QStringList plans;
    int readings = 0;
    for (const QStringList& call : bridge_->calls()) {
        if (call.first() == "system-monitor") ++readings;
        if (call.first() == "cleanup-plan") plans.append(call.mid(1).join(' '));
    }
    EXPECT_EQ(readings, 1);
    EXPECT_EQ(plans, QStringList({"--rule macos_user_cache --limit 5000 --offset 0",
                                  "--rule macos_xcode_cache --limit 5000 --offset 0",
                                  "--rule macos_user_logs --limit 5000 --offset 0",
                                  "--rule user_temp --limit 5000 --offset 0"}));
    EXPECT_EQ(page_->session().planSource(), "core");
    EXPECT_EQ(page_->session().selectedItems().size(), 1);
    EXPECT_EQ(page_->state().trashBytes, 2048);
    // The Trash is not ticked by default here, so only the item counts.
    EXPECT_EQ(page_->session().selectedTotalBytes(), 300);
    // The empty temporary-files plan is not offered, so nothing is deleted outright.
    EXPECT_EQ(page_->session().selectionActionLabel(), "В Корзину");
}

// The page starts with the Trash ticked, and choosing the profile must untick it: the profile
// replaces the whole selection instead of adding to it. The choice is read back through the
// profile store, so it is proved saved and not just shown.
TEST_F(CleanupPageTest, ChoosingTheSafeProfileTicksItsCategoriesSavesItAndScansAgain) {
    startPage(cleanupBridge(), false, true);
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->session().selectProfile(page_->session().offeredProfiles().first()));
    // Choosing a profile also starts a scan, so the recorded rules are complete only once the page
    // is idle.
    waitUntilIdle();
    EXPECT_EQ(tickedCategories(), QStringList({"Журналы приложений", "Временные файлы macOS", "Системный кэш",
                                               "Системные журналы"}));
    EXPECT_FALSE(page_->state().trashSelected);
    EXPECT_EQ(blockingWait(profiles_.load()).selectedProfileId, QString("safe"));
    QStringList rules;
    for (const QStringList& call : bridge_->calls().mid(before)) {
        // The arguments run command, "--rule", rule, so index 2 is the rule itself.
        if (call.first() == "cleanup-plan") rules.append(call.at(2));
    }
    EXPECT_EQ(rules,
              QStringList({"macos_user_logs", "user_temp", "macos_system_cache", "macos_system_logs"}));
}

// Running from the last page keeps the earlier offsets valid: items removed at offset 10000 do not
// move those at offset 0, while the opposite order would shift the later page. Each page is
// fetched again just before its own execution, so that it can be compared with what the user saw.
TEST_F(CleanupPageTest, PagesWithTicksRunFromTheLastAndUntouchedPagesAreNeverFetched) {
    // 15,000 items of one rule: pages at 0, 5000 and 10000.
    startPage(cleanupBridge([](const QString& rule, qint64 offset) {
        json items = json::array();
        if (rule != "macos_user_cache") return std::pair{items, false};
        for (qint64 n = offset; n < std::min<qint64>(offset + 5000, 15000); ++n) {
            // Sizes fall as the numbers rise, so the items already arrive largest first. Item 1
            // has 20000 bytes, and item 12000, made at n = 11999, has 8001.
            items.push_back(planItem(int(n + 1), 20000 - n));
        }
        // True means more pages follow: 0 + 5000 and 5000 + 5000 are below 15000, but 10000 + 5000
        // is not, which gives three pages.
        return std::pair{items, offset + 5000 < 15000};
    }));
    ASSERT_EQ(page_->state().planPages.value("macos_user_cache").size(), 3);
    page_->session().toggleAllItems(false);
    // An item's id is its number in hexadecimal, padded with zeros to 64 digits. Item 12000 lies
    // at position 11999 and so on the page at offset 10000; the page at 5000 gets no tick.
    const QString firstPageItem = QString("%1").arg(1, 64, 16, QChar('0'));
    const QString lastPageItem = QString("%1").arg(12000, 64, 16, QChar('0'));
    page_->session().toggleItem(firstPageItem, true, false);
    page_->session().toggleItem(lastPageItem, true, false);
    ASSERT_EQ(page_->session().selectedItems().size(), 2);

    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_EQ(callsAfter(before), QStringList({"cleanup-plan 10000", "execute-cleanup 10000",
                                               "cleanup-plan 0", "execute-cleanup 0"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_EQ(dialogs_.at(0).name, "cleanupConfirmation");
    // The confirmation adds up the planned sizes: 20000 + 8001 = 28001 bytes, shown as 27 KB.
    EXPECT_TRUE(dialogs_.at(0).texts.contains("2 объекта · 27 КБ · 1 проверенная категория"))
        << dialogs_.at(0).texts.join('|').toStdString();
    EXPECT_EQ(dialogs_.at(1).name, "cleanupResult");
    EXPECT_TRUE(dialogs_.at(1).texts.contains("Очистка завершена"));
    // The 200 bytes come from the bridge's execution replies, not from the plan, which is why they
    // differ from the 27 KB of the confirmation.
    EXPECT_TRUE(dialogs_.at(1).texts.contains("2 объекта (200 Б) перемещено в Корзину."));
    // After the run the page waits for a new scan.
    EXPECT_FALSE(page_->state().scanned);
    EXPECT_TRUE(page_->state().plans.isEmpty());
}

// The new item is larger than the rest and goes in at the top, pushing the others down by one. The
// current row must therefore be found again by key: the item at row 40 is expected to stay current
// although its row number changes.
TEST_F(CleanupPageTest, ARescanKeepsTheListItsScrollItsCurrentRowAndTheFocus) {
    // 80 items of one rule; every later scan finds one more, largest of all.
    auto scans = std::make_shared<int>(0);
    startPage(cleanupBridge([scans](const QString& rule, qint64) {
        json items = json::array();
        if (rule != "macos_user_cache") return std::pair{items, false};
        // The counter goes up only for this rule, because other rules have returned by now. The
        // scan of startPage brings it to 1 and the scan button to 2, which adds item 500.
        if (++*scans > 1) items.push_back(planItem(500, 90000));
        for (int n = 1; n <= 80; ++n) items.push_back(planItem(n, 10000 - n));
        return std::pair{items, false};
    }));
    auto* list = page_->findChild<RecordList*>("cleanupItems");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->records().size(), 80);
    // A widget reports focus only while its window is the active one, so the window is activated
    // before the list is focused.
    QApplication::setActiveWindow(page_.get());
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    list->setSelectedRow(40);
    const QString currentKey = list->records().at(40).key;
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int scrolled = list->verticalScrollBar()->value();
    // Without a real scroll distance the later comparison would pass even if the rescan had reset
    // the list to the top.
    ASSERT_GT(scrolled, 0);

    // The scan button scans, then offers the cleanup: declined here.
    confirmAnswer_ = QDialog::Rejected;
    page_->findChild<QAbstractButton*>("scanButton")->click();
    waitUntilIdle();
    ASSERT_EQ(dialogs_.size(), 1);

    // The same pointer proves that the list was updated in place; a rebuilt widget would have lost
    // its scroll position and focus.
    EXPECT_EQ(page_->findChild<RecordList*>("cleanupItems"), list);
    ASSERT_EQ(list->records().size(), 81);
    ASSERT_GE(list->selectedRow(), 0);
    EXPECT_EQ(list->records().at(list->selectedRow()).key, currentKey);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(list->hasFocus());
}

// The cases fix the precedence of the labels. Permanent deletion wins even when the Trash is
// ticked as well, a ticked Trash comes next, and user_temp gives "partly" although the Trash was
// chosen, since that rule is deleted outright.
TEST_F(CleanupPageTest, TheSafetyTileSaysWhatTheSettingsWillDo) {
    struct SafetyCase {
        const char* rule;
        bool deletePermanently;
        qint64 trash;
        bool trashTicked;
        const char* label;
    };
    const SafetyCase cases[] = {
        {"macos_user_cache", false, 0, false, "Восстановимо"},
        {"macos_user_cache", true, 0, false, "Без возврата"},
        {"macos_user_cache", false, 4096, true, "Корзина очистится"},
        {"macos_user_cache", true, 4096, true, "Без возврата"},
        {"user_temp", false, 0, false, "Частично"},
    };
    for (const SafetyCase& entry : cases) {
        SCOPED_TRACE(entry.label);
        // Each case builds its own page, so no ticks or plans carry over from the case before.
        startPage(cleanupBridge(itemsOfRule(entry.rule, json{planItem(1, 500)}), entry.trash),
                  entry.deletePermanently, entry.trashTicked);
        EXPECT_EQ(page_->session().safetyLabel(), QString(entry.label));
        bool shown = false;
        for (const AppText* text : page_->findChildren<AppText*>())
            shown = shown || text->displayedText() == entry.label;
        EXPECT_TRUE(shown);
    }
}

// The first plan fetch of the logs rule (the scan) shows items 1 and 2; every later one answers FRESH.
std::shared_ptr<InMemoryBridge> changingPlanBridge(json fresh) {
    // The count sits behind a shared pointer because a lambda that is not mutable cannot change
    // its own captures, and because copies of the lambda must go on counting together.
    auto fetches = std::make_shared<int>(0);
    return cleanupBridge([fresh, fetches](const QString& rule, qint64) {
        if (rule != "macos_user_logs") return std::pair{json::array(), false};
        return std::pair{++*fetches == 1 ? json{planItem(1, 500), planItem(2, 400)} : fresh, false};
    });
}

// A vanished item is tolerated. Items 1 and 2 were ticked, the page fetched at the run holds item
// 1 alone, so one is moved and the other is counted as skipped, not as an error. That is enough to
// turn the headline into "partly completed".
TEST_F(CleanupPageTest, AFreshPageThatLostATickedItemCountsItAsSkipped) {
    startPage(changingPlanBridge(json{planItem(1, 500)}));
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    ASSERT_EQ(dialogs_.size(), 2);
    const QStringList& result = dialogs_.at(1).texts;
    EXPECT_TRUE(result.contains("Очистка завершена частично"));
    EXPECT_TRUE(result.contains("1 объект (100 Б) перемещён в Корзину."));
    EXPECT_TRUE(
        result.contains("Пропущено: 1. Ошибок: 0. Занятые или изменившиеся файлы оставлены без изменений."));
    EXPECT_TRUE(
        result.contains("Для фактического освобождения места очистите системную Корзину. До этого файлы "
                        "можно восстановить."));
}

// An added item is treated more strictly than a lost one, because the user never saw or confirmed
// item 3. The run ends after the fresh fetch and before any execution, and the plans are dropped
// so that a new scan has to come first.
TEST_F(CleanupPageTest, AFreshPageWithAnUnseenItemStopsTheRunAndDropsThePlans) {
    startPage(changingPlanBridge(json{planItem(1, 500), planItem(2, 400), planItem(3, 300)}));
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_EQ(callsAfter(before), QStringList({"cleanup-plan 0"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_EQ(dialogs_.at(1).name, "cleanupError");
    EXPECT_EQ(dialogs_.at(1).texts,
              QStringList({"Очистка не выполнена",
                           "Состав файлов изменился при постраничном поиске. Повторите проверку."}));
    EXPECT_FALSE(page_->state().busy);
    EXPECT_FALSE(page_->state().scanned);
    EXPECT_TRUE(page_->state().plans.isEmpty());
}

// The Trash alone is a valid selection: the confirm button is enabled with no files, and the Trash
// counts as the one category. The run then makes a single call, with neither a plan fetch nor an
// execution.
TEST_F(CleanupPageTest, OnlyTheTrashTickedEmptiesItAndExecutesNothing) {
    startPage(cleanupBridge(noCleanupItems, 4096), false, true);
    ASSERT_TRUE(page_->session().hasSelectedTrash());
    EXPECT_EQ(page_->session().selectedTotalBytes(), 4096);
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_EQ(callsAfter(before), QStringList({"empty-trash"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_TRUE(dialogs_.at(0).confirmEnabled);
    EXPECT_TRUE(dialogs_.at(0).texts.contains("0 файлов + Корзина · 4 КБ · 1 проверенная категория"));
    const QStringList& result = dialogs_.at(1).texts;
    EXPECT_TRUE(result.contains("0 объектов (0 Б) перемещено в Корзину."));
    EXPECT_TRUE(result.contains("Системная Корзина очищена: 4.0 КБ."));
    // The page sets the size to zero after emptying the Trash; no new reading is made, as the list
    // of calls above shows.
    EXPECT_EQ(page_->state().trashBytes, 0);
}

// Declining must leave the page ready for another try: no call goes out, and the scan and its tick
// are kept. The page is set to permanent deletion here, so the confirmation has to warn that
// nothing can be restored.
TEST_F(CleanupPageTest, DeclinedConfirmationChangesNothing) {
    confirmAnswer_ = QDialog::Rejected;
    startPage(cleanupBridge(itemsOfRule("macos_user_cache", json{planItem(1)})), true);
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_TRUE(callsAfter(before).isEmpty());
    EXPECT_TRUE(page_->state().scanned);
    EXPECT_EQ(page_->session().selectedItems().size(), 1);
    ASSERT_EQ(dialogs_.size(), 1);
    EXPECT_TRUE(
        dialogs_.at(0).texts.contains("Выбранные файлы будут удалены без возможности восстановления."));
}

// A Shift tick covers the rows between the last ticked item and the new one in the order the table
// shows them, across rules. Rows 1 to 3 give three items, both ends included.
TEST_F(CleanupPageTest, ShiftRangesFollowTheTableOrder) {
    startPage(cleanupBridge([](const QString& rule, qint64) {
        json items = json::array();
        if (rule == "macos_user_cache") {
            for (int n = 1; n < 6; ++n) items.push_back(planItem(n, n * 100));
        }
        if (rule == "macos_user_logs") items.push_back(planItem(9));
        return std::pair{items, false};
    }));
    // Largest first: items 5, 4, 3, 2, 1.
    QStringList keys;
    for (const CleanupPlanItemResult& item : page_->session().availableItems())
        keys.append(maintenanceItemKey(item));
    ASSERT_EQ(keys.size(), 6);
    // The scan ticks what it finds, so the ticks are cleared first; otherwise the range could not
    // be told from the initial selection.
    page_->session().toggleAllItems(false);
    page_->session().toggleItem(keys.at(1), true, false);
    page_->session().toggleItem(keys.at(3), true, true);
    EXPECT_EQ(page_->session().selectedItems().size(), 3);
    EXPECT_EQ(page_->session().selectedItems().first().id, keys.at(1));

    const auto* list = page_->findChild<RecordList*>("cleanupItems");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisibleTo(page_.get()));
    EXPECT_EQ(list->records().size(), 6);
}

// This category is not among the default ticks, so its plan is missing after the first scan.
// Ticking it must fetch that one plan and leave the others as they are, and its item arrives
// already ticked.
TEST_F(CleanupPageTest, TickingACategoryFetchesOnlyItsPlan) {
    startPage(cleanupBridge(itemsOfRule("macos_system_logs", json{planItem(7, 700)})));
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->session().setCategory("macos_system_logs", true));
    waitUntilIdle();
    EXPECT_EQ(callsAfter(before), QStringList({"cleanup-plan 0"}));
    EXPECT_EQ(bridge_->calls().last().at(2), "macos_system_logs");
    EXPECT_EQ(page_->session().selectedItems().size(), 1);
    // Unticking keeps the plan but takes its items out of the table.
    blockingWait(page_->session().setCategory("macos_system_logs", false));
    EXPECT_TRUE(page_->state().plans.contains("macos_system_logs"));
    EXPECT_TRUE(page_->session().availableItems().isEmpty());
}

TEST_F(CleanupPageTest, ExcludingAnItemSavesItAndScansWithoutIt) {
    startPage(cleanupBridge(itemsOfRule("macos_user_cache", json{planItem(1), planItem(2)})));
    const QString excluded = home_.path() + "/cache/item-1";
    // The task is kept instead of awaited at once, so that the event loop below can catch the
    // notice while the exclusion and its rescan are still under way.
    QCoro::Task<> excluding = page_->session().excludePath(excluded);
    // The notice stands for four seconds, a slow rescan may take longer.
    QPointer<MessageBar> notice;
    ASSERT_TRUE(runEventLoopUntil([&] { return (notice = MessageBar::shownOver(page_.get())) != nullptr; }));
    EXPECT_EQ(notice->text(), "Путь добавлен в исключения очистки.");
    EXPECT_EQ(notice->kind(), MessageBar::Kind::Plain);
    // The task must be finished before the test ends, since it works on the page; it is moved
    // because a QCoro task cannot be copied.
    blockingWait(std::move(excluding));
    waitUntilIdle();
    EXPECT_EQ(blockingWait(exclusions_.load()), QStringList({excluded}));
    ASSERT_EQ(page_->session().availableItems().size(), 1);
    EXPECT_EQ(page_->session().availableItems().first().id, QString("%1").arg(2, 64, 16, QChar('0')));
}

// Leaves an exclusion file whose JSON breaks off inside the array, so parsing must fail. The
// folder is created first because it may not exist yet. A failed ASSERT_TRUE returns from this
// helper only, and the calling test goes on. The file is flushed and closed when the QFile goes
// out of scope, so the damage is on disk once the helper returns.
void damageExclusionList() {
    QDir().mkpath(QFileInfo(ExclusionService::pathsFilePath()).absolutePath());
    QFile damaged(ExclusionService::pathsFilePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(R"({"version": 1, "paths": [)");
}

// The notice of the damaged list on the page; null while none is shown.
const AppText* shownExclusionsNotice(const QWidget* page) {
    const auto* notice = page->findChild<QWidget*>(QStringLiteral("exclusionsNotice"));
    // isVisibleTo asks whether the notice would show along with the page, so a notice that exists
    // but is hidden counts as none.
    if (notice == nullptr || !notice->isVisibleTo(page)) return nullptr;
    return notice->findChild<AppText*>(QStringLiteral("exclusionsNoticeText"));
}

// A damaged exclusion file with no readable backup may have protected anything:
// the scan still shows, the page says why nothing may be cleaned, and no
// confirmation is offered until the list is saved anew.
TEST_F(CleanupPageTest, ADamagedExclusionListWithoutBackupStopsEveryCleanupUntilItIsChanged) {
    // The damage comes before the page starts, so the very first scan already meets it.
    damageExclusionList();
    startPage(cleanupBridge(itemsOfRule("macos_user_cache", json{planItem(1)})));
    ASSERT_EQ(page_->session().selectedItems().size(), 1);
    const QString message = cleanup_failure::exclusionsLost(ExclusionService::pathsFilePath()).message();
    EXPECT_TRUE(message.contains("exclusions.json"));
    const AppText* notice = shownExclusionsNotice(page_.get());
    ASSERT_NE(notice, nullptr) << "told on the page before any confirmation";
    EXPECT_EQ(notice->displayedText(), message);

    // A manual scan with something ticked would normally go on to the confirmation, so the empty
    // dialog list shows the stop at work.
    blockingWait(page_->scan(true));
    EXPECT_TRUE(dialogs_.isEmpty()) << "a scan offers no confirmation while the list is damaged";
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_TRUE(bridge_->callsOf("execute-cleanup").isEmpty());
    ASSERT_EQ(dialogs_.size(), 1) << "the refusal, not the confirmation";
    EXPECT_EQ(dialogs_.at(0).name, "cleanupError");
    EXPECT_TRUE(dialogs_.at(0).texts.contains(message)) << dialogs_.at(0).texts.join('|').toStdString();
    EXPECT_TRUE(page_->state().scanned) << "the plans stay on show";

    // Changing the list moves the damaged file aside and lifts the stop.
    ASSERT_TRUE(blockingWait(exclusions_.add(home_.path() + "/kept")));
    dialogs_.clear();
    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_EQ(bridge_->callsOf("execute-cleanup").size(), 1);
    EXPECT_EQ(dialogs_.size(), 2) << "the confirmation and the result";
    EXPECT_EQ(shownExclusionsNotice(page_.get()), nullptr);
}

// The list is read again at the run itself: damaged while the confirmation was
// open, the cleanup is still refused and the refusal journalled.
TEST_F(CleanupPageTest, AListDamagedDuringTheConfirmationStopsTheRun) {
    startPage(cleanupBridge(itemsOfRule("macos_user_cache", json{planItem(1)})));
    // The hook runs while a dialog is open and before it is answered. The name check limits the
    // damage to the confirmation, which means the check made before opening it has already passed.
    beforeAnswer_ = [](const QDialog& dialog) {
        if (dialog.objectName() == "cleanupConfirmation") damageExclusionList();
    };

    blockingWait(page_->showPreview(page_->session().selectedPlans()));
    EXPECT_TRUE(bridge_->callsOf("execute-cleanup").isEmpty());
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_EQ(dialogs_.at(0).name, "cleanupConfirmation");
    EXPECT_EQ(dialogs_.at(1).name, "cleanupError");
    const QString message = cleanup_failure::exclusionsLost(ExclusionService::pathsFilePath()).message();
    EXPECT_TRUE(dialogs_.at(1).texts.contains(message)) << dialogs_.at(1).texts.join('|').toStdString();
    const QString stopped = "cleanup:macos_user_cache|failed|" + message;
    // The journal entry may arrive after the run has returned, so it is waited for instead of
    // being checked once.
    EXPECT_TRUE(runEventLoopUntil([this, &stopped] { return journal().contains(stopped); }));
}

// The shell deletes a page it leaves; the scan's later answers must find nothing of it.
TEST_F(CleanupPageTest, LeavingThePageDuringItsScanStopsAskingForPlans) {
    // The page is put together by hand instead of through startPage, because the test has to act
    // in the middle of the scan. The delay of 100 ms per reply leaves time to destroy the page
    // while its first plan is still on the way.
    bridge_ = InMemoryBridge::answering([](const QStringList& arguments) {
        InMemoryReply reply = InMemoryReply::answer(planPage(arguments, json{planItem(1)}));
        reply.delay = std::chrono::milliseconds(100);
        return reply;
    });
    clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge_);
    page_ =
        std::make_unique<CleanupPage>(clients_->cleanup(), exclusions_, profiles_, false, false, presenter());
    page_->show();
    page_->start();
    ASSERT_TRUE(runEventLoopUntil([this] { return !bridge_->callsOf("cleanup-plan").isEmpty(); }));
    page_.reset();
    // Four default rules at 100 ms each would fit into this wait, so a scan that outlived its page
    // would show up as further plan calls.
    runEventLoopFor(std::chrono::milliseconds(400));
    EXPECT_EQ(bridge_->callsOf("cleanup-plan").size(), 1);
    EXPECT_TRUE(dialogs_.isEmpty());
}

// One broken plan must not cost the others: the scan goes on, keeps the plans that are sound and
// reports the failure in one message bar. The bridge refuses all other commands, so the Trash
// reading fails as well without stopping the scan.
TEST_F(CleanupPageTest, AFailedRuleIsLeftOutWithOneNotice) {
    startPage(InMemoryBridge::answering([](const QStringList& arguments) {
        if (arguments.value(0) != "cleanup-plan") return InMemoryReply::error("unavailable");
        const qint64 offset = option(arguments, "--offset", "0").toLongLong();
        if (option(arguments, "--rule") == "macos_xcode_cache") {
            return InMemoryReply::answer(planPage(arguments, json{planItem(1)}, 0, true));
        }
        return InMemoryReply::answer(offset == 0 ? planPage(arguments, json{planItem(2)})
                                                 : planPage(arguments, json{planItem(1)}, 5000));
    }));
    // The Xcode rule's second page repeats an id: its plan is left out.
    EXPECT_FALSE(page_->state().plans.contains("macos_xcode_cache"));
    EXPECT_TRUE(page_->state().plans.contains("macos_user_cache"));
    const MessageBar* notice = MessageBar::shownOver(page_.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->kind(), MessageBar::Kind::Failure);
    EXPECT_EQ(notice->text(), "Не удалось подготовить часть плана очистки. Повторите сканирование.");
    EXPECT_EQ(page_->state().trashBytes, 0) << "a failed reading counts as an empty Trash";
}

TEST_F(CleanupPageTest, AManualScanWhosePlanFailedEndsInTheNoticeWithoutAConfirmation) {
    // The temporary files changed between two pages: the second repeats an id of the first.
    startPage(InMemoryBridge::answering([](const QStringList& arguments) {
        if (arguments.value(0) != "cleanup-plan") return InMemoryReply::error("unavailable");
        // The other rules succeed with empty plans, so once the failed one is left out there is
        // nothing to confirm.
        if (option(arguments, "--rule") != "user_temp") {
            return InMemoryReply::answer(planPage(arguments, json::array()));
        }
        const bool first = option(arguments, "--offset", "0") == "0";
        return InMemoryReply::answer(first ? planPage(arguments, json{planItem(1)}, 0, true)
                                           : planPage(arguments, json{planItem(1)}, 5000));
    }));
    // Clears whatever the first scan left, so that the check below speaks for the manual scan
    // alone.
    dialogs_.clear();
    blockingWait(page_->scan(true));
    EXPECT_TRUE(dialogs_.isEmpty()) << "a confirmation would offer nothing";
    const MessageBar* notice = MessageBar::shownOver(page_.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Не удалось подготовить часть плана очистки. Повторите сканирование.");
}

// The confirmation and the result count in the reader's language, in the
// singular for one; Russian in the form for the count's last digits.
TEST(CleanupTexts, CountsAreWholeSentencesInTheReadersLanguage) {
    // The count 21 is the telling case: Russian goes by the last digit and takes the singular,
    // while English keeps the plural. Its size is 21 * 100 = 2100 bytes, which is shown as 2 KB.
    const struct {
        int count;
        const char* language;
        const char* summary;
        const char* trashSummary;
        const char* result;
    } cases[] = {
        {1, "Русский", "1 объект · 100 Б · 1 проверенная категория",
         "1 файл + Корзина · 100 Б · 1 проверенная категория", "1 объект (100 Б) перемещён в Корзину."},
        {2, "Русский", "2 объекта · 200 Б · 2 проверенные категории",
         "2 файла + Корзина · 200 Б · 2 проверенные категории", "2 объекта (200 Б) перемещено в Корзину."},
        {5, "Русский", "5 объектов · 500 Б · 5 проверенных категорий",
         "5 файлов + Корзина · 500 Б · 5 проверенных категорий", "5 объектов (500 Б) перемещено в Корзину."},
        {21, "Русский", "21 объект · 2 КБ · 21 проверенная категория",
         "21 файл + Корзина · 2 КБ · 21 проверенная категория", "21 объект (2 КБ) перемещён в Корзину."},
        {1, "English", "1 object · 100 B · 1 checked category", "1 file + Trash · 100 B · 1 checked category",
         "1 object (100 B) moved to the Trash."},
        {2, "English", "2 objects · 200 B · 2 checked categories",
         "2 files + Trash · 200 B · 2 checked categories", "2 objects (200 B) moved to the Trash."},
        {5, "English", "5 objects · 500 B · 5 checked categories",
         "5 files + Trash · 500 B · 5 checked categories", "5 objects (500 B) moved to the Trash."},
        {21, "English", "21 objects · 2 KB · 21 checked categories",
         "21 files + Trash · 2 KB · 21 checked categories", "21 objects (2 KB) moved to the Trash."},
    };
    for (const auto& [count, language, summary, trashSummary, result] : cases) {
        SCOPED_TRACE(std::to_string(count) + ' ' + language);
        QWidget root;
        // The scope is a child of root, which owns and deletes it. It sets the language for texts
        // shown in root, so each case has its own and the order of the cases does not matter.
        new AppLocaleScope(&root, QString::fromUtf8(language));
        CleanupConfirmation confirmation;
        // Default-made items are enough, because the summary takes their number from the list and
        // the size from the separate bytes field.
        confirmation.items = QList<CleanupPlanItemResult>(count);
        confirmation.bytes = count * 100;
        confirmation.categoryCount = count;
        EXPECT_EQ(cleanup_texts::confirmationSummary(confirmation).shownIn(&root),
                  QString::fromUtf8(summary));
        // The flag changes the wording from objects to files plus the Trash, but adds nothing to
        // the size or the category count; both are shown as the caller set them.
        confirmation.trash = true;
        EXPECT_EQ(cleanup_texts::confirmationSummary(confirmation).shownIn(&root),
                  QString::fromUtf8(trashSummary));
        CleanupExecutionResult done;
        done.moved = count;
        done.movedBytes = count * 100;
        EXPECT_EQ(cleanup_texts::resultMainLine(done, false, false).shownIn(&root),
                  QString::fromUtf8(result));
    }
}

}  // namespace
