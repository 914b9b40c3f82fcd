#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ravirov {

// SHA-256 (64 lower-case hexadecimal digits) of a file a scan found with
// `size` bytes. Nothing when the path no longer leads, without a symbolic
// link, to a regular file of exactly that size, or when it cannot be read in
// full. Never blocks on a pipe or device put in the file's place.
std::optional<std::string> scanned_file_sha256(const std::filesystem::path& path, std::uint64_t size);

}  // namespace ravirov
