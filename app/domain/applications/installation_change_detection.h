#pragma once

#include <QList>

#include "domain/applications/application_records.h"
#include "domain/applications/installation_monitor_records.h"

// How many changes the monitor's history keeps.
inline constexpr qsizetype kInstallationHistoryLimit = 200;

// The changes between the STORED and the CURRENT applications, all detected at
// TIME and ordered by lower-cased name: an installation for each new id, an
// update for each id whose version text differs, a removal for each id gone.
// Where an id occurs twice in a list, its later entry counts.
QList<InstallationChange> detectInstallationChanges(const QList<InstalledApplication>& stored,
                                                    const QList<InstalledApplication>& current,
                                                    InstallationMonitorTime time);

// The NEW changes ahead of the EARLIER history, newest first (equal times by
// lower-cased name), cut to the history limit.
QList<InstallationChange> mergeInstallationHistory(QList<InstallationChange> fresh,
                                                   const QList<InstallationChange>& earlier);
