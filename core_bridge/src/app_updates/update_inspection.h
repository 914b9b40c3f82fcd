#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app_updates/model.h"
#include "applications/installed_application.h"
#include "applications/tool_runs.h"

// The local evidence that decides how an installed application may be
// updated, gathered before anything is fetched.
namespace bridge::macos {

// One application's evidence: feed, key, receipts, signature, architecture and
// the hints. Never fails: what cannot be read is an empty text or false.
app_updates::AppUpdateInspection app_update_inspection(const InstalledApplicationRecord& record,
                                                       ToolRuns& tools);

// Every application inspected on a thread of its own, all started before the
// first is joined; the result keeps inventory order and leaves out an
// application whose worker failed.
std::vector<app_updates::AppUpdateInspection> app_update_inspections(
    const std::vector<InstalledApplicationRecord>& records);

// The architectures `lipo -info` names, letter case ignored.
app_updates::Architecture parse_macos_architecture(std::string_view lipo_info);

// The macOS product version, or "0" when the tool cannot say.
std::string current_macos_version();

}  // namespace bridge::macos
