#pragma once

#include <optional>
#include <string>
#include <variant>

namespace bridge {

// The longest target path add-startup accepts, in bytes.
inline constexpr std::size_t kStartupPathLimit = 16384;

// Checks the target (absolute; resolving to a regular file or an ".app"
// folder; a UTF-8 path on one line) and writes the user startup agent that
// opens it at login. Nothing on success, else the failure's code.
std::optional<std::string> add_user_startup_entry(const std::string& path);

// What the file chooser ended with.
struct PickedStartupTarget {
    std::optional<std::string> path;  // nothing when the user cancelled
};

// Shows the file chooser; the chosen path, or the code "startup_picker_unavailable".
std::variant<PickedStartupTarget, std::string> pick_user_startup_target();

}  // namespace bridge
