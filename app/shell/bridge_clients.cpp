/*
 * Builds one runner from the journal's recorder, the transport and the limits, and passes that
 * same runner to each client. The clients are declared after the runner, so it already exists when
 * they are constructed.
 */
#include "shell/bridge_clients.h"

#include "domain/journal/journal_recorder.h"

BridgeClients::BridgeClients(const ActivityLogService& journal, const ExclusionService& exclusions,
                             std::shared_ptr<const BridgeTransport> transport, BridgeTimeLimits limits)
    : runner_(journalRecorder(journal), std::move(transport), limits),
      plans(runner_, exclusions),
      trash(runner_),
      inspections(runner_),
      duplicates(runner_, exclusions),
      browsers(runner_),
      startup(runner_) {}

// Delegating keeps the member setup in one constructor.
BridgeClients::BridgeClients(const ActivityLogService& journal, const ExclusionService& exclusions,
                             BridgeCandidates candidates, BridgeTimeLimits limits)
    : BridgeClients(journal, exclusions, processBridgeTransport(std::move(candidates)), limits) {}
