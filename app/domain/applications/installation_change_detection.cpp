/*
 * Compares two application lists by id and keeps the history of their differences.
 * detectInstallationChanges() indexes both lists, walks the current ids for installations and
 * updates and the stored ids for removals, then sorts the result by name. That result is meant as
 * the fresh part for mergeInstallationHistory(). Neither function keeps state, and the same input
 * gives the same order.
 */
#include "domain/applications/installation_change_detection.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {

// The applications by id, each id's later entry winning, and the ids in the
// order of their first occurrence.
struct ApplicationIndex {
    // A QHash has no dependable order, so this list supplies the one that the loops follow and
    // that equal names keep.
    QStringList ids;
    QHash<QString, InstalledApplication> byId;

    explicit ApplicationIndex(const QList<InstalledApplication>& applications) {
        for (const InstalledApplication& application : applications) {
            // The test must come before the insert, or no id would be listed. For A 1.0, B, A 2.0
            // the ids are A, B and byId holds A 2.0.
            if (!byId.contains(application.id)) ids.append(application.id);
            byId.insert(application.id, application);
        }
    }
};

bool byLowerName(const InstallationChange& first, const InstallationChange& second) {
    return first.name.toLower() < second.name.toLower();
}

}  // namespace

QList<InstallationChange> detectInstallationChanges(const QList<InstalledApplication>& stored,
                                                    const QList<InstalledApplication>& current,
                                                    InstallationMonitorTime time) {
    const ApplicationIndex before(stored);
    const ApplicationIndex now(current);
    QList<InstallationChange> changes;
    for (const QString& id : now.ids) {
        const InstalledApplication application = now.byId.value(id);
        const auto earlier = before.byId.constFind(id);
        if (earlier == before.byId.cend()) {
            changes.append(
                {InstallationChangeKind::Installed, id, application.name, {}, application.version, time});
        } else if (earlier->version != application.version) {
            // Any difference in the text counts, so a downgrade is an update too, while a new name
            // with the same version is no change.
            changes.append({InstallationChangeKind::Updated, id, application.name, earlier->version,
                            application.version, time});
        }
    }
    for (const QString& id : before.ids) {
        if (now.byId.contains(id)) continue;
        const InstalledApplication application = before.byId.value(id);
        changes.append(
            {InstallationChangeKind::Removed, id, application.name, application.version, {}, time});
    }
    // Stable, so changes with equal lower-cased names keep the order in which they were found.
    std::stable_sort(changes.begin(), changes.end(), byLowerName);
    return changes;
}

QList<InstallationChange> mergeInstallationHistory(QList<InstallationChange> fresh,
                                                   const QList<InstallationChange>& earlier) {
    QList<InstallationChange> history = std::move(fresh);
    // Fresh changes go first, so the stable sort keeps them ahead of earlier ones with equal time
    // and name.
    history.append(earlier);
    std::stable_sort(history.begin(), history.end(),
                     [](const InstallationChange& first, const InstallationChange& second) {
                         if (first.detectedAt != second.detectedAt)
                             return first.detectedAt > second.detectedAt;
                         return byLowerName(first, second);
                     });
    // Cut only after the sort, so the oldest entries go: 5 fresh and 198 earlier changes make 203,
    // and the last 3 are dropped. Without the size test, resize() would pad a short history with
    // default entries.
    if (history.size() > kInstallationHistoryLimit) history.resize(kInstallationHistoryLimit);
    return history;
}
