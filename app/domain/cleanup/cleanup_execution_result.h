#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// What an execution did with one item. The application keeps the list and reads
// none of its fields.
struct CleanupExecutionItemResult {
    QString path;
    QString size;
    qint64 sizeBytes = 0;
    // moved, skipped or failed
    QString status;
    // Why an item was skipped or failed.
    QString code;

    // Every key is required; throws MalformedBridgeAnswer otherwise.
    static CleanupExecutionItemResult fromJson(const nlohmann::json& item);

    bool operator==(const CleanupExecutionItemResult&) const = default;
};

// The outcome of one execution (a plan page, a duplicate removal, a per-site
// browser cleanup).
struct CleanupExecutionResult {
    qint64 moved = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    qint64 movedBytes = 0;
    // Formatted by the bridge.
    QString movedSize;
    // The bridge answered "partial": an item was skipped or failed.
    bool partial = false;
    QList<CleanupExecutionItemResult> items;

    // The journal's status of the execution: "partial" or "completed".
    QString journalStatus() const;
    // The journal's details: "3 перемещено · 1 МБ; 1 пропущено; 0 ошибок".
    QString journalDetails() const;

    bool operator==(const CleanupExecutionResult&) const = default;
};
