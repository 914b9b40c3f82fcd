#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The dry-run plan of one allow-listed system tool, shown before it runs.
struct SystemToolPlan {
    // The command word that was asked for (not the one the answer names).
    QString command;
    QString title;
    QStringList steps;
    bool changesSystem = false;
    bool requiresElevation = false;
    // "allowlisted_core" for a plan of the core bridge, "helper" for one of the elevated helper.
    QString source;

    bool operator==(const SystemToolPlan&) const = default;
};

// What the Windows image check concluded; the tools of this platform never tell.
enum class WindowsImageHealth { Healthy, Repairable, Unrecoverable, Unknown };

// The outcome of one tool run, as shown to the user.
struct SystemToolExecutionResult {
    QString command;
    QString title;
    bool success = false;
    bool issuesFound = false;
    WindowsImageHealth imageHealth = WindowsImageHealth::Unknown;
    int exitCode = 0;
    // The primary result shown to the user.
    QString summary;
    QString technicalDetails;
    QString source;
    bool restorePointReused = false;

    // The system must restart before the result takes effect.
    bool requiresRestart() const;
    // The journal's one-line account: title, state word and exit code.
    QString auditSummary() const;
};

// How far a run has come; the progress dialog shows it.
struct SystemToolProgress {
    QString stage;
    std::optional<int> percent;
    QString message;
};

// The restore points of the machine; this platform has none.
struct WindowsRestorePointInventory {
    QStringList restorePoints;
    QString notice;
    int frequencyMinutes = 0;
};
