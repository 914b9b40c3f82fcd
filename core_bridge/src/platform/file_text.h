#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// The whole content of a small system file (procfs and sysfs files report no
// size, so it is read to its end); nothing when it cannot be opened or read.
std::optional<std::string> read_file_text(const std::filesystem::path& path);

}  // namespace bridge
