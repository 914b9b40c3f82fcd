/*
 * Unpacks the expected application from a ZIP update into a private directory that is removed when
 * its owner is destroyed. UpdateExtractionDirectory::create makes that directory, and
 * extract_expected_zip_app then walks the archive entry by entry, passing over other top-level
 * names. Folders and files are opened relative to a descriptor of the directory, one path
 * component at a time, so a link planted on the way is refused, not followed. The first failure
 * ends the extraction and leaves what was already written to the directory's destructor.
 */
#include <fcntl.h>
#include <kalvor_posix/file_descriptor.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "app_updates/private_directory.h"
#include "app_updates/zip_archive.h"
#include "app_updates/zip_reading.h"

namespace bridge::macos {
namespace fs = std::filesystem;

namespace {

constexpr int kDirectoryAttempts = 16;
constexpr std::size_t kCopyBlock = 1 << 20;

// Lets a unique_ptr close the open entry on each return path of copy_entry.
struct ZipFileRelease {
    void operator()(zip_file_t* file) const { loaded_zip().fclose(file); }
};

// Walks down from the extraction directory one component at a time, making
// each missing folder, never through a link. Nothing when a step fails.
std::optional<posix::FileDescriptor> folder_below(int root, std::string_view relative) {
    // A duplicate, because the loop replaces and closes `current` at each step while the root
    // descriptor must stay open for the following entries.
    posix::FileDescriptor current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (std::size_t start = 0; current.is_open() && start < relative.size();) {
        auto end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string component(relative.substr(start, end - start));
        start = end + 1;
        // An existing name is accepted here whatever it is; the openat below then fails if it is a
        // link or not a directory.
        if (::mkdirat(current.fd(), component.c_str(), 0777) != 0 && errno != EEXIST) return std::nullopt;
        // The new descriptor is opened relative to the old one before the assignment replaces it.
        current = posix::FileDescriptor(
            ::openat(current.fd(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!current.is_open()) return std::nullopt;
    return current;
}

// Copies the entry's data through the buffer, never more than it declares;
// its length and CRC must agree.
bool copy_entry(zip_t* archive, zip_uint64_t index, std::uint64_t declared, int out, std::string& buffer) {
    std::unique_ptr<zip_file_t, ZipFileRelease> file(loaded_zip().fopen_index(archive, index, 0));
    if (!file) return false;
    std::uint64_t total = 0;
    for (;;) {
        const auto count = loaded_zip().fread(file.get(), buffer.data(), buffer.size());
        if (count < 0) return false;
        // End of data counts as success only at the exact declared length, so a short entry fails.
        if (count == 0) return total == declared;
        total += static_cast<std::uint64_t>(count);
        // Tested before the write, so the block that goes past the declared size never reaches the
        // disk.
        if (total > declared) return false;
        // write may take less than it was given; the loop continues from the first unwritten byte
        // and repeats a call that a signal interrupted.
        for (zip_int64_t written = 0; written < count;) {
            const auto result =
                ::write(out, buffer.data() + written, static_cast<std::size_t>(count - written));
            if (result < 0 && errno == EINTR) continue;
            if (result <= 0) return false;
            written += result;
        }
    }
}

std::optional<std::string> extract_file(zip_t* archive, zip_uint64_t index, const ZipEntry& entry, int root,
                                        const std::string& path, std::string& buffer) {
    const auto slash = path.rfind('/');
    // Without a slash the path is the application name itself, which has to be a folder and not a
    // plain file.
    if (slash == std::string::npos) return "update_zip_target_unsafe";
    const auto folder = folder_below(root, std::string_view(path).substr(0, slash));
    if (!folder) return "update_zip_extract_failed";
    // O_EXCL makes a second entry with the same path fail instead of overwriting the first. For
    // "A.app/Contents/Info.plist" the folder is "A.app/Contents" and the name opened here is
    // "Info.plist".
    const posix::FileDescriptor out(::openat(folder->fd(), path.substr(slash + 1).c_str(),
                                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.is_open()) return "update_zip_duplicate_or_extract_failed";
    if (!copy_entry(archive, index, entry.size, out.fd(), buffer)) return "update_zip_extract_failed";
    // Only the permission bits: a set-user-id or set-group-id bit never comes from an archive.
    if (entry.unix_mode) ::fchmod(out.fd(), *entry.unix_mode & 0777);
    return std::nullopt;
}

std::string zip_directory_name(std::int64_t nanoseconds, int attempt) {
    return "zip-" + std::to_string(::getpid()) + "-" + std::to_string(nanoseconds) + "-" +
           std::to_string(attempt);
}

}  // namespace

std::variant<UpdateExtractionDirectory, std::string> UpdateExtractionDirectory::create() {
    const auto work = app_updates::update_engine_directory();
    if (!app_updates::ensure_private_directory(work)) return std::string("update_temp_directory_failed");
    const auto nanoseconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    for (int attempt = 0; attempt < kDirectoryAttempts; ++attempt) {
        auto path = work / zip_directory_name(nanoseconds, attempt);
        // mkdir fails on an existing name, so success means this call made the directory. Only a
        // taken name leads to another attempt with the next number; other errors end the loop.
        if (::mkdir(path.c_str(), 0700) == 0) {
            // The object takes over the path before the privacy check, so its destructor runs when
            // that check breaks out of the loop.
            UpdateExtractionDirectory directory(std::move(path));
            if (!app_updates::is_private_directory(directory.path())) break;
            return directory;
        }
        if (errno != EEXIST) break;
    }
    return std::string("update_temp_directory_failed");
}

// The exchange leaves the source with an empty path, which its destructor skips; otherwise the
// moved-from object would delete the directory still in use.
UpdateExtractionDirectory::UpdateExtractionDirectory(UpdateExtractionDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

// Deletes recursively, so it first confirms that the work directory is still private and that the
// path lies inside it; if not, the directory is left alone.
UpdateExtractionDirectory::~UpdateExtractionDirectory() {
    const auto work = app_updates::update_engine_directory();
    if (path_.empty() || !app_updates::is_private_directory(work) || !app_updates::lies_inside(path_, work))
        return;
    // The error_code overload reports failure without a filesystem_error, which must not leave a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::optional<std::string> extract_expected_zip_app(const fs::path& archive_path,
                                                    std::string_view expected_app,
                                                    const UpdateExtractionDirectory& directory) {
    // Declared before the archive, so it is destroyed after it and the descriptor stays open while
    // the archive is in use.
    const posix::FileDescriptor file(::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return "update_zip_unavailable";
    const auto archive = open_zip(file.fd());
    if (!archive) return "update_zip_invalid";
    const posix::FileDescriptor root(
        ::open(directory.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.is_open()) return "update_zip_target_unsafe";
    const auto count = loaded_zip().get_num_entries(archive.get(), 0);
    if (count < 0) return "update_zip_invalid";
    // One copy buffer for all entries: a fresh megabyte per file costs more than the copy of a small one.
    std::string buffer(kCopyBlock, '\0');
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto entry = zip_entry(archive.get(), static_cast<zip_uint64_t>(index));
        if (!entry) return "update_zip_invalid";
        const auto path = safe_archive_entry_path(entry->name);
        if (!path) return "update_zip_unsafe_path";
        // Name checks come before this skip, so an unsafe name anywhere in the walk fails the
        // extraction, even outside the application. A path without a slash is compared whole.
        if (path->substr(0, path->find('/')) != expected_app) continue;
        if (entry->symbolic_link()) return "update_zip_symlink_not_allowed";
        if (!app_updates::lies_inside(directory.path() / *path, directory.path()))
            return "update_zip_target_unsafe";
        // A folder entry may come after files inside it; folder_below accepts folders that already
        // exist.
        if (entry->directory) {
            if (!folder_below(root.fd(), *path)) return "update_zip_extract_failed";
        } else if (auto error = extract_file(archive.get(), static_cast<zip_uint64_t>(index), *entry,
                                             root.fd(), *path, buffer)) {
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace bridge::macos
