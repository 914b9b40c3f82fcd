#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "domain/applications/application_records.h"
#include "domain/applications/installation_monitor_records.h"

// What the installation monitor keeps between checks: the applications of the
// last baseline or check and the change history, newest first.
struct InstallationMonitorSnapshot {
    InstallationMonitorTime createdAt;
    QList<InstalledApplication> items;
    QList<InstallationChange> changes;

    // The file's object in schema 2, keys in the file's order, at most the
    // history limit of changes.
    nlohmann::ordered_json toJson() const;
    // Reads schema 1 (no history) and 2; anything else, or a value of another
    // type, throws ApplicationServiceException installation_monitor_snapshot_invalid.
    static InstallationMonitorSnapshot fromText(const QByteArray& text);

    // Whether the file at PATH is there, or only the copy an interrupted save
    // moved aside.
    static bool existsAt(const QString& path);
    // The snapshot saved at PATH (or its moved-aside copy); none when there is
    // no file. A file that cannot be read or fails fromText throws as fromText.
    static std::optional<InstallationMonitorSnapshot> readFrom(const QString& path);

    bool operator==(const InstallationMonitorSnapshot&) const = default;
};
