/*
 * Turns a kind of change into its stored name and back, the way back comparing against the names
 * of the switch so that both directions agree.
 */
#include "domain/applications/installation_monitor_records.h"

QString installationChangeKindName(InstallationChangeKind kind) {
    switch (kind) {
        case InstallationChangeKind::Installed:
            return QStringLiteral("installed");
        case InstallationChangeKind::Removed:
            return QStringLiteral("removed");
        case InstallationChangeKind::Updated:
            return QStringLiteral("updated");
    }
    return {};
}

std::optional<InstallationChangeKind> installationChangeKindNamed(const QString& name) {
    // A new kind must join this list as well as the switch, or its name would not be read back.
    for (const InstallationChangeKind kind :
         {InstallationChangeKind::Installed, InstallationChangeKind::Removed,
          InstallationChangeKind::Updated}) {
        if (installationChangeKindName(kind) == name) return kind;
    }
    return std::nullopt;
}
