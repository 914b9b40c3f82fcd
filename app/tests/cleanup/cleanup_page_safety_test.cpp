#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>

#include "bridge/bridge_clients.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "platform/app_storage.h"
#include "qt_printers.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_page.h"
#include "ui/pages/cleanup/cleanup_plan_items.h"

namespace {

using nlohmann::json;
using namespace bridge_answers;

// The items of RULE's plan page from OFFSET, and whether more pages follow.
using PlanPages = std::function<std::pair<json, bool>(const QString& rule, qint64 offset)>;

// Every plan empty.
std::pair<json, bool> noItems(const QString&, qint64) { return {json::array(), false}; }

// Answers the monitor with TRASH bytes in the Trash, plans through PLAN (empty
// pages by default), and executes and empties whatever it is asked to.
std::shared_ptr<InMemoryBridge> cleanupBridge(PlanPages plan = noItems, qint64 trash = 0) {
    return InMemoryBridge::answering([plan, trash](const QStringList& arguments) {
        const QString command = arguments.value(0);
        const qint64 offset = option(arguments, "--offset", "0").toLongLong();
        if (command == "system-monitor") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "ok"},
                                          {"source", "core"},
                                          {"snapshot", {{"trash_bytes", trash}}}});
        }
        if (command == "cleanup-plan") {
            const auto [items, hasMore] = plan(option(arguments, "--rule"), offset);
            return InMemoryReply::answer(planPage(arguments, items, offset, hasMore));
        }
        if (command == "execute-cleanup") {
            return InMemoryReply::answer(execution(arguments, selectedCount(arguments)));
        }
        if (command == "empty-trash") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "completed"},
                                          {"source", "core"},
                                          {"removed_bytes", trash},
                                          {"removed_size", "4 КБ"},
                                          {"remaining_bytes", 0},
                                          {"snapshot", json::object()}});
        }
        return InMemoryReply::error("not_implemented");
    });
}

// Every dialog the page shows, answered at once; its texts are kept.
struct ShownDialog {
    QString name;
    QStringList texts;
    bool confirmEnabled = false;
};

class CleanupPageSafetyTest : public BridgeClientTest {
  protected:
    void startPage(std::shared_ptr<InMemoryBridge> bridge, bool deletePermanently = false,
                   bool emptyTrash = false) {
        bridge_ = std::move(bridge);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge_);
        page_ = std::make_unique<CleanupPage>(*clients_, exclusions_, profiles_, deletePermanently,
                                              emptyTrash, presenter());
        page_->resize(1200, 800);
        page_->show();
        page_->start();
        waitUntilIdle();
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

    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    MaintenanceProfileStore profiles_;
    std::unique_ptr<CleanupPage> page_;
    QList<ShownDialog> dialogs_;
    int confirmAnswer_ = QDialog::Accepted;
};

// user_temp, macos_system_cache and macos_system_logs hold system temporary data
// that the Trash cannot take back safely: they are always deleted outright.
TEST_F(CleanupPageSafetyTest, PermanentRulesAreDeletedOutrightThoughTheTrashWasChosen) {
    startPage(cleanupBridge([](const QString& rule, qint64) {
        if (rule == "user_temp") return std::pair{json{planItem(1, 500)}, false};
        if (rule == "macos_user_cache") return std::pair{json{planItem(2, 400)}, false};
        return std::pair{json::array(), false};
    }));
    ASSERT_EQ(page_->selectedItems().size(), 2);
    EXPECT_EQ(page_->selectionActionLabel(), "Очистить выбранное");
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->selectedPlans()));

    QStringList destinations;
    for (const QStringList& call : bridge_->calls().mid(before)) {
        if (call.first() == "execute-cleanup") {
            destinations.append(option(call, "--rule") + ' ' + option(call, "--destination"));
        }
    }
    destinations.sort();
    EXPECT_EQ(destinations, QStringList({"macos_user_cache trash", "user_temp permanent"}));
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_TRUE(dialogs_.at(0).texts.contains(
        "Системные временные данные из утверждённого списка будут удалены без возможности "
        "восстановления. Остальные выбранные пользовательские данные останутся восстановимыми в "
        "Корзине."))
        << dialogs_.at(0).texts.join('|').toStdString();
}

TEST_F(CleanupPageSafetyTest, ATruncatedPlanShowsItsCountOnlyAndIsNeverListedTickedOrExecuted) {
    startPage(InMemoryBridge::answering([](const QStringList& arguments) {
        if (arguments.value(0) == "cleanup-plan") {
            json page = planPage(arguments, option(arguments, "--rule") == "macos_user_cache"
                                                ? json{planItem(1, 300), planItem(2, 200)}
                                                : json::array());
            page["truncated"] = option(arguments, "--rule") == "macos_user_cache";
            return InMemoryReply::answer(page);
        }
        if (arguments.value(0) == "execute-cleanup") return InMemoryReply::answer(execution(arguments, 1));
        return InMemoryReply::error("not_implemented");
    }));
    ASSERT_TRUE(page_->state().plans.contains("macos_user_cache"));
    // The row on show; rows replaced by a render wait for their deletion.
    QStringList rowTexts;
    for (const QWidget* row : page_->findChildren<QWidget*>("categoryRow:macos_user_cache")) {
        if (!row->isVisibleTo(page_.get())) continue;
        for (const AppText* text : row->findChildren<AppText*>()) rowTexts.append(text->displayedText());
    }
    EXPECT_TRUE(rowTexts.join('|').contains("2 объектов")) << rowTexts.join('|').toStdString();

    EXPECT_TRUE(page_->availableItems().isEmpty());
    EXPECT_TRUE(page_->selectedItems().isEmpty());
    page_->toggleAllItems(true);
    EXPECT_TRUE(page_->selectedItems().isEmpty());
    const auto* list = page_->findChild<CleanupItemList*>("cleanupItems");
    EXPECT_TRUE(list == nullptr || list->items().isEmpty());

    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->showPreview(page_->selectedPlans()));
    EXPECT_TRUE(bridge_->callsOf("execute-cleanup").isEmpty());
    EXPECT_TRUE(callsAfter(before).isEmpty());
}

}  // namespace
