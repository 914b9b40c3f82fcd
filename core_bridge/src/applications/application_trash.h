#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// Moves an application bundle to the Trash. When the Trash refuses a bundle
// folder in /Applications, the bundle is moved into the home folder's .Trash
// by /bin/mv behind the administrator prompt (osascript), under the first
// free name ("Notes.app", "Notes 2.app", …). Nothing on success; otherwise
// the Trash's error or a "macos_…" code text.
std::optional<std::string> move_application_to_trash(const std::filesystem::path& bundle);

}  // namespace bridge
