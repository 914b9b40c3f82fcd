#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// A moment the installation monitor noted, to the microsecond; shown in local
// time, stored in UTC.
using InstallationMonitorTime = std::chrono::sys_time<std::chrono::microseconds>;

// What happened to an application between two looks, in this order.
enum class InstallationChangeKind { Installed, Removed, Updated };

// "installed", "removed", "updated": the names the file and the journal use.
QString installationChangeKindName(InstallationChangeKind kind);
// None for any other text.
std::optional<InstallationChangeKind> installationChangeKindNamed(const QString& name);

// One detected change of an installed application.
struct InstallationChange {
    InstallationChangeKind kind = InstallationChangeKind::Installed;
    // The application's 64-character id.
    QString applicationId;
    QString name;
    // Empty for an installation.
    QString previousVersion;
    // Empty for a removal.
    QString currentVersion;
    InstallationMonitorTime detectedAt;

    bool operator==(const InstallationChange&) const = default;
};

// What a baseline or a check leaves: when it ran, the change history after it
// (newest first, at most 200) and how many applications are installed now.
struct InstallationMonitorResult {
    InstallationMonitorTime checkedAt;
    QList<InstallationChange> changes;
    qsizetype applicationCount = 0;

    bool operator==(const InstallationMonitorResult&) const = default;
};
