#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// One launchd job file as the startup listing answers it.
struct StartupItem {
    std::string id;    // startup_id of `path`
    std::string name;  // the file name as found, disabling suffix included
    std::string source;
    std::string path;  // lossy UTF-8 text of the job file's path
    bool enabled = true;
    bool mutable_entry = false;
};

// Listings that look an entry up again (changes, confirmations, fresh answers)
// read this many entries, the most any request may ask for.
inline constexpr std::uint64_t kStartupLookupLimit = 500;

// The suffix that disables a job file by renaming it.
inline constexpr std::string_view kDisabledSuffix = ".kalvor-disabled";

// The job files of the user's and the system's LaunchAgents and the system's
// LaunchDaemons, in that order, at most `limit` of them, desktop.ini left out.
std::vector<StartupItem> startup_items(std::uint64_t limit);

// The first item of a fresh full listing with exactly this id, if any.
const StartupItem* find_startup_item(const std::vector<StartupItem>& items, std::string_view id);

// 64 lower-case hexadecimal digits that depend on the path text alone.
std::string startup_id(std::string_view path_text);

// The same text before and after a job is disabled or enabled by renaming.
std::string startup_identity(std::string_view path_text);

// Whether the changes may act on the job file: it resolves, and lies inside the
// user's LaunchAgents folder or passes the system rule.
bool startup_file_mutable(const std::filesystem::path& path);

// The system half of the rule, for an already resolved path: inside the
// system's LaunchAgents or LaunchDaemons and not one of Apple's own jobs.
bool macos_system_startup_file_mutable(const std::filesystem::path& resolved);

// Whether a resolved path lies strictly inside the resolved folder.
bool lies_inside(const std::filesystem::path& resolved, const std::filesystem::path& folder);

}  // namespace bridge
