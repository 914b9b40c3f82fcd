#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "applications/application_residuals.h"
#include "applications/installed_application.h"
#include "applications/tool_runs.h"
#include "frame/answer.h"

namespace bridge {

// An uninstall plan as built now: the application, its leftovers (at most the
// limit) and the digest that ties a confirmed plan to its execution.
struct ApplicationUninstallSnapshot {
    InstalledApplicationRecord application;
    std::vector<ApplicationResidualRecord> residuals;
    std::string digest;
};

// SHA-256, in one pass, over the tag, the application's id, name, version and
// bundle identifier, then each leftover's id, kind, location and size (8 bytes,
// least significant first). Category, risk, reason and default selection are
// not covered; a size changed by one byte is.
std::string uninstall_plan_digest(const InstalledApplicationRecord& application,
                                  const std::vector<ApplicationResidualRecord>& residuals);

// The plan of the application with this id in a fresh inventory; the errors
// are those of find_application.
Checked<ApplicationUninstallSnapshot> application_uninstall_plan(std::string_view application_id,
                                                                 std::size_t limit, ToolRuns& tools);

}  // namespace bridge
