#pragma once

#include <filesystem>
#include <string_view>

namespace bridge {

// The one place fixed macOS paths (tools and system folders) are resolved.
// On macOS a path is returned as it is. Elsewhere a macOS tool runs as the POSIX
// tool of the same path, or as its stand-in in the `substitutes` folder beside
// the bridge, or it is absent and resolves to the empty path, which nothing can
// start (see macos_tools.h); folders stay as they are.
// Test builds let KALVOR_TEST_SYSTEM_ROOT prefix every fixed path instead.
std::filesystem::path system_path(std::string_view macos_path);

// The folder holding the running executable.
std::filesystem::path executable_directory();

// The folder of the stand-ins beside the bridge, where system_path() puts them.
std::filesystem::path stand_in_folder();

}  // namespace bridge
