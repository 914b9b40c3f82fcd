#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "applications/installed_application.h"
#include "applications/tool_runs.h"
#include "frame/answer.h"

namespace bridge {

// A confirmed uninstall as the request states it.
struct UninstallOrder {
    std::string application_id;
    std::string digest;
    std::vector<std::string> residual_ids;
    std::uint64_t limit = 100;
    bool official = true;
    bool force_broken = false;
    bool cleanup_msi = false;
};

// What the moves did. Fields in answer order of their keys.
struct ApplicationExecutionRecord {
    std::vector<std::string> messages;
    std::uint64_t removed = 0;
    std::uint64_t skipped = 0;
    std::uint64_t failed = 0;
    std::uint64_t removed_bytes = 0;
    std::int32_t official_exit_code = 0;
    bool official_uninstaller_started = false;
};

struct ApplicationUninstallOutcome {
    std::string application_id;
    std::string digest;
    ApplicationExecutionRecord record;
};

// Rebuilds the plan, checks the digest and the selection against it, then
// moves the selected leftovers, the bundle included, to the Trash one by one.
// Nothing moves before every check passed. No separate uninstaller exists
// here, so the bundle goes whenever it is selected, whatever `official` says.
// An application still in the inventory afterwards counts one more skipped.
Checked<ApplicationUninstallOutcome> execute_application_uninstall(const UninstallOrder& order,
                                                                   ToolRuns& tools);

}  // namespace bridge
