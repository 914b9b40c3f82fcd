/*
 * Puts a browser data page on top of an in-memory bridge whose answers come from a script that
 * tests can change while the page runs. The page's commands reach one handler, which reads the
 * script anew for each call and also writes to it: executing a cleanup or closing browsers changes
 * what later scans and busy checks are told. A test fills the script, calls startPage, which waits
 * for the first scan, then runs page actions to their end and inspects the recorded calls or the
 * message shown.
 */
#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <memory>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/browsers/browser_background_scanner.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "scripted_prompts.h"
#include "shell/bridge_clients.h"
#include "ui/components/message_bar.h"
#include "ui/pages/browsers/browser_page.h"

// What the in-memory bridge of the browser page answers; tests change it as
// they go.
struct BrowserBridgeScript {
    // Item arrays of each rule's plan pages (5000 items a page) at the scan,
    // and when a page is planned again for the cleanup (the scanned ones when
    // absent).
    QMap<QString, QList<nlohmann::json>> scanned;
    // Looked up for each rule: a rule missing here keeps its scanned pages even while others are
    // replaced.
    QMap<QString, QList<nlohmann::json>> fresh;
    bool replanning = false;
    // What a scan finds once something was executed (the scanned or fresh pages when absent).
    QMap<QString, QList<nlohmann::json>> afterCleanup;
    // Set by execute-cleanup and not reset by the handler. The per-site execution leaves it alone.
    bool executed = false;
    // The running browsers until they were closed.
    nlohmann::json running = nlohmann::json::array();
    // While set, browser-busy reports nothing running. close-browsers sets it and restart-browsers
    // clears it, so the running list itself never has to change.
    bool closed = false;
    nlohmann::json inventory = nlohmann::json::array();
    // Items of the per-site plan; they have no effect on the per-site execution, which reports one
    // item moved in any case.
    nlohmann::json sitePlanItems = nlohmann::json::array();
    // When set, the code the per-site execution is refused with.
    std::string siteRefusal;
};

// Item NUMBER of Chrome's cache folder.
inline nlohmann::json chromeItem(int number) {
    return bridge_answers::planItem(
        number, 100, QStringLiteral("/home/u/Library/Caches/Google/Chrome/Default/f%1").arg(number));
}

// Without LASTUSED the key is left out altogether rather than sent as null.
inline nlohmann::json siteRow(const std::string& domain, qint64 size, std::optional<qint64> lastUsed) {
    nlohmann::json row{{"browser", "Google Chrome"},
                       {"profile", "Default"},
                       {"domain", domain},
                       {"data_type", "IndexedDB"},
                       {"size_bytes", size}};
    if (lastUsed) row["last_used_at_ms"] = *lastUsed;
    return row;
}

// The handler shares ownership of the script, so a change made after the bridge was built shows in
// the next answer.
inline std::shared_ptr<InMemoryBridge> browserPageBridge(std::shared_ptr<BrowserBridgeScript> script) {
    using namespace bridge_answers;
    return InMemoryBridge::answering([script](const QStringList& arguments) {
        const QString command = arguments.value(0);
        const auto ok = [](nlohmann::json answer) {
            answer["protocol_version"] = 1;
            return InMemoryReply::answer(answer);
        };
        if (command == "cleanup-plan") {
            const QString rule = option(arguments, "--rule");
            const qint64 offset = option(arguments, "--offset", "0").toLongLong();
            // Pages found after a cleanup go before the fresh ones, and those before the scanned
            // ones.
            const auto& table = script->executed && script->afterCleanup.contains(rule) ? script->afterCleanup
                                : script->replanning && script->fresh.contains(rule)    ? script->fresh
                                                                                        : script->scanned;
            const QList<nlohmann::json> pages = table.value(rule);
            // With two pages, offset 0 gives index 0 and announces more, while offset 5000 gives
            // index 1 and ends the list. A rule without pages gets one empty, final page.
            const qsizetype index = offset / 5000;
            return InMemoryReply::answer(planPage(arguments, pages.value(index, nlohmann::json::array()),
                                                  offset, index + 1 < pages.size()));
        }
        if (command == "execute-cleanup") {
            script->executed = true;
            return InMemoryReply::answer(execution(arguments, selectedCount(arguments)));
        }
        if (command == "browser-busy") {
            return ok(
                {{"status", "ok"}, {"items", script->closed ? nlohmann::json::array() : script->running}});
        }
        if (command == "close-browsers") {
            script->closed = true;
            return ok({{"status", "completed"}, {"items", nlohmann::json::array()}});
        }
        if (command == "restart-browsers") {
            script->closed = false;
            return ok({{"status", "completed"}, {"failed", nlohmann::json::array()}});
        }
        if (command == "browser-domain-inventory") {
            return ok(
                {{"status", "ok"}, {"source", "core"}, {"truncated", false}, {"items", script->inventory}});
        }
        if (command == "browser-domain-cleanup-plan") {
            return ok({{"status", "ok"}, {"digest_sha256", kPlanDigest}, {"items", script->sitePlanItems}});
        }
        if (command == "execute-browser-domain-cleanup") {
            // The code is read at each call, so a test can have one execution refused and the next
            // accepted.
            if (!script->siteRefusal.empty()) return InMemoryReply::error(script->siteRefusal);
            return ok({{"status", "completed"},
                       {"rule_id", "browser_domain"},
                       {"digest_sha256", kPlanDigest},
                       {"planned", 1},
                       {"moved", 1},
                       {"skipped", 0},
                       {"failed", 0},
                       {"moved_bytes", 100},
                       {"moved_size", "100 Б"},
                       {"items", nlohmann::json::array()}});
        }
        return InMemoryReply::error("unsupported_command");
    });
}

// A browser data page over the in-memory bridge in a temporary HOME.
class BrowserPageFixture : public BridgeClientTest {
  protected:
    // The scripted pages must be filled in before this call, because the first scan runs within
    // it. Each object is built from those before it: the bridge, the clients, the scanner, then
    // the page.
    void startPage(bool deletePermanently = false, int width = 1200) {
        bridge_ = browserPageBridge(script_);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge_);
        scanner_ =
            std::make_unique<BrowserBackgroundScanner>(clients_->plans, clients_->browsers, exclusions_);
        page_ = std::make_unique<BrowserPage>(clients_->plans, clients_->browsers, *scanner_, exclusions_,
                                              deletePermanently, prompts_);
        page_->resize(width, 800);
        page_->show();
        page_->start();
        waitUntilIdle();
        // Switched on only after the first scan is over; set earlier, it would make that scan read
        // the fresh pages.
        script_->replanning = true;
    }

    void waitUntilIdle() {
        ASSERT_TRUE(runEventLoopUntil([this] { return !page_->state().busy; }));
    }

    // Runs the page's coroutine ACTION to its end.
    void finish(QCoro::Task<> action) { blockingWait(std::move(action)); }

    // The command words of the calls from FIRST on, "cleanup-plan browser_cache 5000".
    QStringList callsAfter(qsizetype first) const {
        // FIRST is usually the number of calls recorded before an action, so the result holds just
        // what the action sent. Only cleanup-plan is shown with its rule and offset; other
        // commands appear as the bare word.
        QStringList calls;
        const QList<QStringList> all = bridge_->calls();
        for (qsizetype index = first; index < all.size(); ++index) {
            const QStringList& call = all.at(index);
            QString shown = call.first();
            if (call.first() == "cleanup-plan") {
                shown += ' ' + bridge_answers::option(call, "--rule") + ' ' +
                         bridge_answers::option(call, "--offset");
            }
            calls.append(shown);
        }
        return calls;
    }

    // An empty string means that no message bar is shown over the page.
    QString shownMessage() const {
        const MessageBar* message = MessageBar::shownOver(page_.get());
        return message != nullptr ? message->text() : QString();
    }

    // Created together with the fixture, so tests can fill it before startPage. The page is
    // declared last and so destroyed first, ahead of the prompts, scanner and clients it was built
    // from.
    std::shared_ptr<BrowserBridgeScript> script_ = std::make_shared<BrowserBridgeScript>();
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    std::unique_ptr<BrowserBackgroundScanner> scanner_;
    ScriptedPrompts prompts_;
    std::unique_ptr<BrowserPage> page_;
};
