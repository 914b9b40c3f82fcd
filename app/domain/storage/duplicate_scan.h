#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// One group of identical files. Item ids and modification times, when given,
// run parallel to the paths.
struct DuplicateGroupResult {
    QString sha256;
    QString size;
    qint64 sizeBytes = 0;
    QStringList paths;
    QStringList itemIds;
    QList<std::optional<qint64>> modifiedAtMs;

    // Throws MalformedBridgeAnswer for a missing or mistyped key.
    static DuplicateGroupResult fromJson(const nlohmann::json& group);
    bool operator==(const DuplicateGroupResult&) const = default;
};

struct DuplicateScanResult {
    QList<DuplicateGroupResult> groups;
    QString source;
    qint64 skipped = 0;
    bool truncated = false;
    // The bridge's digest over the scan; an execution names it.
    QString digest;

    static DuplicateScanResult unavailable();
    bool operator==(const DuplicateScanResult&) const = default;
};

// Where removed copies go; the name is the destination word the bridge takes.
enum class DuplicateRemovalMode { trash, secure, permanent };
QString duplicateRemovalModeName(DuplicateRemovalMode mode);
