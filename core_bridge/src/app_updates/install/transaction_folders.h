#pragma once

#include <filesystem>

// The two private folders above a staging or backup bundle: the shared one
// beside the installed bundle (reused when private) and the transaction's own
// (always new).
namespace bridge::app_updates {

// For <folder>/.kalvor-update-staging/<transaction>/<name>.
bool create_staging_parent(const std::filesystem::path& staging_bundle);

// For <folder>/.kalvor-update-backups/<transaction>/<name>.
bool create_rollback_parent(const std::filesystem::path& backup_bundle);

}  // namespace bridge::app_updates
