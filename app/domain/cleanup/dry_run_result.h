#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// One item of a rule's preview.
struct DryRunItem {
    QString category;
    QString path;
    // Formatted by the bridge.
    QString size;
    qint64 sizeBytes = 0;
    QString risk;

    // Every key is required; throws MalformedBridgeAnswer otherwise.
    static DryRunItem fromJson(const nlohmann::json& item);

    bool operator==(const DryRunItem&) const = default;
};

// A short, read-only list of what a rule (or several) would touch.
struct DryRunResult {
    QList<DryRunItem> items;
    // "core" from the bridge; "unavailable" when the bridge gave no usable answer.
    QString source;
    qint64 totalBytes = 0;
    qint64 skipped = 0;
    bool truncated = false;

    // A `preview` answer; every key is required (MalformedBridgeAnswer otherwise).
    static DryRunResult fromJson(const nlohmann::json& answer);
    // What a preview is without the bridge.
    static DryRunResult unavailable();

    bool operator==(const DryRunResult&) const = default;
};
