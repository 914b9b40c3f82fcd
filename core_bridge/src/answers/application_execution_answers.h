#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "applications/application_cleanup.h"
#include "applications/busy_processes.h"
#include "applications/uninstall_execution.h"

namespace bridge {

// The answer of execute-application-uninstall: "completed" when nothing was
// skipped or failed; the registration flags of other platforms stay false.
nlohmann::ordered_json uninstall_execution_answer(const ApplicationUninstallOutcome& outcome);

// The answer of application-cleanup-plan: the application, the profile's
// facts, the plan's digest, total and items, and the busy processes.
nlohmann::ordered_json application_cleanup_plan_answer(const ApplicationCleanupSnapshot& snapshot,
                                                       const std::vector<ApplicationBusyRecord>& busy);

// The answer of execute-application-cleanup: "completed" when nothing was
// skipped or failed, the engine's counters and one record per item.
nlohmann::ordered_json application_cleanup_execution_answer(const ApplicationCleanupOutcome& outcome);

}  // namespace bridge
