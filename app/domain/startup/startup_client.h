#pragma once

#include <QCoro/QCoroTask>

#include "domain/startup/startup_records.h"

class BridgeRunner;

// The bridge client of the startup entries.
class StartupClient {
  public:
    explicit StartupClient(const BridgeRunner& bridge);

    // The startup entries (at most 100), with the boot timing when the bridge
    // measured one.
    QCoro::Task<StartupScanResult> scanStartup() const;

  private:
    const BridgeRunner& bridge_;
};
