#pragma once

#include <QString>
#include <optional>

#include "domain/applications/installation_monitor_records.h"

class QWidget;
struct InstallationMonitorPageState;

// The local time of a check as the status line shows it: year-month-day and
// hours:minutes:seconds with milliseconds, microseconds when not zero.
QString installationMonitorTimeText(InstallationMonitorTime time);

// Whether the monitor is live, ready or waits for a baseline, what it does, the
// number of applications and the last check, a progress bar while busy and the
// last failure in red.
QWidget* installationMonitorStatusCard(const InstallationMonitorPageState& state);
// The change history of RESULT, newest first, or the note that there is none.
QWidget* installationChangesCard(const std::optional<InstallationMonitorResult>& result);
