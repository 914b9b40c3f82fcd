/*
 * Only wires up the collaborators; the exclusion service is held by reference and must outlive
 * this object.
 */
#include "domain/dry_run_service.h"

DryRunService::DryRunService(const ActivityLogService& journal, const ExclusionService& exclusions,
                             BridgeCandidates candidates, BridgeTimeLimits limits)
    : exclusions_(exclusions), bridge_(journal, std::move(candidates), limits) {}
