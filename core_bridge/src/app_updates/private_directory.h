#pragma once

#include <filesystem>

// The directories of an update installation hold what is about to replace an
// application, so each must be the caller's own: a real directory (a link does
// not count), owned by this user, nothing for group or others.
namespace bridge::app_updates {

// The path itself (not followed) is a directory, whoever owns it.
bool is_real_directory(const std::filesystem::path& path);

// The path itself (not followed) is such a directory.
bool is_private_directory(const std::filesystem::path& path);

// Creates the directory with 0700 (not its parents); an existing one is fine.
// True when the path is then a private directory.
bool ensure_private_directory(const std::filesystem::path& path);

// The same for a directory that must not exist yet, so nobody else can have
// prepared it.
bool create_new_private_directory(const std::filesystem::path& path);

// The update engine's work directory in the system temporary directory.
std::filesystem::path update_engine_directory();

// A path lies inside a folder when the folder's components lead it.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace bridge::app_updates
