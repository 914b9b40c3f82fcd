#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// True when a name taken from a property list may be used as one file name
// inside the bundle: not empty, not "." or "..", and without "/", "\" or a zero byte.
bool safe_bundle_executable_name(std::string_view name);

// The executable's file name (CFBundleExecutable of the bundle's Info.plist)
// when it passes safe_bundle_executable_name.
std::optional<std::string> bundle_executable_name(const std::filesystem::path& bundle);

// Contents/MacOS/<name> under the bundle.
std::filesystem::path bundle_executable_path(const std::filesystem::path& bundle, std::string_view name);

// The lower-case hexadecimal SHA-256 of Contents/MacOS/<name> under the bundle,
// read through one descriptor opened without following a link at any step and
// checked by fstat: a regular file of at most 2 GiB. Empty otherwise, or on a
// read error.
std::string bundle_executable_sha256(const std::filesystem::path& bundle, std::string_view name);

}  // namespace bridge
