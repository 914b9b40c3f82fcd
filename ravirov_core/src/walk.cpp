/*
 * Walks a folder tree breadth-first or depth-first and reports each entry to a visitor, whose
 * answers decide whether to go on, enter a folder or stop. Walker holds what both orders share:
 * the entry budget, the depth limit and the reason the walk ended. Its subclasses differ in how
 * they keep pending folders, a queue or a stack of frames. Folders come from a WalkFolders source
 * that reads in turn or ahead, and each one obtained has to be released after its last use.
 * measure_tree is such a walk with a visitor that adds up file sizes.
 */
#include "ravirov_core/walk.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <vector>

#include "kalvor_posix/file_system.h"
#include "ravirov_core/saturating.h"
#include "read_ahead.h"

namespace ravirov {

// Reads the metadata on first use and remembers the outcome, failure included, so later calls cost
// no system call. A link describes itself, not its target.
const struct stat* WalkEntry::status() {
    if (read_ == Read::not_yet) {
        read_ =
            ::fstatat(folder_fd_, c_name(), &status_, AT_SYMLINK_NOFOLLOW) == 0 ? Read::done : Read::failed;
        // Saved at once, before another call can overwrite errno.
        if (read_ == Read::failed) status_error_ = errno;
    }
    return read_ == Read::done ? &status_ : nullptr;
}

// Rebuilds the path in path_buffer_ on each call, adding a slash only where one is lacking: "/"
// and "etc" give "/etc". PATH_MAX includes the terminating zero, so a path of exactly that size is
// already too long and gives null.
const std::string* WalkEntry::path() {
    path_buffer_.assign(folder_path_);
    if (path_buffer_.empty() || path_buffer_.back() != '/') path_buffer_.push_back('/');
    path_buffer_.append(name_);
    return path_buffer_.size() < PATH_MAX ? &path_buffer_ : nullptr;
}

// Takes over metadata read elsewhere, so status() makes no call of its own. A null info records a
// failed read with its error.
void WalkEntry::set_status(const struct stat* info, int error) {
    if (info != nullptr) status_ = *info;
    read_ = info != nullptr ? Read::done : Read::failed;
    status_error_ = error;
}

namespace {

// The metadata read with the listing, when it was.
void hand_over_status(WalkEntry& entry, const ReadFolder& folder, std::size_t index) {
    // Leaves the entry unread, and status() then does the reading on demand. The empty test must
    // precede the index.
    if (folder.statuses.empty() || !folder.statuses[index].read) return;
    const EntryStatus& status = folder.statuses[index];
    entry.set_status(status.error == 0 ? &status.info : nullptr, status.error);
}

// What both traversals share: the budget, the visitor's answers and the depth limit.
class Walker {
  public:
    Walker(const Walk& walk, WalkVisitor& visitor) : walk_(walk), visitor_(visitor) {}
    virtual ~Walker() = default;

    // An empty root handle is reported as one unreadable folder with error 0, and the walk still
    // counts as finished.
    WalkEnd run(posix::FolderHandle root, const std::string& root_path) {
        if (!root) {
            visitor_.unreadable(WalkFailure{root_path, 0});
            return WalkEnd::finished;
        }
        FolderReading how;
        how.order = walk_.order;
        how.one_mount = walk_.one_mount;
        // Looked up only when the walk is confined to one mount.
        if (walk_.one_mount) how.root_mount = posix::mount_of(::dirfd(root.get()));
        how.max_depth = walk_.max_depth;
        if (walk_.readers == 0) {
            FoldersReadInTurn folders(how);
            walk_with(folders, std::move(root), root_path);
        } else {
            how.statuses = true;
            // A breadth-first walk reads the metadata of each folder it enters itself.
            how.status_ahead = walk_.traversal == WalkTraversal::breadth_first ? WalkStatusAhead::every_entry
                                                                               : walk_.status_ahead;
            how.note_folders = walk_.traversal == WalkTraversal::depth_first;
            ReadAhead folders(how, walk_.readers);
            walk_with(folders, std::move(root), root_path);
        }
        return end_;
    }

  protected:
    virtual void walk_from(ReadFolder& root, const std::string& root_path) = 0;
    // Walks the folder the visitor asked for; it lies within the depth limit.
    virtual void enter(WalkEntry& entry) = 0;

    WalkFolders& folders() { return *folders_; }

    // False (with the end noted) when the walk ends before the next entry.
    bool admit() {
        // Tested before counting: a budget of 3 lets three entries through, and the fourth ends
        // the walk as budget_spent without asking the visitor.
        if (taken_ >= walk_.entry_budget) {
            end_ = WalkEnd::budget_spent;
            return false;
        }
        ++taken_;
        if (visitor_.admit()) return true;
        end_ = WalkEnd::stopped;
        return false;
    }

    // False when the walk ends at this entry.
    bool visit(WalkEntry& entry) {
        switch (visitor_.entry(entry)) {
            case WalkStep::next:
                return true;
            case WalkStep::stop:
                end_ = WalkEnd::stopped;
                return false;
            case WalkStep::enter:
                break;
        }
        // The depth is that of the folder holding the entry, so a max_depth of 0 enters no folder
        // at all.
        if (entry.depth() >= walk_.max_depth) {
            if (visitor_.too_deep(entry) != WalkStep::stop) return true;
            end_ = WalkEnd::stopped;
            return false;
        }
        // A folder that cannot be entered is reported by enter itself and does not end the walk.
        enter(entry);
        return true;
    }

    // The folder `name` of the open folder `parent_fd` is done; false when the walk ends there.
    bool leave(int parent_fd, const std::string& name, const std::string& path) {
        if (visitor_.folder_left(parent_fd, name.c_str(), path) != WalkStep::stop) return true;
        end_ = WalkEnd::stopped;
        return false;
    }

    // A listing that failed part-way; false when the walk ends before it.
    bool visit_failed_listing(std::uint64_t failures, const std::string& path, int error) {
        // Each failure takes one unit of the budget, just as a listed entry does.
        for (std::uint64_t i = 0; i < failures; ++i) {
            if (!admit()) return false;
            visitor_.unreadable(WalkFailure{path, error});
        }
        return true;
    }

    const Walk& walk_;
    WalkVisitor& visitor_;
    std::string entry_path_;

  private:
    void walk_with(WalkFolders& folders, posix::FolderHandle root, const std::string& root_path) {
        folders_ = &folders;
        walk_from(folders.root(std::move(root)), root_path);
    }

    // Points to a local of run(), so it is valid only while walk_with is running.
    WalkFolders* folders_ = nullptr;
    std::uint64_t taken_ = 0;
    WalkEnd end_ = WalkEnd::finished;
};

// Visits a folder's entries completely before any folder queued from it; folder_left is not called
// in this order.
class BreadthFirstWalker final : public Walker {
  public:
    using Walker::Walker;

  private:
    void walk_from(ReadFolder& root, const std::string& root_path) override {
        const bool go_on = walk_folder(root, root_path);
        // Released whether or not the walk goes on; the queue is touched only if it does.
        folders().release(root);
        while (go_on && folders().has_queued()) {
            ReadFolder& folder = folders().next_queued();
            if (folder.listed() && !walk_folder(folder, folder.path)) {
                folders().release(folder);
                return;
            }
            // A folder that was not listed ends up here without visits: it could not be opened, or
            // it lies on another mount. Its descriptor and path are needed until the release
            // below.
            if (!folder.folder.is_open()) visitor_.unreadable(WalkFailure{folder.path, folder.error});
            if (folder.other_mount) visitor_.other_mount(folder.path, folder.folder.fd());
            folders().release(folder);
        }
    }

    bool walk_folder(const ReadFolder& folder, const std::string& path) {
        const auto& entries = folder.listing.entries();
        visitor_.folder_opened(path, entries.size());
        const int fd = folder.folder.fd();
        for (std::size_t index = 0; index < entries.size(); ++index) {
            if (!admit()) return false;
            WalkEntry entry(fd, path, folder.listing.name(entries[index]), entries[index].type, folder.depth,
                            entry_path_);
            hand_over_status(entry, folder, index);
            if (!visit(entry)) return false;
        }
        return visit_failed_listing(folder.listing.failed(), path, folder.listing.error());
    }

    void enter(WalkEntry& entry) override {
        // The listing's type may be outdated, so the metadata decides whether this is a folder
        // before it is queued.
        const struct stat* info = entry.status();
        const std::string* path = entry.path();
        if (info == nullptr || path == nullptr || !S_ISDIR(info->st_mode)) {
            // Unreadable, a path too long, or no longer a folder since the listing.
            const int error = info == nullptr ? entry.status_error() : path == nullptr ? ENAMETOOLONG : 0;
            // With no usable path of its own, the entry is reported under the folder that holds
            // it.
            visitor_.unreadable(WalkFailure{path != nullptr ? *path : entry.folder_path(), error});
            return;
        }
        // The device and inode seen now travel with the path, since the folder may be read much
        // later.
        folders().queue(*path, entry.depth() + 1, info->st_dev, info->st_ino);
    }
};

// Keeps the open folders as a stack: frames_[0] to frames_[open_ - 1] are in use, the deepest
// last. Frames above that stay allocated so their strings can be reused.
class DepthFirstWalker final : public Walker {
  public:
    using Walker::Walker;

  private:
    struct Frame {
        ReadFolder* folder = nullptr;
        std::string name;  // in the folder below; empty for the root
        std::string path;
        std::size_t next = 0;
    };

    void walk_from(ReadFolder& root, const std::string& root_path) override {
        push(root, {}, root_path);
        while (open_ > 0 && step()) {
        }
        while (open_ > 0) folders().release(*frames_[--open_].folder);
    }

    // Takes the next entry of the deepest open folder; false when the walk ends.
    bool step() {
        // A reference into frames_, which push may reallocate; it must not be used after visit,
        // which can enter a folder.
        Frame& top = frames_[open_ - 1];
        ReadFolder& folder = *top.folder;
        const auto& entries = folder.listing.entries();
        if (top.next < entries.size()) {
            // Advanced before the visit, so enter finds the current entry at next - 1 and the walk
            // resumes behind it on return.
            const std::size_t index = top.next++;
            if (!admit()) return false;
            WalkEntry entry(folder.folder.fd(), top.path, folder.listing.name(entries[index]),
                            entries[index].type, folder.depth, entry_path_);
            hand_over_status(entry, folder, index);
            return visit(entry);
        }
        // Copied out because the folder must not be read after its release. The frame's name and
        // path remain usable, as nothing is pushed before the end of this step.
        const std::uint64_t failures = folder.listing.failed();
        const int error = folder.listing.error();
        --open_;
        folders().release(folder);
        if (!visit_failed_listing(failures, top.path, error)) return false;
        // The root has no parent and is not reported as left. For others the parent is now on top,
        // with its descriptor still open.
        return open_ == 0 || leave(frames_[open_ - 1].folder->folder.fd(), top.name, top.path);
    }

    void push(ReadFolder& folder, std::string_view name, const std::string& path) {
        // Growing the vector can move every frame, so neither argument may refer to a string
        // inside one.
        if (frames_.size() == open_) frames_.emplace_back();
        Frame& frame = frames_[open_++];
        frame.folder = &folder;
        frame.name.assign(name);
        frame.path.assign(path);
        frame.next = 0;
        visitor_.folder_opened(frame.path, folder.listing.entries().size());
    }

    void enter(WalkEntry& entry) override {
        const Frame& top = frames_[open_ - 1];
        ReadFolder& child = folders().child(*top.folder, static_cast<std::uint32_t>(top.next - 1));
        child_path_.assign(entry.folder_path());
        if (child_path_.empty() || child_path_.back() != '/') child_path_.push_back('/');
        child_path_.append(entry.name());
        if (!child.listed()) {
            if (child.other_mount) visitor_.other_mount(child_path_, child.folder.fd());
            // Both values are read before the release, after which child must not be used.
            const bool opened = child.folder.is_open();
            const int error = child.error;
            folders().release(child);
            if (!opened) visitor_.unreadable(WalkFailure{child_path_, error});
            return;
        }
        // The entry's name lies in its folder's listing, which stays where it is.
        push(child, entry.name(), child_path_);
    }

    std::vector<Frame> frames_;
    std::size_t open_ = 0;
    std::string child_path_;
};

// Pipes, sockets and devices come out as DT_UNKNOWN, so Measurer counts them as entries but adds
// no bytes.
unsigned char type_of(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISLNK(mode)) return DT_LNK;
    return DT_UNKNOWN;
}

class Measurer final : public WalkVisitor {
  public:
    WalkStep entry(WalkEntry& entry) override {
        ++measure_.entries;
        unsigned char type = entry.type();
        // Only files, for their size, and entries of unknown type need metadata here; folders and
        // links are settled by the listing, which saves a call for each.
        if (type == DT_REG || type == DT_UNKNOWN) {
            const struct stat* info = entry.status();
            if (info == nullptr) {
                ++measure_.unreadable;
                return WalkStep::next;
            }
            type = type_of(info->st_mode);
            if (type == DT_REG) {
                // This is the file's length, not the space it occupies, and a file with two names
                // in the tree is added twice.
                measure_.bytes = saturating_add(measure_.bytes, static_cast<std::uint64_t>(info->st_size));
                return WalkStep::next;
            }
        }
        if (type == DT_DIR) return WalkStep::enter;
        // Links are not followed; they are counted as unreadable instead.
        if (type == DT_LNK) ++measure_.unreadable;
        return WalkStep::next;
    }

    // Ends the whole walk, so the totals are partial whenever too_deep is set.
    WalkStep too_deep(WalkEntry&) override {
        measure_.too_deep = true;
        return WalkStep::stop;
    }

    void unreadable(const WalkFailure&) override { ++measure_.unreadable; }

    void other_mount(const std::string&, int folder_fd) override {
        if (posix::holds_stored_files(folder_fd)) ++measure_.other_mounts;
    }

    TreeMeasure& measure() { return measure_; }

  private:
    TreeMeasure measure_;
};

}  // namespace

// The walker is a temporary that keeps references to walk and visitor, both of which outlive the
// call to run.
WalkEnd walk_tree(const Walk& walk, posix::FolderHandle root, const std::string& root_path,
                  WalkVisitor& visitor) {
    if (walk.traversal == WalkTraversal::breadth_first)
        return BreadthFirstWalker(walk, visitor).run(std::move(root), root_path);
    return DepthFirstWalker(walk, visitor).run(std::move(root), root_path);
}

TreeMeasure measure_tree(const Walk& walk, posix::FolderHandle root, const std::string& root_path) {
    Measurer measurer;
    const WalkEnd end = walk_tree(walk, std::move(root), root_path, measurer);
    // Tells a total cut short by the budget from a complete one; the visitor itself never learns
    // of it.
    measurer.measure().budget_spent = end == WalkEnd::budget_spent;
    return measurer.measure();
}

}  // namespace ravirov
