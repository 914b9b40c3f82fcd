/*
 * Deletes a file, a link or a whole folder tree from the bottom up. The entry point inspects the
 * named entry itself: anything but a folder is unlinked at once, while a folder is opened and
 * walked with a visitor that unlinks entries as it meets them and subfolders as the walk leaves
 * them. The visitor's stored failure is the state its callbacks share: once set, it ends the walk
 * and becomes the result. The named entry goes last, and only after a walk without failure.
 */
#include "platform/tree_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kalvor_posix/folder_handle.h"
#include "ravirov_core/walk.h"

namespace bridge {
namespace {

// 0 when the entry is gone now, else the errno of the removal.
int unlink_entry(int folder_fd, const char* name, int flags) {
    // The conditional binds last: success or ENOENT gives 0, so an entry that something else
    // deleted meanwhile counts as removed.
    return ::unlinkat(folder_fd, name, flags) == 0 || errno == ENOENT ? 0 : errno;
}

// Removes what the walk shows: files and links as soon as they are seen,
// folders once their last entry is gone. The first failure ends the walk.
class TreeRemoval final : public ravirov::WalkVisitor {
  public:
    const std::optional<RemovalFailure>& failure() const { return failure_; }

  private:
    // unreadable() returns no step and cannot stop the walk itself; refusing admission once a
    // failure is stored does that for it.
    bool admit() override { return !failure_; }

    ravirov::WalkStep entry(ravirov::WalkEntry& entry) override {
        const struct stat* status = entry.status();
        if (status == nullptr) {
            return entry.status_error() == ENOENT ? ravirov::WalkStep::next
                                                  : fail(entry, entry.status_error());
        }
        // A folder cannot be removed while it has entries, so it is only entered here and removed
        // in folder_left().
        if (S_ISDIR(status->st_mode)) return ravirov::WalkStep::enter;
        const int error = unlink_entry(entry.folder_fd(), entry.c_name(), 0);
        return error == 0 ? ravirov::WalkStep::next : fail(entry, error);
    }

    ravirov::WalkStep folder_left(int parent_fd, const char* name, const std::string& path) override {
        if (failure_) return ravirov::WalkStep::stop;
        const int error = unlink_entry(parent_fd, name, AT_REMOVEDIR);
        if (error == 0) return ravirov::WalkStep::next;
        failure_ = RemovalFailure{path, error};
        return ravirov::WalkStep::stop;
    }

    void unreadable(const ravirov::WalkFailure& failure) override {
        // The earliest failure is kept, since that is where the removal stopped.
        if (!failure_) failure_ = RemovalFailure{failure.path, failure.error};
    }

    ravirov::WalkStep fail(ravirov::WalkEntry& entry, int error) {
        failure_ = RemovalFailure{std::filesystem::path(entry.folder_path()) / entry.name(), error};
        return ravirov::WalkStep::stop;
    }

    std::optional<RemovalFailure> failure_;
};

}  // namespace

std::optional<RemovalFailure> remove_tree_at(int parent_fd, const std::string& name,
                                             const std::filesystem::path& path) {
    struct stat status {};
    if (::fstatat(parent_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return RemovalFailure{path, errno};
    }
    if (S_ISDIR(status.st_mode)) {
        posix::FolderHandle folder = posix::open_folder_at(parent_fd, name.c_str());
        if (!folder) return RemovalFailure{path, errno};
        ravirov::Walk walk;
        walk.order = ravirov::WalkOrder::by_name;
        TreeRemoval removal;
        ravirov::walk_tree(walk, std::move(folder), path.native(), removal);
        if (removal.failure()) return removal.failure();
    }
    // unlinkat takes a folder only with AT_REMOVEDIR, and then only an empty one: an entry added
    // after the walk makes this fail instead of vanishing with the folder.
    if (const int error = unlink_entry(parent_fd, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0))
        return RemovalFailure{path, error};
    return std::nullopt;
}

}  // namespace bridge
