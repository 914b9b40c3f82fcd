#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the update checks read of a ZIP archive through libzip, which is opened
// the first time an archive is read: only the update commands read archives.
namespace bridge::macos {

struct ZipLibrary {
    decltype(&::zip_fdopen) fdopen = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
};

// The functions behind an open archive: an archive exists only once libzip is loaded.
const ZipLibrary& loaded_zip();

struct ZipRelease {
    void operator()(zip_t* archive) const { loaded_zip().discard(archive); }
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

// The archive read from a duplicate of `fd`; nothing when it is no archive or
// libzip cannot be loaded.
ZipArchive open_zip(int fd);

std::optional<ZipEntry> zip_entry(zip_t* archive, zip_uint64_t index);

}  // namespace bridge::macos
