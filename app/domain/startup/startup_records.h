#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// One program or launchd job that starts at log-in, as the bridge's startup
// answers list it.
struct StartupItemResult {
    // The bridge's 64-digit identity of the entry; empty when it sent none.
    QString id;
    QString name;
    // Where the entry lives, such as "User LaunchAgents".
    QString source;
    QString path;
    bool enabled = false;
    // The bridge's risk word ("high", ...).
    QString impact;
    // The bridge may change or remove the entry.
    bool isMutable = false;

    // Throws MalformedBridgeAnswer for a missing or mistyped key.
    static StartupItemResult fromJson(const nlohmann::json& item);
    bool operator==(const StartupItemResult&) const = default;
};

// How long the machine took to start.
struct StartupPerformanceResult {
    qint64 bootDurationMs = 0;

    // Only the boot duration is kept, but the other timings must be integers
    // when present; otherwise throws MalformedBridgeAnswer.
    static StartupPerformanceResult fromJson(const nlohmann::json& performance);
    bool operator==(const StartupPerformanceResult&) const = default;
};

struct StartupScanResult {
    // In the bridge's order.
    QList<StartupItemResult> items;
    // "unavailable" when the bridge gave no usable answer.
    QString source;
    std::optional<StartupPerformanceResult> performance;

    static StartupScanResult unavailable();
    bool operator==(const StartupScanResult&) const = default;
};
