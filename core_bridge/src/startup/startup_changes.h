#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// Each change gives nothing on success, else the failure's code; a code that
// ends with a colon carries the system's error text.

// Disables a job by adding ".kalvor-disabled" to its file name, or enables it by
// taking the suffix off. System jobs go through the administrator path.
std::optional<std::string> set_startup_enabled(const std::filesystem::path& path, bool enabled);

// The administrator path: one shell line run by osascript with administrator
// privileges moves the job file and loads or unloads it.
std::optional<std::string> set_system_startup_enabled(const std::filesystem::path& path, bool enabled);

// Deletes a user job file for good; system jobs are never deleted.
std::optional<std::string> delete_startup_entry(const std::filesystem::path& path);

// Shows the job file in the file manager; nothing, or "startup_location_unavailable".
std::optional<std::string> reveal_startup_entry(const std::filesystem::path& path);

// The text in single quotes for the shell, each single quote written as '\''.
std::string shell_quoted(const std::string& text);

// The osascript line that runs a shell line with administrator privileges.
std::string administrator_script(const std::string& shell_line);

}  // namespace bridge
