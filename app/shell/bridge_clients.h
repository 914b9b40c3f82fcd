#pragma once

#include <memory>

#include "bridge/bridge_runner.h"
#include "domain/browsers/browser_client.h"
#include "domain/cleanup/cleanup_clients.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/trash_client.h"
#include "domain/health/reading_clients.h"
#include "domain/monitor/inspection_client.h"
#include "domain/startup/startup_client.h"
#include "domain/storage/duplicate_client.h"

class ActivityLogService;
class ExclusionService;

// The application's clients of the core bridge, one per role, over one shared
// runner. The shell makes it once per process and hands each page, dialog and
// background job the clients it uses.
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
    // For services made afresh with each page (the application service).
    const BridgeRunner& runner() const { return runner_; }

    // The clients of the cleanup page and of smart cleanup.
    CleanupClients cleanup() const { return {plans, trash, inspections, browsers}; }
    // The clients of the read-only checks (overview, system scan).
    ReadingClients readings() const { return {plans, startup, inspections}; }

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
