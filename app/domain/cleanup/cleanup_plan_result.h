#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// One item of a cleanup plan page.
struct CleanupPlanItemResult {
    // 64 lower-case hex digits, stable for the same rule, path, kind and size;
    // empty when the bridge sent none.
    QString id;
    QString path;
    std::optional<QString> displayName;
    std::optional<QString> displayPath;
    // Formatted by the bridge.
    QString size;
    qint64 sizeBytes = 0;
    QString action;

    // Throws MalformedBridgeAnswer for a missing or mistyped key (`recoverable`
    // must be a boolean although it is not kept).
    static CleanupPlanItemResult fromJson(const nlohmann::json& item);

    bool operator==(const CleanupPlanItemResult&) const = default;
};

// One page of a rule's cleanup plan as the bridge computed it, with excluded
// paths removed; or several pages merged for display.
struct CleanupPlanResult {
    QString ruleId;
    // The bridge's digest of the page; 64 zeros for a plan made without it.
    QString digest;
    QString totalText;
    qint64 totalBytes = 0;
    bool requiresElevation = false;
    // "core" (or an elevated variant) from the bridge; "unavailable" without it.
    QString source;
    QList<CleanupPlanItemResult> items;
    int limit = 0;
    // Position of the page's first item in the rule's full item list.
    qint64 offset = 0;
    bool hasMore = false;
    // Each item's position in the page as the bridge sent it, in item order;
    // empty while no item was removed. Executions select by these positions.
    QList<int> bridgePositions;
    // How many items the bridge sent; 0 while no item was removed.
    int bridgeItemCount = 0;
    qint64 skipped = 0;
    bool truncated = false;
    bool exclusionsApplied = false;
    // Connected storages the request named; sent again with the execution.
    QStringList storageIds;
    // Set only for per-site browser plans.
    std::optional<QString> browser;
    std::optional<QString> profile;
    std::optional<QString> domain;
    std::optional<QString> dataType;

    // A `cleanup-plan` answer for the given request window, before exclusions.
    // Throws MalformedBridgeAnswer for a missing or mistyped key.
    static CleanupPlanResult fromBridgePage(const nlohmann::json& answer, int limit, qint64 offset,
                                            const QStringList& storageIds);
    // The empty page of a rule when the bridge gave no usable answer.
    static CleanupPlanResult unavailable(const QString& ruleId, int limit, qint64 offset,
                                         const QStringList& storageIds);

    bool operator==(const CleanupPlanResult&) const = default;
};
