#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "kalvor_posix/folder_handle.h"

namespace ravirov {

enum class WalkOrder {
    native,              // the order the file system lists a folder in
    by_name,             // byte order of the names
    by_name_descending,  // the reverse of it
};

enum class WalkTraversal {
    // Every folder of one depth before the next. Folders wait as paths and are
    // reopened without following links, then checked to be the folder listed.
    breadth_first,
    // A folder's entries as soon as the folder is found, opened from its
    // parent's descriptor; one descriptor stays open per level.
    depth_first,
};

// Whose metadata a walk with readers reads along with each listing; any other
// entry's is read on the walk's thread when the visitor asks for it.
enum class WalkStatusAhead {
    files,        // the entries the listing does not name a folder or a link
    every_entry,  // all
};

// How one folder tree is walked. Nothing is ever followed: a symbolic link
// below the root reaches the visitor as a link and is never entered.
struct Walk {
    // Folders holding entries deeper than this are not entered; the root's
    // entries are at depth 0.
    std::uint32_t max_depth = std::numeric_limits<std::uint32_t>::max();
    // Entries examined before the walk ends; a listing that failed part-way
    // counts as one entry.
    std::uint64_t entry_budget = std::numeric_limits<std::uint64_t>::max();
    WalkOrder order = WalkOrder::native;
    WalkTraversal traversal = WalkTraversal::depth_first;
    // Folders on another mount than the root's (another file system, a kernel
    // pseudo file system such as proc or devtmpfs, or a bind mount) are not entered.
    bool one_mount = false;
    // Threads that read folders ahead of the visitor (open, list, sort and read
    // the entries' metadata) while it still sees every entry on the calling
    // thread, one at a time and in the same order, so what a walk finds does
    // not depend on them; 0: the calling thread reads each folder when it gets
    // to it. A depth-first walk reads ahead every folder within the depth
    // limit, whether or not the visitor enters it.
    unsigned readers = 0;
    WalkStatusAhead status_ahead = WalkStatusAhead::files;
};

// The readers for a walk of a whole tree: one per processor this process may
// run on, at most 8 and at most KALVOR_WALK_THREADS when it is set; 0 when
// that leaves one.
unsigned walk_readers();

// A folder the walk could not read: its path and the error number (0 when it
// was no longer the folder listed, or the reason is not known).
struct WalkFailure {
    const std::string& path;
    int error;
};

// One entry of a listed folder as the visitor sees it.
class WalkEntry {
  public:
    WalkEntry(int folder_fd, const std::string& folder_path, std::string_view name, unsigned char type,
              std::uint32_t depth, std::string& path_buffer)
        : folder_fd_(folder_fd),
          folder_path_(folder_path),
          name_(name),
          type_(type),
          depth_(depth),
          path_buffer_(path_buffer) {}

    std::string_view name() const { return name_; }
    // NUL-terminated, for the *at() calls.
    const char* c_name() const { return name_.data(); }
    // The listing's d_type: DT_UNKNOWN when the file system does not tell.
    unsigned char type() const { return type_; }
    // The depth of the folder holding the entry.
    std::uint32_t depth() const { return depth_; }
    int folder_fd() const { return folder_fd_; }
    const std::string& folder_path() const { return folder_path_; }

    // The entry's own metadata (a link is not followed), read once; nullptr
    // when it cannot be read, and status_error() then tells why.
    const struct stat* status();
    int status_error() const { return status_error_; }

    // The folder's path joined with the name; nullptr past the longest path
    // the system resolves. The text lives until the next entry.
    const std::string* path();

    // The walk hands over the metadata it read with the listing: `info`, or
    // nullptr with the errno of the failed read.
    void set_status(const struct stat* info, int error);

  private:
    int folder_fd_;
    const std::string& folder_path_;
    std::string_view name_;
    unsigned char type_;
    std::uint32_t depth_;
    std::string& path_buffer_;
    struct stat status_ {};
    int status_error_ = 0;
    enum class Read { not_yet, done, failed } read_ = Read::not_yet;
};

enum class WalkStep {
    next,   // go on with the following entry
    enter,  // walk the entry as a folder
    stop,   // end the walk
};

// What a walk tells its visitor. Only entry() must be given.
class WalkVisitor {
  public:
    virtual ~WalkVisitor() = default;

    // Asked before each entry (and each failed listing) within the budget;
    // false ends the walk.
    virtual bool admit() { return true; }
    // A folder was opened and listed; its `entry_count` entries follow.
    virtual void folder_opened(const std::string& path, std::size_t entry_count) {
        static_cast<void>(path);
        static_cast<void>(entry_count);
    }
    virtual WalkStep entry(WalkEntry& entry) = 0;
    // The entry would be entered but lies deeper than the walk goes.
    virtual WalkStep too_deep(WalkEntry& entry) {
        static_cast<void>(entry);
        return WalkStep::next;
    }
    // Depth-first walks only: every entry of the entered folder `name` of the
    // open folder `parent_fd` has been visited (the root is never left).
    virtual WalkStep folder_left(int parent_fd, const char* name, const std::string& path) {
        static_cast<void>(parent_fd);
        static_cast<void>(name);
        static_cast<void>(path);
        return WalkStep::next;
    }
    // A folder could not be opened, was no longer the folder listed, or its
    // listing failed part-way.
    virtual void unreadable(const WalkFailure& failure) { static_cast<void>(failure); }
    // Walks that stay on the root's mount: the folder at `path`, open as
    // `folder_fd`, lies on another mount and is not entered.
    virtual void other_mount(const std::string& path, int folder_fd) {
        static_cast<void>(path);
        static_cast<void>(folder_fd);
    }
};

enum class WalkEnd { finished, stopped, budget_spent };

// Walks the tree below the open folder `root` (whose path is `root_path`);
// an empty handle is reported as unreadable.
WalkEnd walk_tree(const Walk& walk, posix::FolderHandle root, const std::string& root_path,
                  WalkVisitor& visitor);

// What measure_tree() found below one folder.
struct TreeMeasure {
    std::uint64_t bytes = 0;       // the lengths of the regular files, saturating
    std::uint64_t entries = 0;     // entries examined
    std::uint64_t unreadable = 0;  // links, entries and folders that could not be read
    bool too_deep = false;         // a folder lay deeper than the walk goes (the walk ended there)
    bool budget_spent = false;     // the entry budget ended the walk
    // Folders on another mount that keeps files on a disk, left out by a walk
    // that stays on the root's mount.
    std::uint64_t other_mounts = 0;

    bool complete() const { return unreadable == 0 && !too_deep && !budget_spent && other_mounts == 0; }
};

// Sums the regular files below `root`; folders and links are told apart by the
// listing where it says, so only files and unknown entries cost a stat.
TreeMeasure measure_tree(const Walk& walk, posix::FolderHandle root, const std::string& root_path);

}  // namespace ravirov
