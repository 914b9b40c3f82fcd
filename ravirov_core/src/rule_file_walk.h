#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ravirov_core/path_safety.h"
#include "ravirov_core/walk.h"

namespace ravirov {

// A rule's walk below one canonical root: breadth-first, each listing in name
// order. Links, entries the guard refuses, Trash folders, folders past the depth limit and
// folders that changed between being listed and being opened count as
// skipped; every regular file goes to regular_file(). `readers` read the
// folders ahead (Walk::readers).
class RuleFileWalk : public WalkVisitor {
  protected:
    RuleFileWalk(std::uint64_t& skipped, unsigned readers) : skipped_(skipped), readers_(readers) {}

    // False when admit() ended the walk.
    bool walk_rule_root(const std::string& root, const WalkGuard& guard, std::uint32_t max_depth) {
        guard_ = &guard;
        Walk walk;
        walk.max_depth = max_depth;
        walk.order = WalkOrder::by_name;
        walk.traversal = WalkTraversal::breadth_first;
        walk.readers = readers_;
        walk.status_ahead = WalkStatusAhead::every_entry;
        return walk_tree(walk, posix::open_folder(root.c_str()), root, *this) == WalkEnd::finished;
    }

    virtual void regular_file(const std::string& path, std::string_view name, const struct stat& info) = 0;

  private:
    WalkStep entry(WalkEntry& entry) final {
        // A link named so by the listing needs no call.
        const struct stat* info = entry.type() == DT_LNK ? nullptr : entry.status();
        const std::string* path = info == nullptr ? nullptr : entry.path();
        if (path == nullptr || S_ISLNK(info->st_mode) || !guard_->allows(entry.name()) ||
            (entry.depth() == 0 && !guard_->allows_root_entry(entry.name(), *info))) {
            ++skipped_;
            return WalkStep::next;
        }
        if (S_ISDIR(info->st_mode)) {
            if (!is_trash_folder(entry.folder_path(), entry.name())) return WalkStep::enter;
            ++skipped_;
            return WalkStep::next;
        }
        if (S_ISREG(info->st_mode)) regular_file(*path, entry.name(), *info);
        return WalkStep::next;
    }

    WalkStep too_deep(WalkEntry&) final {
        ++skipped_;
        return WalkStep::next;
    }

    void unreadable(const WalkFailure&) final { ++skipped_; }

    std::uint64_t& skipped_;
    const unsigned readers_;
    const WalkGuard* guard_ = nullptr;
};

}  // namespace ravirov
