#include "ravirov_core/walk.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "folder_listing.h"
#include "kalvor_posix/file_system.h"
#include "ravirov_core/saturating.h"

namespace ravirov {

const struct stat* WalkEntry::status() {
    if (read_ == Read::not_yet) {
        read_ =
            ::fstatat(folder_fd_, c_name(), &status_, AT_SYMLINK_NOFOLLOW) == 0 ? Read::done : Read::failed;
        if (read_ == Read::failed) status_error_ = errno;
    }
    return read_ == Read::done ? &status_ : nullptr;
}

const std::string* WalkEntry::path() {
    path_buffer_.assign(folder_path_);
    if (path_buffer_.empty() || path_buffer_.back() != '/') path_buffer_.push_back('/');
    path_buffer_.append(name_);
    return path_buffer_.size() < PATH_MAX ? &path_buffer_ : nullptr;
}

namespace {

void order_listing(FolderListing& listing, WalkOrder order) {
    if (order == WalkOrder::by_name) listing.sort_by_name();
    if (order == WalkOrder::by_name_descending) listing.sort_by_name_descending();
}

// What both traversals share: the budget, the visitor's answers and the depth limit.
class Walker {
  public:
    Walker(const Walk& walk, WalkVisitor& visitor) : walk_(walk), visitor_(visitor) {}
    virtual ~Walker() = default;

    WalkEnd run(posix::FolderHandle root, const std::string& root_path) {
        if (!root) {
            visitor_.unreadable(WalkFailure{root_path, 0});
            return WalkEnd::finished;
        }
        if (walk_.one_mount) root_mount_ = posix::mount_of(::dirfd(root.get()));
        walk_from(std::move(root), root_path);
        return end_;
    }

  protected:
    virtual void walk_from(posix::FolderHandle root, const std::string& root_path) = 0;
    // Walks the folder the visitor asked for; it lies within the depth limit.
    virtual void enter(WalkEntry& entry) = 0;

    // False (with the end noted) when the walk ends before the next entry.
    bool admit() {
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
        if (entry.depth() >= walk_.max_depth) {
            if (visitor_.too_deep(entry) != WalkStep::stop) return true;
            end_ = WalkEnd::stopped;
            return false;
        }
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
        for (std::uint64_t i = 0; i < failures; ++i) {
            if (!admit()) return false;
            visitor_.unreadable(WalkFailure{path, error});
        }
        return true;
    }

    // False for an opened folder the walk stays out of.
    bool may_walk(int folder_fd) const {
        return !walk_.one_mount || posix::mount_of(folder_fd) == root_mount_;
    }

    const Walk& walk_;
    WalkVisitor& visitor_;
    std::string entry_path_;

  private:
    std::uint64_t taken_ = 0;
    std::uint64_t root_mount_ = 0;
    WalkEnd end_ = WalkEnd::finished;
};

class BreadthFirstWalker final : public Walker {
  public:
    using Walker::Walker;

  private:
    struct Pending {
        std::string path;
        std::uint32_t depth;
        dev_t device;
        ino_t inode;
    };

    void walk_from(posix::FolderHandle root, const std::string& root_path) override {
        if (!walk_folder(std::move(root), root_path, 0)) return;
        while (!queue_.empty()) {
            const Pending folder = std::move(queue_.front());
            queue_.pop_front();
            posix::FolderHandle open = posix::open_folder(folder.path.c_str());
            struct stat opened {};
            if (!open || ::fstat(::dirfd(open.get()), &opened) != 0) {
                visitor_.unreadable(WalkFailure{folder.path, errno});
                continue;
            }
            // The folder must still be the one seen while its parent was listed.
            if (opened.st_dev != folder.device || opened.st_ino != folder.inode) {
                visitor_.unreadable(WalkFailure{folder.path, 0});
                continue;
            }
            if (!may_walk(::dirfd(open.get()))) continue;
            if (!walk_folder(std::move(open), folder.path, folder.depth)) return;
        }
    }

    bool walk_folder(posix::FolderHandle open, const std::string& path, std::uint32_t depth) {
        listing_.read(open.get());
        order_listing(listing_, walk_.order);
        visitor_.folder_opened(path, listing_.entries().size());
        const int fd = ::dirfd(open.get());
        for (const auto& item : listing_.entries()) {
            if (!admit()) return false;
            WalkEntry entry(fd, path, listing_.name(item), item.type, depth, entry_path_);
            if (!visit(entry)) return false;
        }
        return visit_failed_listing(listing_.failed(), path, listing_.error());
    }

    void enter(WalkEntry& entry) override {
        const struct stat* info = entry.status();
        const std::string* path = entry.path();
        if (info == nullptr || path == nullptr || !S_ISDIR(info->st_mode)) {
            // Unreadable, a path too long, or no longer a folder since the listing.
            const int error = info == nullptr ? entry.status_error() : path == nullptr ? ENAMETOOLONG : 0;
            visitor_.unreadable(WalkFailure{path != nullptr ? *path : entry.folder_path(), error});
            return;
        }
        queue_.push_back(Pending{*path, entry.depth() + 1, info->st_dev, info->st_ino});
    }

    std::deque<Pending> queue_;
    FolderListing listing_;
};

class DepthFirstWalker final : public Walker {
  public:
    using Walker::Walker;

  private:
    struct Frame {
        posix::FolderHandle folder;
        std::string name;  // in the folder below; empty for the root
        std::string path;
        std::uint32_t depth = 0;
        FolderListing listing;
        std::size_t next = 0;
    };

    void walk_from(posix::FolderHandle root, const std::string& root_path) override {
        push(std::move(root), {}, root_path, 0);
        while (open_ > 0 && step()) {
        }
        for (std::size_t level = 0; level < open_; ++level) frames_[level].folder.reset();
    }

    // Takes the next entry of the deepest open folder; false when the walk ends.
    bool step() {
        Frame& top = frames_[open_ - 1];
        if (top.next < top.listing.entries().size()) {
            const auto& item = top.listing.entries()[top.next++];
            if (!admit()) return false;
            WalkEntry entry(::dirfd(top.folder.get()), top.path, top.listing.name(item), item.type, top.depth,
                            entry_path_);
            return visit(entry);
        }
        top.folder.reset();
        --open_;
        if (!visit_failed_listing(top.listing.failed(), top.path, top.listing.error())) return false;
        return open_ == 0 || leave(::dirfd(frames_[open_ - 1].folder.get()), top.name, top.path);
    }

    void push(posix::FolderHandle folder, std::string_view name, const std::string& path,
              std::uint32_t depth) {
        if (frames_.size() == open_) frames_.emplace_back();
        Frame& frame = frames_[open_++];
        frame.folder = std::move(folder);
        frame.name.assign(name);
        frame.path.assign(path);
        frame.depth = depth;
        frame.next = 0;
        frame.listing.read(frame.folder.get());
        order_listing(frame.listing, walk_.order);
        visitor_.folder_opened(frame.path, frame.listing.entries().size());
    }

    void enter(WalkEntry& entry) override {
        posix::FolderHandle child = posix::open_folder_at(entry.folder_fd(), entry.c_name());
        const int error = errno;
        child_path_.assign(entry.folder_path());
        if (child_path_.empty() || child_path_.back() != '/') child_path_.push_back('/');
        child_path_.append(entry.name());
        if (!child) {
            visitor_.unreadable(WalkFailure{child_path_, error});
            return;
        }
        if (!may_walk(::dirfd(child.get()))) return;
        child_name_.assign(entry.name());
        // The entry refers into the frame below; it is not used past this point.
        push(std::move(child), child_name_, child_path_, entry.depth() + 1);
    }

    std::vector<Frame> frames_;
    std::size_t open_ = 0;
    std::string child_name_;
    std::string child_path_;
};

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
        if (type == DT_REG || type == DT_UNKNOWN) {
            const struct stat* info = entry.status();
            if (info == nullptr) {
                ++measure_.unreadable;
                return WalkStep::next;
            }
            type = type_of(info->st_mode);
            if (type == DT_REG) {
                measure_.bytes = saturating_add(measure_.bytes, static_cast<std::uint64_t>(info->st_size));
                return WalkStep::next;
            }
        }
        if (type == DT_DIR) return WalkStep::enter;
        if (type == DT_LNK) ++measure_.unreadable;
        return WalkStep::next;
    }

    WalkStep too_deep(WalkEntry&) override {
        measure_.too_deep = true;
        return WalkStep::stop;
    }

    void unreadable(const WalkFailure&) override { ++measure_.unreadable; }

    TreeMeasure& measure() { return measure_; }

  private:
    TreeMeasure measure_;
};

}  // namespace

WalkEnd walk_tree(const Walk& walk, posix::FolderHandle root, const std::string& root_path,
                  WalkVisitor& visitor) {
    if (walk.traversal == WalkTraversal::breadth_first)
        return BreadthFirstWalker(walk, visitor).run(std::move(root), root_path);
    return DepthFirstWalker(walk, visitor).run(std::move(root), root_path);
}

TreeMeasure measure_tree(const Walk& walk, posix::FolderHandle root, const std::string& root_path) {
    Measurer measurer;
    const WalkEnd end = walk_tree(walk, std::move(root), root_path, measurer);
    measurer.measure().budget_spent = end == WalkEnd::budget_spent;
    return measurer.measure();
}

}  // namespace ravirov
