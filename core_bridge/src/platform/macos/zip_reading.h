#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the update checks read of a ZIP archive through libzip.
namespace bridge::macos {

struct ZipRelease {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipRelease>;

// One entry as stored: its name as bytes, uncompressed size, directory flag,
// and the Unix mode from the external attributes when the archive has one.
struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;
    bool directory = false;
    std::optional<std::uint32_t> unix_mode;

    bool symbolic_link() const;
};

// The archive read from a duplicate of `fd`; nothing when it is no archive.
ZipArchive open_zip(int fd);

std::optional<ZipEntry> zip_entry(zip_t* archive, zip_uint64_t index);

}  // namespace bridge::macos
