#pragma once

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "folder_listing.h"

namespace ravirov {

// The path of an entry of `folder`. The folder is canonical and the entry is
// not a symbolic link, so the joined path is the entry's canonical path; it
// fails only where resolving it would, past the longest path the system takes.
inline bool join_entry_path(std::string& out, std::string_view folder, std::string_view name) {
    out.assign(folder);
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out.size() < PATH_MAX;
}

// Reads the entry's own metadata; a symbolic link named so by the listing needs no call.
inline bool read_own_metadata(int folder_fd, const FolderListing& listing, const FolderListing::Entry& entry,
                              struct stat& info) {
    if (entry.type == DT_LNK) {
        info.st_mode = S_IFLNK;
        return true;
    }
    return ::fstatat(folder_fd, listing.c_name(entry), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace ravirov
