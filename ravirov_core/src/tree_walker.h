#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "folder_listing.h"
#include "ravirov_core/path_safety.h"
#include "walk_entry.h"

namespace ravirov {

// Walks the folders below one canonical root breadth-first, each listing in
// name order. Links, entries the guard refuses, folders past the depth limit
// and folders that changed between being listed and being opened count as
// skipped; every regular file goes to the visitor. The buffers stay with the
// walker, so walking many roots allocates little.
//
// The visitor provides:
//   bool admit_entry()                   false ends the walk (a limit was reached)
//   void folder_opened(std::string_view) the folder whose entries follow
//   void regular_file(const std::string& path, std::string_view name, const struct stat&)
class TreeWalker {
  public:
    explicit TreeWalker(std::uint32_t max_depth) : max_depth_(max_depth) {}

    // False when the visitor ended the walk.
    template <typename Visitor>
    bool walk(const std::string& root, const WalkGuard& guard, std::uint64_t& skipped, Visitor& visitor) {
        struct stat root_info {};
        queue_.clear();
        if (::stat(root.c_str(), &root_info) != 0) {
            ++skipped;
            return true;
        }
        queue_.push_back(Folder{root, 0, root_info.st_dev, root_info.st_ino});
        while (!queue_.empty()) {
            const Folder folder = std::move(queue_.front());
            queue_.pop_front();
            if (!walk_folder(folder, guard, skipped, visitor)) return false;
        }
        return true;
    }

  private:
    struct Folder {
        std::string path;
        std::uint32_t depth;
        dev_t device;
        ino_t inode;
    };

    template <typename Visitor>
    bool walk_folder(const Folder& folder, const WalkGuard& guard, std::uint64_t& skipped, Visitor& visitor) {
        const posix::FolderHandle open = posix::open_folder(folder.path.c_str());
        struct stat opened {};
        // The folder must still be the one seen while its parent was listed.
        if (!open || ::fstat(::dirfd(open.get()), &opened) != 0 || opened.st_dev != folder.device ||
            opened.st_ino != folder.inode) {
            ++skipped;
            return true;
        }
        listing_.read(open.get());
        listing_.sort_by_name();
        visitor.folder_opened(folder.path);
        for (const auto& entry : listing_.entries()) {
            if (!visitor.admit_entry()) return false;
            examine(::dirfd(open.get()), entry, folder, guard, skipped, visitor);
        }
        for (std::uint64_t i = 0; i < listing_.failed(); ++i) {
            if (!visitor.admit_entry()) return false;
            ++skipped;
        }
        return true;
    }

    template <typename Visitor>
    void examine(int folder_fd, const FolderListing::Entry& entry, const Folder& folder,
                 const WalkGuard& guard, std::uint64_t& skipped, Visitor& visitor) {
        struct stat info {};
        const auto name = listing_.name(entry);
        if (!read_own_metadata(folder_fd, listing_, entry, info) || S_ISLNK(info.st_mode) ||
            !join_entry_path(entry_path_, folder.path, name) || !guard.allows(name) ||
            (folder.depth == 0 && !guard.allows_root_entry(name, info))) {
            ++skipped;
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            if (folder.depth < max_depth_) {
                queue_.push_back(Folder{entry_path_, folder.depth + 1, info.st_dev, info.st_ino});
            } else {
                ++skipped;
            }
        } else if (S_ISREG(info.st_mode)) {
            visitor.regular_file(entry_path_, name, info);
        }
    }

    const std::uint32_t max_depth_;
    std::deque<Folder> queue_;
    FolderListing listing_;
    std::string entry_path_;
};

}  // namespace ravirov
