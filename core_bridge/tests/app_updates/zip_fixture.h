#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// ZIP archives written by Python's zipfile for the package tests.
namespace app_updates_test {

// Writes the archive: entries of {"name", "data", "mode"}, then `filler` empty
// files Foo.app/Contents/f<n>; an entry's "patch" then overwrites central
// directory fields, "size" (uncompressed size) or "crc", so a declared 2 GiB
// costs nothing.
void write_zip(const std::filesystem::path& archive, const nlohmann::json& entries, int filler = 0);

// A file entry with a Unix mode.
nlohmann::json zip_file(const std::string& name, const std::string& data = "x", int mode = 0100644);

}  // namespace app_updates_test
