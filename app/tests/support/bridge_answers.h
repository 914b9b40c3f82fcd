#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <bit>
#include <nlohmann/json.hpp>
#include <optional>

// Answers of the core bridge for in-memory bridges, shaped as the bridge
// shapes them (the same helpers the script bridges of fake_bridge.h have).
namespace bridge_answers {

using nlohmann::json;

// The value after NAME in ARGUMENTS; FALLBACK when it is absent.
inline QString option(const QStringList& arguments, const QString& name, const QString& fallback = {}) {
    const qsizetype index = arguments.indexOf(name);
    return index >= 0 && index + 1 < arguments.size() ? arguments.at(index + 1) : fallback;
}

inline std::string text(const QString& value) { return value.toStdString(); }

// BASE with the keys of EXTRA added or replaced.
inline json withKeys(json base, const json& extra) {
    base.update(extra);
    return base;
}

// Item NUMBER of a plan: "item-NUMBER" in ~/cache unless PATH is given.
inline json planItem(int number, qint64 size = 100, std::optional<QString> path = std::nullopt) {
    const QString home = qEnvironmentVariable("HOME");
    const QString name = QStringLiteral("item-%1").arg(number);
    return {{"id", QStringLiteral("%1").arg(number, 64, 16, QLatin1Char('0')).toStdString()},
            {"path", text(path.value_or(home + QStringLiteral("/cache/") + name))},
            {"display_name", text(name)},
            {"display_path", text(QStringLiteral("~/cache/") + name)},
            {"size", text(QStringLiteral("%1 Б").arg(size))},
            {"size_bytes", size},
            {"action", "move_to_recycle_bin"},
            {"recoverable", true}};
}

inline const std::string kPlanDigest = QByteArray("ab").repeated(32).toStdString();

// One plan page of the rule asked for in ARGUMENTS. As the bridge's, a page
// with more after it reads as truncated.
inline json planPage(const QStringList& arguments, const json& items, qint64 offset = 0,
                     bool hasMore = false) {
    qint64 total = 0;
    for (const json& item : items) total += item.at("size_bytes").get<qint64>();
    return {{"protocol_version", 1},
            {"status", "ok"},
            {"source", "core"},
            {"rule_id", text(option(arguments, "--rule"))},
            {"digest_sha256", kPlanDigest},
            {"total", "x"},
            {"total_bytes", total},
            {"requires_elevation", false},
            {"skipped", 0},
            {"truncated", hasMore},
            {"items", items},
            {"offset", offset},
            {"has_more", hasMore}};
}

// How many items the selection bitmap in ARGUMENTS selects.
inline int selectedCount(const QStringList& arguments) {
    int count = 0;
    for (const char byte : QByteArray::fromHex(option(arguments, "--selection-bitmap").toLatin1())) {
        count += std::popcount(static_cast<unsigned char>(byte));
    }
    return count;
}

// The execution answer of ARGUMENTS' plan with MOVED items moved.
inline json execution(const QStringList& arguments, int moved, const std::string& status = "completed") {
    return {{"protocol_version", 1},
            {"status", status},
            {"source", "core"},
            {"rule_id", text(option(arguments, "--rule"))},
            {"digest_sha256", text(option(arguments, "--digest"))},
            {"planned", moved},
            {"moved", moved},
            {"skipped", 0},
            {"failed", 0},
            {"moved_bytes", 100 * moved},
            {"moved_size", text(QStringLiteral("%1 Б").arg(100 * moved))},
            {"items", json::array()}};
}

}  // namespace bridge_answers
