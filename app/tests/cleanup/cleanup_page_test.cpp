#include "ui/pages/cleanup/cleanup_page.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <memory>

#include "bridge/bridge_clients.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "platform/app_storage.h"
#include "qt_printers.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_plan_items.h"

namespace {

// Answers the monitor with TRASH bytes in the Trash, plans through PLAN (a
// Python expression of the rule and the offset; empty pages by default), and
// executes and empties whatever it is asked to.
QString cleanupBridge(const QString& plan = QStringLiteral("[]"), qint64 trash = 0) {
    return QStringLiteral(R"(
rule = option("--rule")
offset = int(option("--offset", "0"))
if args[0] == "system-monitor":
    emit({"protocol_version": 1, "status": "ok", "source": "core", "snapshot": {"trash_bytes": %2}})
elif args[0] == "cleanup-plan":
    items, has_more = %1, False
    if isinstance(items, tuple): items, has_more = items
    emit(plan_page(items, offset=offset, has_more=has_more))
elif args[0] == "execute-cleanup":
    bitmap = bytes.fromhex(option("--selection-bitmap"))
    moved = sum(bin(byte).count("1") for byte in bitmap)
    emit(execution(moved=moved))
elif args[0] == "empty-trash":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "removed_bytes": %2,
          "removed_size": "4 КБ", "remaining_bytes": 0, "snapshot": {}})
else:
    fail("not_implemented"))")
        .arg(plan)
        .arg(trash);
}

// Every dialog the page shows, answered at once; its texts are kept.
struct ShownDialog {
    QString name;
    QStringList texts;
    bool confirmEnabled = false;
};

class CleanupPageTest : public BridgeClientTest {
  protected:
    void startPage(const QString& bridgeBody, bool deletePermanently = false, bool emptyTrash = false) {
        bridge_ = std::make_unique<FakeBridge>(bridgeBody);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, candidatesOf({bridge_->path()}));
        page_ = std::make_unique<CleanupPage>(*clients_, exclusions_, profiles_, deletePermanently,
                                              emptyTrash, presenter());
        page_->resize(1200, 800);
        page_->show();
        page_->start();
        waitUntilIdle();
    }

    ~CleanupPageTest() override {
        page_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    DialogPresenter presenter() {
        return [this](QDialog* dialog) -> QCoro::Task<int> {
            ShownDialog shown{dialog->objectName(), {}, false};
            for (const AppText* text : dialog->findChildren<AppText*>())
                shown.texts.append(text->displayedText());
            if (const auto* confirm = dialog->findChild<QWidget*>(QStringLiteral("confirmButton"))) {
                shown.confirmEnabled = confirm->isEnabled();
            }
            dialogs_.append(shown);
            delete dialog;
            co_return confirmAnswer_;
        };
    }

    void waitUntilIdle() {
        ASSERT_TRUE(runEventLoopUntil([this] {
            return page_->state().scanned && !page_->state().busy && page_->state().scanningRules.isEmpty();
        }));
    }

    // The command words and rules of the calls since the scan, "execute-cleanup 10000".
    QStringList callsAfter(qsizetype first) const {
        QStringList calls;
        const QList<QStringList> all = bridge_->calls();
        for (qsizetype index = first; index < all.size(); ++index) {
            const QStringList& call = all.at(index);
            const qsizetype offset = call.indexOf("--offset");
            calls.append(call.first() + (offset >= 0 ? ' ' + call.at(offset + 1) : QString()));
        }
        return calls;
    }

    QStringList tickedCategories() const {
        QStringList ticked;
        for (const auto& [label, tick] : page_->state().categories) {
            if (tick) ticked.append(label);
        }
        return ticked;
    }

    std::unique_ptr<FakeBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    MaintenanceProfileStore profiles_;
    std::unique_ptr<CleanupPage> page_;
    QList<ShownDialog> dialogs_;
    int confirmAnswer_ = QDialog::Accepted;
};

TEST_F(CleanupPageTest, WithoutStoredProfileTheDefaultsAreScannedInCategoryOrder) {
    startPage(
        cleanupBridge(QStringLiteral("[plan_item(1, 300)] if rule == 'macos_user_logs' else []"), 2048));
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
    EXPECT_EQ(page_->planSource(), "core");
    EXPECT_EQ(page_->selectedItems().size(), 1);
    EXPECT_EQ(page_->state().trashBytes, 2048);
    // The Trash is not ticked by default here, so only the item counts.
    EXPECT_EQ(page_->selectedTotalBytes(), 300);
    // The empty temporary-files plan is not offered, so nothing is deleted outright.
    EXPECT_EQ(page_->selectionActionLabel(), "В Корзину");
}

TEST_F(CleanupPageTest, ChoosingTheSafeProfileTicksItsCategoriesSavesItAndScansAgain) {
    startPage(cleanupBridge(), false, true);
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->selectProfile(page_->offeredProfiles().first()));
    waitUntilIdle();
    EXPECT_EQ(tickedCategories(), QStringList({"Журналы приложений", "Временные файлы macOS", "Системный кэш",
                                               "Системные журналы"}));
    EXPECT_FALSE(page_->state().trashSelected);
    EXPECT_EQ(blockingWait(profiles_.load()).selectedProfileId, QString("safe"));
    QStringList rules;
    for (const QStringList& call : bridge_->calls().mid(before)) {
        if (call.first() == "cleanup-plan") rules.append(call.at(2));
    }
    EXPECT_EQ(rules,
              QStringList({"macos_user_logs", "user_temp", "macos_system_cache", "macos_system_logs"}));
}

TEST_F(CleanupPageTest, PagesWithTicksRunFromTheLastAndUntouchedPagesAreNeverFetched) {
    // 15,000 items of one rule: pages at 0, 5000 and 10000.
    startPage(
        cleanupBridge(QStringLiteral("([plan_item(n + 1, 20000 - n) for n in range(offset, min(offset + "
                                     "5000, 15000))], offset + 5000 < 15000)"
                                     " if rule == 'macos_user_cache' else []")));
    ASSERT_EQ(page_->state().planPages.value("macos_user_cache").size(), 3);
    page_->toggleAllItems(false);
    const QString firstPageItem = QString("%1").arg(1, 64, 16, QChar('0'));
    const QString lastPageItem = QString("%1").arg(12000, 64, 16, QChar('0'));
    page_->toggleItem(firstPageItem, true, false);
    page_->toggleItem(lastPageItem, true, false);
    ASSERT_EQ(page_->selectedItems().size(), 2);

    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->selectedPlans()));
    EXPECT_EQ(callsAfter(before), QStringList({"cleanup-plan 10000", "execute-cleanup 10000",
                                               "cleanup-plan 0", "execute-cleanup 0"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_EQ(dialogs_.at(0).name, "cleanupConfirmation");
    EXPECT_TRUE(dialogs_.at(0).texts.contains("2 объектов · 27 КБ · 1 проверенных категорий"))
        << dialogs_.at(0).texts.join('|').toStdString();
    EXPECT_EQ(dialogs_.at(1).name, "cleanupResult");
    EXPECT_TRUE(dialogs_.at(1).texts.contains("Очистка завершена"));
    EXPECT_TRUE(dialogs_.at(1).texts.contains("2 объектов (200 Б) перемещено в Корзину."));
    // After the run the page waits for a new scan.
    EXPECT_FALSE(page_->state().scanned);
    EXPECT_TRUE(page_->state().plans.isEmpty());
}

// The first plan fetch (the scan) shows items 1 and 2; every later one answers FRESH.
QString changingPlanBridge(const QString& fresh) {
    return cleanupBridge(
        QStringLiteral(R"((lambda count: [plan_item(1, 500), plan_item(2, 400)] if count == 1 else %1)(
    (open(LOG + ".n", "a").write("x"), len(open(LOG + ".n").read()))[1]) if rule == 'macos_user_logs' else [])")
            .arg(fresh));
}

TEST_F(CleanupPageTest, AFreshPageThatLostATickedItemCountsItAsSkipped) {
    startPage(changingPlanBridge(QStringLiteral("[plan_item(1, 500)]")));
    blockingWait(page_->showPreview(page_->selectedPlans()));
    ASSERT_EQ(dialogs_.size(), 2);
    const QStringList& result = dialogs_.at(1).texts;
    EXPECT_TRUE(result.contains("Очистка завершена частично"));
    EXPECT_TRUE(result.contains("1 объектов (100 Б) перемещено в Корзину."));
    EXPECT_TRUE(
        result.contains("Пропущено: 1. Ошибок: 0. Занятые или изменившиеся файлы оставлены без изменений."));
    EXPECT_TRUE(
        result.contains("Для фактического освобождения места очистите системную Корзину. До этого файлы "
                        "можно восстановить."));
}

TEST_F(CleanupPageTest, AFreshPageWithAnUnseenItemStopsTheRunAndDropsThePlans) {
    startPage(
        changingPlanBridge(QStringLiteral("[plan_item(1, 500), plan_item(2, 400), plan_item(3, 300)]")));
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->selectedPlans()));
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

TEST_F(CleanupPageTest, OnlyTheTrashTickedEmptiesItAndExecutesNothing) {
    startPage(cleanupBridge(QStringLiteral("[]"), 4096), false, true);
    ASSERT_TRUE(page_->hasSelectedTrash());
    EXPECT_EQ(page_->selectedTotalBytes(), 4096);
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->selectedPlans()));
    EXPECT_EQ(callsAfter(before), QStringList({"empty-trash"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_TRUE(dialogs_.at(0).confirmEnabled);
    EXPECT_TRUE(dialogs_.at(0).texts.contains("0 файлов + Корзина · 4 КБ · 1 проверенных категорий"));
    const QStringList& result = dialogs_.at(1).texts;
    EXPECT_TRUE(result.contains("0 объектов (0 Б) перемещено в Корзину."));
    EXPECT_TRUE(result.contains("Системная Корзина очищена: 4 КБ."));
    EXPECT_EQ(page_->state().trashBytes, 0);
}

TEST_F(CleanupPageTest, DeclinedConfirmationChangesNothing) {
    confirmAnswer_ = QDialog::Rejected;
    startPage(cleanupBridge(QStringLiteral("[plan_item(1)] if rule == 'macos_user_cache' else []")), true);
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->selectedPlans()));
    EXPECT_TRUE(callsAfter(before).isEmpty());
    EXPECT_TRUE(page_->state().scanned);
    EXPECT_EQ(page_->selectedItems().size(), 1);
    ASSERT_EQ(dialogs_.size(), 1);
    EXPECT_TRUE(
        dialogs_.at(0).texts.contains("Выбранные файлы будут удалены без возможности восстановления."));
}

TEST_F(CleanupPageTest, ShiftRangesFollowTheTableOrder) {
    startPage(cleanupBridge(
        QStringLiteral("[plan_item(n, n * 100) for n in range(1, 6)] if rule == 'macos_user_cache' else "
                       "([plan_item(9)] if rule == 'macos_user_logs' else [])")));
    // Largest first: items 5, 4, 3, 2, 1.
    QStringList keys;
    for (const CleanupPlanItemResult& item : page_->availableItems()) keys.append(maintenanceItemKey(item));
    ASSERT_EQ(keys.size(), 6);
    page_->toggleAllItems(false);
    page_->toggleItem(keys.at(1), true, false);
    page_->toggleItem(keys.at(3), true, true);
    EXPECT_EQ(page_->selectedItems().size(), 3);
    EXPECT_EQ(page_->selectedItems().first().id, keys.at(1));

    const auto* list = page_->findChild<CleanupItemList*>("cleanupItems");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisibleTo(page_.get()));
    EXPECT_EQ(list->items().size(), 6);
}

TEST_F(CleanupPageTest, TickingACategoryFetchesOnlyItsPlan) {
    startPage(cleanupBridge(QStringLiteral("[plan_item(7, 700)] if rule == 'macos_system_logs' else []")));
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->setCategory("Системные журналы", true));
    waitUntilIdle();
    EXPECT_EQ(callsAfter(before), QStringList({"cleanup-plan 0"}));
    EXPECT_EQ(bridge_->calls().last().at(2), "macos_system_logs");
    EXPECT_EQ(page_->selectedItems().size(), 1);
    // Unticking keeps the plan but takes its items out of the table.
    blockingWait(page_->setCategory("Системные журналы", false));
    EXPECT_TRUE(page_->state().plans.contains("macos_system_logs"));
    EXPECT_TRUE(page_->availableItems().isEmpty());
}

TEST_F(CleanupPageTest, ExcludingAnItemSavesItAndScansWithoutIt) {
    startPage(
        cleanupBridge(QStringLiteral("[plan_item(1), plan_item(2)] if rule == 'macos_user_cache' else []")));
    const QString excluded = home_.path() + "/cache/item-1";
    QCoro::Task<> excluding = page_->excludePath(excluded);
    // The notice stands for four seconds, a slow rescan may take longer.
    QPointer<MessageBar> notice;
    ASSERT_TRUE(runEventLoopUntil([&] { return (notice = MessageBar::shownOver(page_.get())) != nullptr; }));
    EXPECT_EQ(notice->text(), "Путь добавлен в исключения очистки.");
    EXPECT_EQ(notice->kind(), MessageBar::Kind::Plain);
    blockingWait(std::move(excluding));
    waitUntilIdle();
    EXPECT_EQ(blockingWait(exclusions_.load()), QStringList({excluded}));
    ASSERT_EQ(page_->availableItems().size(), 1);
    EXPECT_EQ(page_->availableItems().first().id, QString("%1").arg(2, 64, 16, QChar('0')));
}

TEST_F(CleanupPageTest, AFailedRuleIsLeftOutWithOneNotice) {
    startPage(QStringLiteral(R"(
if args[0] == "cleanup-plan" and option("--rule") == "macos_xcode_cache":
    emit(plan_page([plan_item(1)], has_more=True))
elif args[0] == "cleanup-plan":
    emit(plan_page([plan_item(2)]) if option("--offset") == "0" else plan_page([plan_item(1)], offset=5000))
else: fail())"));
    // The Xcode rule's second page repeats an id: its plan is left out.
    EXPECT_FALSE(page_->state().plans.contains("macos_xcode_cache"));
    EXPECT_TRUE(page_->state().plans.contains("macos_user_cache"));
    const MessageBar* notice = MessageBar::shownOver(page_.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->kind(), MessageBar::Kind::Failure);
    EXPECT_EQ(notice->text(), "Не удалось подготовить часть плана очистки. Повторите сканирование.");
    EXPECT_EQ(page_->state().trashBytes, 0) << "a failed reading counts as an empty Trash";
}

}  // namespace
