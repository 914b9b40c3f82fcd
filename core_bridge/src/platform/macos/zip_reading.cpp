/*
 * Opens a ZIP archive from a file descriptor for reading and describes single entries by index.
 */
#include "platform/macos/zip_reading.h"

#include <sys/stat.h>
#include <unistd.h>

namespace bridge::macos {

bool ZipEntry::symbolic_link() const { return unix_mode && S_ISLNK(*unix_mode); }

ZipArchive open_zip(int fd) {
    // libzip takes over the descriptor it opens, so it gets a duplicate and the caller's stays
    // open.
    const int own = ::dup(fd);
    if (own < 0) return nullptr;
    int error = 0;
    zip_t* archive = zip_fdopen(own, ZIP_RDONLY, &error);
    // On failure libzip has not taken the duplicate, so it is closed here.
    if (archive == nullptr) ::close(own);
    return ZipArchive(archive);
}

std::optional<ZipEntry> zip_entry(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0)
        return std::nullopt;
    ZipEntry entry;
    entry.name = stat.name;
    entry.size = stat.size;
    entry.directory = entry.name.ends_with('/');
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return std::nullopt;
    // The Unix mode sits in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, octal 120777, a symbolic
    // link.
    if (system == ZIP_OPSYS_UNIX) entry.unix_mode = attributes >> 16;
    return entry;
}

}  // namespace bridge::macos
