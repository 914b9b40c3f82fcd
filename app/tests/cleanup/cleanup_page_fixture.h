#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <memory>
#include <utility>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "platform/platform_profile.h"
#include "shell/bridge_clients.h"
#include "ui/components/app_text.h"
#include "ui/pages/cleanup/cleanup_page.h"

// The items of RULE's plan page from OFFSET, and whether more pages follow.
using CleanupPlanPages = std::function<std::pair<nlohmann::json, bool>(const QString& rule, qint64 offset)>;

// Every plan empty.
inline std::pair<nlohmann::json, bool> noCleanupItems(const QString&, qint64) {
    return {nlohmann::json::array(), false};
}

// The plan of RULE alone holds ITEMS, on one page.
inline CleanupPlanPages itemsOfRule(const QString& rule, nlohmann::json items) {
    return [rule, items](const QString& asked, qint64) {
        return std::pair{asked == rule ? items : nlohmann::json::array(), false};
    };
}

// Answers the monitor with TRASH bytes in the Trash, plans through PLAN (empty
// pages by default), and executes and empties whatever it is asked to.
inline std::shared_ptr<InMemoryBridge> cleanupBridge(CleanupPlanPages plan = noCleanupItems,
                                                     qint64 trash = 0) {
    using namespace bridge_answers;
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
                                          {"removed_size", "4.0 КБ"},
                                          {"remaining_bytes", 0},
                                          {"snapshot", nlohmann::json::object()}});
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

// A cleanup page over an in-memory bridge in a temporary HOME.
class CleanupPageFixture : public BridgeClientTest {
  protected:
    void startPage(std::shared_ptr<InMemoryBridge> bridge, bool deletePermanently = false,
                   bool emptyTrash = false) {
        bridge_ = std::move(bridge);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge_);
        page_ = std::make_unique<CleanupPage>(clients_->cleanup(), exclusions_, profiles_, deletePermanently,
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
            if (beforeAnswer_) beforeAnswer_(*dialog);
            delete dialog;
            co_return confirmAnswer_;
        };
    }

    void waitUntilIdle() {
        ASSERT_TRUE(runEventLoopUntil([this] {
            return page_->state().scanned && !page_->state().busy && page_->state().scanningRules.isEmpty();
        }));
    }

    // The command words and offsets of the calls from FIRST on, "execute-cleanup 10000".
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

    // The labels of the ticked categories, in category order.
    QStringList tickedCategories() const {
        QStringList ticked;
        for (const auto& [rule, tick] : page_->state().categories) {
            if (tick) ticked.append(PlatformProfile::cleanupRuleLabel(rule));
        }
        return ticked;
    }

    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    MaintenanceProfileStore profiles_;
    std::unique_ptr<CleanupPage> page_;
    QList<ShownDialog> dialogs_;
    int confirmAnswer_ = QDialog::Accepted;
    // What happens while a dialog is open, before it is answered.
    std::function<void(const QDialog&)> beforeAnswer_;
};
