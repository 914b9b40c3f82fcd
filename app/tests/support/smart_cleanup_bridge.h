/*
 * Records each command line and picks the reply by its first argument. The log is shared between
 * the answering function and the counting helper, so a reply can depend on earlier calls: a plan
 * page asked for again may hold other items, and the busy list empties once the browsers were
 * closed. Plan pages are found from offset and limit, turned into items and wrapped with a flag
 * for further pages. The configuration is copied into the answering function, so the caller's JSON
 * need not outlive this call.
 */
#pragma once

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

#include "bridge_answers.h"
#include "in_memory_bridge.h"

// A core bridge for smart cleanup, answered in memory and driven by a JSON
// configuration:
//   "plans": rule id -> list of pages, each a list of [item number, size, path or null];
//   "fresh": rule id -> page index (as text) -> the items that page holds when it is
//            asked for again;
//   "trash_bytes": what the monitor reading reports; "busy": the running browsers
//   (an empty list once close-browsers ran); "fail": commands that answer an error.
// Pages other than the last say that more follow; items are those of planItem.
inline std::shared_ptr<InMemoryBridge> smartCleanupBridge(const nlohmann::json& config) {
    using namespace bridge_answers;
    // callsOf and the answering function each copy what they capture, so the log sits behind a
    // shared pointer; with a plain list the counts would be taken from a separate copy.
    auto calls = std::make_shared<QList<QStringList>>();
    // A null RULE or OFFSET means no filter on that option. The test is isNull, not isEmpty, so an
    // empty but non-null string is still compared with the option's value.
    auto callsOf = [calls](const QString& word, const QString& rule = {}, const QString& offset = {}) {
        int count = 0;
        for (const QStringList& call : *calls) {
            if (call.value(0) != word) continue;
            if (!rule.isNull() && option(call, "--rule") != rule) continue;
            if (!offset.isNull() && option(call, "--offset") != offset) continue;
            ++count;
        }
        return count;
    };
    auto itemsOf = [](const json& listed) {
        json items = json::array();
        for (const json& entry : listed) {
            const std::optional<QString> path =
                entry.at(2).is_null() ? std::nullopt
                                      : std::optional(QString::fromStdString(entry.at(2).get<std::string>()));
            items.push_back(planItem(entry.at(0).get<int>(), entry.at(1).get<qint64>(), path));
        }
        return items;
    };
    return InMemoryBridge::answering([=](const QStringList& arguments) {
        // Recorded before the reply is chosen, so callsOf already counts the current call; the
        // checks below rely on that.
        calls->append(arguments);
        const std::string command = text(arguments.value(0));
        if (config.value("fail", json::array()).contains(command)) return InMemoryReply::error("scan_failed");
        if (command == "cleanup-plan") {
            const QString rule = option(arguments, "--rule");
            const qint64 offset = option(arguments, "--offset").toLongLong();
            // Offset 100 with limit 50 gives page 2, counted from zero. The limit must be a
            // nonzero number because it divides here.
            const qint64 index = offset / option(arguments, "--limit").toLongLong();
            // A rule without a plan gets one empty page rather than an error. An index past the
            // last page makes at() throw.
            const json pages = config.at("plans").value(text(rule), json::array({json::array()}));
            json listed = pages.at(index);
            const json fresh = config.value("fresh", json::object()).value(text(rule), json::object());
            const std::string page = std::to_string(index);
            // The first request for a page counts as 1 and gets the planned items; from the second
            // request with the same rule and offset on, the fresh items replace them if
            // configured.
            if (callsOf("cleanup-plan", rule, option(arguments, "--offset")) > 1 && fresh.contains(page)) {
                listed = fresh.at(page);
            }
            // With two pages, index 0 gives 1 < 2, so more follow; index 1 gives 2 < 2, so it is
            // the last.
            const bool hasMore = index + 1 < qint64(pages.size());
            return InMemoryReply::answer(planPage(arguments, itemsOf(listed), offset, hasMore));
        }
        if (command == "execute-cleanup") {
            return InMemoryReply::answer(execution(arguments, selectedCount(arguments)));
        }
        if (command == "system-monitor") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "ok"},
                                          {"source", "core"},
                                          {"snapshot", {{"trash_bytes", config.value("trash_bytes", 0)}}}});
        }
        if (command == "browser-busy") {
            const json busy =
                callsOf("close-browsers") > 0 ? json::array() : config.value("busy", json::array());
            return InMemoryReply::answer(
                {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", busy}});
        }
        if (command == "close-browsers") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "completed"},
                                          {"source", "core"},
                                          {"items", json::array()}});
        }
        if (command == "restart-browsers") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "completed"},
                                          {"source", "core"},
                                          {"failed", json::array()}});
        }
        if (command == "empty-trash") {
            // The zero bytes hold for this reply only: a later system-monitor call still reports
            // the configured trash_bytes.
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "completed"},
                                          {"source", "core"},
                                          {"removed_bytes", 4096},
                                          {"removed_size", "4.0 КБ"},
                                          {"remaining_bytes", 0},
                                          {"snapshot", {{"trash_bytes", 0}}}});
        }
        return InMemoryReply::error("unsupported_command");
    });
}
