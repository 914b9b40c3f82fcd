#pragma once

#include <memory>

#include "bridge/bridge_runner.h"
#include "domain/browsers/browser_client.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/trash_client.h"
#include "domain/monitor/inspection_client.h"
#include "domain/startup/startup_client.h"
#include "domain/storage/duplicate_client.h"

class ActivityLogService;
class ExclusionService;

// The application's clients of the core bridge, one per role, over one shared
// runner. Made once per process; pages, dialogs and background jobs take the
// clients they use from here.
class BridgeClients {
  public:
    BridgeClients(const ActivityLogService& journal, const ExclusionService& exclusions,
                  std::shared_ptr<const BridgeTransport> transport, BridgeTimeLimits limits = {});
    // The bridges at CANDIDATES, started as child processes.
    BridgeClients(const ActivityLogService& journal, const ExclusionService& exclusions,
                  BridgeCandidates candidates = bridgeCandidates, BridgeTimeLimits limits = {});
    BridgeClients(const BridgeClients&) = delete;
    BridgeClients& operator=(const BridgeClients&) = delete;

    // The bridges the clients reach, for the clients a page makes for itself.
    const std::shared_ptr<const BridgeTransport>& transport() const { return runner_.transport(); }

  private:
    BridgeRunner runner_;

  public:
    const CleanupPlanClient plans;
    const TrashClient trash;
    const InspectionClient inspections;
    const DuplicateClient duplicates;
    const BrowserClient browsers;
    const StartupClient startup;
};
