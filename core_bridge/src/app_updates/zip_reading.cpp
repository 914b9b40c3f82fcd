/*
 * Reads the entries of a ZIP archive through libzip functions bound at run time. open_zip triggers
 * the binding, held in a function-local static, so it happens once per process and a failed
 * attempt is not repeated. It must have succeeded before the rest is used: zip_entry and the
 * archive's deleter go through loaded_zip, which dereferences the binding without checking it.
 */
#include "app_updates/zip_reading.h"

#include <sys/stat.h>
#include <unistd.h>

#include "kalvor_posix/shared_library.h"

namespace bridge::macos {
namespace {

std::optional<ZipLibrary> load_zip() {
    // Static, so the library object outlives this call while the function pointers bound from it
    // stay in use.
    static const posix::SharedLibrary library(KALVOR_ZIP_SONAME);
    ZipLibrary zip;
    const bool complete =
        library.bind(zip.fdopen, "zip_fdopen") && library.bind(zip.discard, "zip_discard") &&
        library.bind(zip.get_num_entries, "zip_get_num_entries") &&
        library.bind(zip.stat_init, "zip_stat_init") && library.bind(zip.stat_index, "zip_stat_index") &&
        library.bind(zip.file_get_external_attributes, "zip_file_get_external_attributes") &&
        library.bind(zip.fopen_index, "zip_fopen_index") && library.bind(zip.fread, "zip_fread") &&
        library.bind(zip.fclose, "zip_fclose");
    if (!complete) return std::nullopt;
    return zip;
}

const std::optional<ZipLibrary>& zip_library() {
    static const std::optional<ZipLibrary> zip = load_zip();
    return zip;
}

}  // namespace

const ZipLibrary& loaded_zip() { return *zip_library(); }

bool ZipEntry::symbolic_link() const { return unix_mode && S_ISLNK(*unix_mode); }

ZipArchive open_zip(int fd) {
    if (!zip_library()) return nullptr;
    const int own = ::dup(fd);
    if (own < 0) return nullptr;
    int error = 0;
    zip_t* archive = loaded_zip().fdopen(own, ZIP_RDONLY, &error);
    // libzip takes over the descriptor only when the open succeeds; on failure the duplicate is
    // still ours to close.
    if (archive == nullptr) ::close(own);
    return ZipArchive(archive);
}

std::optional<ZipEntry> zip_entry(zip_t* archive, zip_uint64_t index) {
    const auto& zip = loaded_zip();
    zip_stat_t stat;
    zip.stat_init(&stat);
    // The valid mask tells which fields libzip filled in, so name and size are read only when
    // their bits are set.
    if (zip.stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0)
        return std::nullopt;
    ZipEntry entry;
    entry.name = stat.name;
    entry.size = stat.size;
    entry.directory = entry.name.ends_with('/');
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip.file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return std::nullopt;
    // The high 16 bits hold the Unix mode: 0xA1FF0000 gives 0xA1FF, octal 120777, a symbolic link.
    if (system == ZIP_OPSYS_UNIX) entry.unix_mode = attributes >> 16;
    return entry;
}

}  // namespace bridge::macos
