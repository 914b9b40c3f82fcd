#pragma once

#include <filesystem>
#include <optional>

namespace posix {

// The user's home folder, the one every reader and writer of the user's files
// takes: USERPROFILE when it is set (an empty value counts as set), else HOME.
// None when neither is set or the one set is not an absolute path: an empty or
// relative home would put the user's folders below the working folder.
std::optional<std::filesystem::path> home_folder();

}  // namespace posix
