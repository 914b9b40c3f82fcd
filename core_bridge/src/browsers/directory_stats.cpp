#include "browsers/directory_stats.h"

#include <sys/stat.h>

#include "kalvor_posix/folder_handle.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/walk.h"

namespace bridge {
namespace {

// The latest modification and the regular files' lengths of the entries below
// one folder, links passed over.
class Measure final : public ravirov::WalkVisitor {
  public:
    ravirov::WalkStep entry(ravirov::WalkEntry& entry) override {
        const struct stat* info = entry.status();
        if (info == nullptr || S_ISLNK(info->st_mode)) return ravirov::WalkStep::next;
        return add(*info) ? ravirov::WalkStep::enter : ravirov::WalkStep::next;
    }

    // Adds what one entry's own metadata says; true for a folder to descend into.
    bool add(const struct stat& info) {
        note_time(info.st_mtim);
        if (S_ISREG(info.st_mode)) {
            stats_.bytes = ravirov::saturating_add(stats_.bytes, static_cast<std::uint64_t>(info.st_size));
        }
        return S_ISDIR(info.st_mode);
    }

    DirectoryStats result() const { return stats_; }

  private:
    // Times before the epoch have no millisecond count and are passed over.
    void note_time(const timespec& time) {
        if (time.tv_sec < 0) return;
        const auto ms = ravirov::saturating_add(
            ravirov::saturating_multiply(static_cast<std::uint64_t>(time.tv_sec), 1000),
            static_cast<std::uint64_t>(time.tv_nsec) / 1000000);
        if (!stats_.latest_modified_ms || ms > *stats_.latest_modified_ms) stats_.latest_modified_ms = ms;
    }

    DirectoryStats stats_;
};

}  // namespace

DirectoryStats browser_directory_stats(const std::filesystem::path& path, std::uint64_t path_budget) {
    Measure measure;
    struct stat info {};
    // The path itself takes the first place of the budget.
    if (path_budget == 0 || ::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
        return measure.result();
    if (measure.add(info)) {
        ravirov::Walk walk;
        walk.entry_budget = path_budget - 1;
        walk.readers = ravirov::walk_readers();
        walk.status_ahead = ravirov::WalkStatusAhead::every_entry;
        ravirov::walk_tree(walk, posix::open_folder(path.c_str()), path.native(), measure);
    }
    return measure.result();
}

}  // namespace bridge
