#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

#include "bridge/bridge_runner.h"

// Registers and removes the jobs that start the application by itself: at
// login ("autostart"), and weekly for a scan ("weekly") or an unattended safe
// cleanup ("weekly_cleanup"). The bridge writes the jobs; it learns which
// program to start from KALVOR_APP_EXECUTABLE.
class AutomationService {
  public:
    explicit AutomationService(BridgeCandidates candidates = bridgeCandidates,
                               std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

    // True when a bridge confirmed the change; never fails. An unknown KIND
    // gives false without starting anything. An enable no bridge confirmed is
    // taken back, so that it leaves no job behind.
    QCoro::Task<bool> set(bool enabled, QString kind) const;

  private:
    // True when a bridge confirmed the change.
    QCoro::Task<bool> change(bool enabled, QString kind) const;

    BridgeCandidates candidates_;
    std::chrono::milliseconds timeLimit_;
};
