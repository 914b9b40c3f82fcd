#pragma once

#include <optional>
#include <string>

namespace bridge {

// Empties every Trash folder of the user (`user_trash_folders`): each item of
// `files/` is removed with its whole tree, never following a symbolic link,
// and its info file only once the item is gone. Nothing on success; on the
// first failure its text, and what was removed before it stays removed.
std::optional<std::string> empty_trash();

}  // namespace bridge
