#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <nlohmann/json_fwd.hpp>

// One large backup or disk image the bridge recognised in a known place of the
// user's folders.
struct BackupCandidate {
    // The bridge's 64-digit identity of the candidate.
    QString id;
    QString path;
    qint64 sizeBytes = 0;
    qint64 modifiedAtMs = 0;
    // Such as "dmg", "vmdk" or "ios_backup"; the page picks its icon by it.
    QString kind;
    // A Russian description of what the item is.
    QString purpose;
    // "low", "high"; anything else is shown as medium.
    QString risk = QStringLiteral("medium");
    // False: listed for analysis only, never moved.
    bool recoverable = true;

    // Throws MalformedBridgeAnswer for a key of another JSON type.
    static BackupCandidate fromJson(const nlohmann::json& item);
    bool operator==(const BackupCandidate&) const = default;
};

// The answer's candidates that can be acted on: objects with a 64-character id
// and a path, in the answer's order.
QList<BackupCandidate> backupCandidatesOf(const nlohmann::json& answer);

struct BackupScan {
    QString source = QStringLiteral("core");
    QList<BackupCandidate> candidates;
};

// A fresh listing confirmed by the bridge with the digest an action sends back.
struct BackupCleanupPlan {
    QString source = QStringLiteral("core");
    QString digest;
    QList<BackupCandidate> candidates;
};

struct BackupCleanupResult {
    // "completed" or "partial".
    QString status;
    qint64 moved = 0;
    qint64 skipped = 0;
    qint64 failed = 0;
    QString movedSize = QStringLiteral("0 Б");  // no-translation
    qint64 movedBytes = 0;
};
