#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "applications/installed_application.h"
#include "applications/tool_runs.h"
#include "frame/answer.h"

namespace bridge {

// The application bundles lying directly in /Applications and in the home
// folder's Applications, at most `limit` of them in the order found, sorted by
// name (ASCII letters lowered, stable). Never fails: what cannot be read is
// skipped or falls back.
std::vector<InstalledApplicationRecord> installed_applications(std::size_t limit, ToolRuns& tools);

// The record with this id among the first 500 bundles found. Only the match is
// built in full, so resolving an id starts no per-bundle tool for the others.
// Error answers: invalid_application_id (not 64 hexadecimal digits),
// application_changed (no bundle has this id now).
Checked<InstalledApplicationRecord> find_application(std::string_view id, ToolRuns& tools);

// The folders the inventory searches, in order: /Applications, then the home
// folder's Applications when there is a home folder.
std::vector<std::filesystem::path> application_folders();

}  // namespace bridge
