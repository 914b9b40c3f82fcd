#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ravirov_core/rule_roots.h"

namespace ravirov {

// The cleanup roots of one Windows user profile folder: temporary folders,
// crash dumps, shader and browser caches, caches of desktop applications and
// the 1C client caches, below AppData/Local and AppData/Roaming; in path order
// without repeats. Folders that do not exist stay listed (only sub-folder
// lists are read from the disk).
PathList windows_terminal_profile_cleanup_roots(const std::filesystem::path& profile);

// The browser cache folders of one Windows profile, in path order without repeats.
PathList windows_terminal_browser_cache_roots(const std::filesystem::path& profile);

// The 1C client cache folders of one Windows profile: each base's cache and
// temp, and the caches of each information base folder below it.
PathList windows_onec_client_cache_roots(const std::filesystem::path& profile);

// The cleanup roots of each profile in turn, all lists joined in order.
PathList other_user_cache_roots(const PathList& profiles);

// The path as Windows compares it: lossy UTF-8, '\' separators, ASCII lower
// case, the extended-length prefix removed ("\\?\UNC\" becomes "\\"), no
// trailing separators.
std::string windows_normalized_path(const std::filesystem::path& path);

// True when the normalised path text is the root's or continues it with a separator.
bool windows_normalized_is_within(std::string_view text, std::string_view root_text);

// True when the path is the root or lies below it, in the Windows comparison.
bool windows_path_is_within(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace ravirov
