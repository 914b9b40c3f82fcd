#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// Shows a backup candidate in the file manager. Nothing on success, otherwise
// "backup_location_changed" (gone, or neither a folder nor a regular file) or
// "backup_location_open_failed" (the reveal tool failed, or hung past its limit).
std::optional<std::string> reveal_backup_candidate(const std::filesystem::path& path);

}  // namespace bridge
