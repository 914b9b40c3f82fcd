#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "domain/monitor/monitor_suggestions.h"
#include "domain/monitor/system_monitor_snapshot.h"
#include "platform/wall_clock.h"

class InspectionClient;
class MethodChannelEnd;

struct MonitorPollTiming {
    std::chrono::milliseconds interval = std::chrono::seconds(15);
    WallClock clock = systemWallClock();
    // A reading taken for the panel at most this long ago serves a poll in
    // place of a reading of its own: the panel reads every five seconds.
    std::chrono::milliseconds sharedReadingAge = std::chrono::seconds(5);
};

// The background poll of the machine's state while notifications are on: every
// interval it takes a reading and sends the host at most one hint, the Trash
// hint first, then the first due system hint.
class BackgroundMonitor : public QObject {
    Q_OBJECT

  public:
    // HOST is the application's end of the tray channel. TIMER is the shell's
    // slot for the poll timer, which the shell cancels at its teardown. LANGUAGE
    // gives the settings' language at the moment a hint is composed.
    BackgroundMonitor(const InspectionClient& inspections, MethodChannelEnd& host,
                      std::unique_ptr<QTimer>& timer, std::function<QString()> language,
                      QObject* parent = nullptr, MonitorPollTiming timing = {});

    // Cancels the poll timer; with NOTIFICATIONS on starts a poll at once and a
    // fresh periodic timer.
    void restart(bool notifications);
    // One poll. A tick that comes while a poll still waits does nothing, so at
    // most one poll runs at a time. Throws when the reading or a send fails.
    QCoro::Task<> poll();

    // A reading taken for another purpose (the monitor panel's), which a poll
    // soon after uses instead of starting the core bridge once more.
    void noteReading(const SystemMonitorSnapshot& snapshot);

    // Sends the last system hint the host showed again in the language of now,
    // for the host to put in place of the one it shows (if it still does).
    QCoro::Task<> retranslateShownSuggestion();

    bool pollRunning() const { return pollRunning_; }
    const MonitorSuggestionTracker& suggestions() const { return suggestions_; }

  private:
    // The noted reading while it is recent enough, else a reading of its own.
    QCoro::Task<SystemMonitorSnapshot> reading();
    // A poll nobody waits for; its failure ends that poll only.
    QCoro::Task<> startPoll();
    // Whether a system hint went out; the poll ends at the first one that did.
    QCoro::Task<bool> considerSystemSuggestion(const SystemSuggestion& suggestion);

    const InspectionClient& inspections_;
    MethodChannelEnd& host_;
    std::unique_ptr<QTimer>& timer_;
    std::function<QString()> language_;
    MonitorPollTiming timing_;
    MonitorSuggestionTracker suggestions_;
    bool pollRunning_ = false;
    std::optional<SystemSuggestion> shownSuggestion_;
    std::optional<SystemMonitorSnapshot> notedReading_;
    std::chrono::system_clock::time_point notedAt_;
};
