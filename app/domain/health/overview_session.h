#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

#include "domain/health/overview_readings.h"
#include "domain/health/reading_clients.h"
#include "platform/wall_clock.h"

class StabilityService;

// What the overview shows.
struct OverviewState {
    OverviewReadings readings;
    bool loading = true;
    // Set when the last full pass failed.
    std::optional<QString> error;
    std::optional<QDateTime> lastCheck;
};

// The overview's readings apart from its page: one pass of read-only readings
// gathered at once, then the crash reports, and the volumes again every
// quarter of an hour. Every change emits changed(). Lives while its page is
// shown; a reading that ends after the session is gone changes nothing.
class OverviewSession : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds kDiskRefreshInterval{900};

    OverviewSession(ReadingClients clients, const StabilityService& stability,
                    WallClock clock = systemWallClock(),
                    std::chrono::milliseconds diskRefreshInterval = kDiskRefreshInterval,
                    QObject* parent = nullptr);

    const OverviewState& state() const { return state_; }
    // Shows STATE as it stands, without reading anything (screenshots).
    void showState(OverviewState state);

    // Runs the first pass and starts the disk-only refresh.
    void start();
    // A full pass; its failure keeps the readings of the last good pass.
    QCoro::Task<> refresh();
    QCoro::Task<> refreshDiskSpace();

  signals:
    void changed();

  private:
    QCoro::Task<> refreshStability();

    ReadingClients clients_;
    const StabilityService& stability_;
    WallClock clock_;
    OverviewState state_;
    QTimer diskTimer_;
};
