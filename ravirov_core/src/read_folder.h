#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "folder_listing.h"
#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/folder_handle.h"
#include "ravirov_core/walk.h"

namespace ravirov {

// What every folder of one walk is read with.
struct FolderReading {
    WalkOrder order = WalkOrder::native;
    bool one_mount = false;
    std::uint64_t root_mount = 0;
    // Whether the entries' metadata is read with the listing, and whose.
    bool statuses = false;
    WalkStatusAhead status_ahead = WalkStatusAhead::files;
    // Whether the folders among the entries are noted (with the metadata only).
    bool note_folders = false;
    std::uint32_t max_depth = 0;
};

// An entry's own metadata as read with its folder's listing.
struct EntryStatus {
    struct stat info;
    int error;  // the errno of a failed read, 0 when it was read
    bool read;  // false: not read with the listing, read when asked
};

// One folder as a walk reads it: opened, listed in the walk's order and, when
// the reading says so, its entries' metadata read.
struct ReadFolder {
    posix::FileDescriptor folder;
    // Why the folder was not opened: the errno, or 0 when it was no longer the folder listed.
    int error = 0;
    // Opened but on another mount than the root's: not listed.
    bool other_mount = false;
    FolderListing listing;
    std::vector<EntryStatus> statuses;  // one per listed entry, or none
    // The listed entries that are folders within the depth limit (with statuses only).
    std::vector<std::uint32_t> folders;
    std::uint32_t depth = 0;  // of its entries
    // Where a folder that waited as a path is reopened, and what it must still be.
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;

    bool listed() const { return folder.is_open() && !other_mount; }
};

// Lists the root, open as a folder stream that has not been read from.
void read_root_folder(ReadFolder& read, posix::FolderHandle root, const FolderReading& how);

// Opens and lists the folder `name` of the open folder `parent_fd`.
void read_folder_at(ReadFolder& read, int parent_fd, const char* name, const FolderReading& how);

// Reopens the folder at `read.path` without following a link in its last
// component and lists it when it is still the folder `read.device`, `read.inode`.
void read_folder_again(ReadFolder& read, const FolderReading& how);

// Forgets what was read, keeping the buffers for the next folder.
void clear_read_folder(ReadFolder& read);

}  // namespace ravirov
