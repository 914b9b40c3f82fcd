/*
 * Turns a descriptor into a filled ReadFolder: the listing in the walk's order and, on request,
 * the entries' metadata and which of them are folders. The root comes as a duplicate of its
 * stream's descriptor; other folders are opened by name below their parent or by stored path, pass
 * a mount check and then share the same listing step. A failed open leaves the folder closed with
 * its reason in the record. No lock is taken here, so one thread at a time may fill a record.
 */
#include "read_folder.h"

#include <fcntl.h>

#include <cerrno>

#include "kalvor_posix/file_system.h"

namespace ravirov {
namespace {

bool status_wanted(unsigned char type, WalkStatusAhead ahead) {
    return ahead == WalkStatusAhead::every_entry || (type != DT_DIR && type != DT_LNK);
}

// Needs the status filled in first: where the file system gives no entry type, only the mode tells
// a folder.
bool is_folder(unsigned char type, const EntryStatus& status) {
    if (type == DT_DIR) return true;
    return type == DT_UNKNOWN && status.read && status.error == 0 && S_ISDIR(status.info.st_mode);
}

void read_statuses(ReadFolder& read, const FolderReading& how) {
    const int fd = read.folder.fd();
    const auto& entries = read.listing.entries();
    // With max_depth 2, folders at depths 0 and 1 note their subfolders; one at depth 2 notes
    // none.
    const bool may_enter = how.note_folders && read.depth < how.max_depth;
    read.statuses.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EntryStatus& status = read.statuses[i];
        status.read = status_wanted(entries[i].type, how.status_ahead);
        if (status.read) {
            const char* name = read.listing.c_name(entries[i]);
            // A failure stays with its entry and the loop goes on.
            status.error = ::fstatat(fd, name, &status.info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
        }
        if (may_enter && is_folder(entries[i].type, status))
            read.folders.push_back(static_cast<std::uint32_t>(i));
    }
}

void read_open_folder(ReadFolder& read, posix::FileDescriptor opened, const FolderReading& how) {
    read.folder = std::move(opened);
    if (!read.folder.is_open()) {
        read.error = errno;
        return;
    }
    read.listing.read(read.folder.fd());
    // Sorting must come before the statuses, which are matched to entries by position, as are the
    // noted folder indices.
    if (how.order == WalkOrder::by_name) read.listing.sort_by_name();
    if (how.order == WalkOrder::by_name_descending) read.listing.sort_by_name_descending();
    if (how.statuses) read_statuses(read, how);
}

// A folder on another mount than the root's is kept open but not listed when
// the walk stays on the root's mount.
void read_on_root_mount(ReadFolder& read, posix::FileDescriptor opened, const FolderReading& how) {
    if (how.one_mount && posix::mount_of(opened.fd()) != how.root_mount) {
        read.folder = std::move(opened);
        read.other_mount = true;
        return;
    }
    read_open_folder(read, std::move(opened), how);
}

}  // namespace

void read_root_folder(ReadFolder& read, posix::FolderHandle root, const FolderReading& how) {
    // The duplicate outlives the stream, which closes when root goes out of scope.
    read_open_folder(read, posix::FileDescriptor(::fcntl(::dirfd(root.get()), F_DUPFD_CLOEXEC, 0)), how);
}

void read_folder_at(ReadFolder& read, int parent_fd, const char* name, const FolderReading& how) {
    posix::FileDescriptor opened(::openat(parent_fd, name, posix::kFolderOpenFlags));
    if (!opened.is_open()) {
        read.error = errno;
        return;
    }
    read_on_root_mount(read, std::move(opened), how);
}

void read_folder_again(ReadFolder& read, const FolderReading& how) {
    posix::FileDescriptor opened(::open(read.path.c_str(), posix::kFolderOpenFlags));
    struct stat info {};
    if (!opened.is_open() || ::fstat(opened.fd(), &info) != 0) {
        read.error = errno;
        return;
    }
    // The folder must still be the one seen while its parent was listed.
    if (info.st_dev != read.device || info.st_ino != read.inode) {
        read.error = 0;
        return;
    }
    read_on_root_mount(read, std::move(opened), how);
}

// Depth, path, device and inode stay, so an evicted folder can be read again from the same record.
void clear_read_folder(ReadFolder& read) {
    read.folder = posix::FileDescriptor();
    read.error = 0;
    read.other_mount = false;
    read.statuses.clear();
    read.folders.clear();
}

}  // namespace ravirov
