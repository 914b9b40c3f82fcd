#include "browsers/directory_stats.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kalvor_posix/folder_handle.h"
#include "kalvor_posix/names.h"
#include "ravirov_core/saturating.h"

namespace bridge {
namespace {

class Measure {
  public:
    explicit Measure(std::uint64_t budget) : budget_(budget) {}

    // Counts one path against the budget; false once the budget is spent.
    bool take() {
        if (budget_ == 0) return false;
        --budget_;
        return true;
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

    std::uint64_t budget_;
    DirectoryStats stats_;
};

// Examines the entries of one folder, adding the folders among them to
// `pending`; false once the budget is spent.
bool measure_folder(const std::string& folder, Measure& measure, std::vector<std::string>& pending) {
    const auto dir = posix::open_folder(folder.c_str());
    if (!dir) return true;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (posix::is_dot_or_dot_dot(entry->d_name)) continue;
        if (!measure.take()) return false;
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(info.st_mode)) continue;
        if (measure.add(info)) pending.push_back(folder + "/" + entry->d_name);
    }
    return true;
}

}  // namespace

DirectoryStats browser_directory_stats(const std::filesystem::path& path, std::uint64_t path_budget) {
    Measure measure(path_budget);
    struct stat info {};
    if (!measure.take() || ::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
        return measure.result();
    std::vector<std::string> pending;
    if (measure.add(info)) pending.push_back(path.native());
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        if (!measure_folder(folder, measure, pending)) break;
    }
    return measure.result();
}

}  // namespace bridge
