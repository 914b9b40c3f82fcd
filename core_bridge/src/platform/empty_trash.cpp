/*
 * Empties the user's Trash folders one after another and stops at the first failure. Each folder
 * is opened once, checked against the device and inode noted when it was found, and then worked on
 * relative to that descriptor. A walk over its files folder hands each item to a visitor, which
 * removes the item's tree and then its info file. The cached sizes go last, after the walk has
 * succeeded.
 */
#include "platform/empty_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/folder_handle.h"
#include "platform/os_error.h"
#include "platform/trash_folders.h"
#include "platform/tree_removal.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/walk.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

// O_NOFOLLOW makes the open fail when the info folder is a symbolic link, so no info file is
// deleted through one.
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string failure_text(const fs::path& path, int error) {
    return ravirov::utf8_lossy(path.string()) + ": " + os_error_text(error);
}

// Removes each item of a Trash's files/ folder with its whole tree, then the
// item's info file. The first failure ends the walk.
class TrashEmptying final : public ravirov::WalkVisitor {
  public:
    TrashEmptying(const fs::path& trash, int info_fd) : trash_(trash), info_fd_(info_fd) {}

    const std::optional<std::string>& failure() const { return failure_; }

  private:
    // Once a failure is stored, nothing more is admitted, so the first error text is kept.
    bool admit() override { return !failure_; }

    // The tree goes before the info file: if its removal fails, the info file stays, and what is
    // left of the item still has its record.
    ravirov::WalkStep entry(ravirov::WalkEntry& entry) override {
        const std::string name(entry.name());
        if (auto failure = remove_tree_at(entry.folder_fd(), name, trash_ / "files" / name)) {
            failure_ = failure_text(failure->path, failure->error);
            return ravirov::WalkStep::stop;
        }
        // Without an info folder there is no record to delete, and the item alone is enough.
        if (info_fd_ < 0) return ravirov::WalkStep::next;
        const auto info_name = trash_info_name(name);
        // An item may have no info file, so ENOENT is passed over.
        if (::unlinkat(info_fd_, info_name.c_str(), 0) != 0 && errno != ENOENT) {
            failure_ = failure_text(trash_ / "info" / info_name, errno);
            return ravirov::WalkStep::stop;
        }
        return ravirov::WalkStep::next;
    }

    void unreadable(const ravirov::WalkFailure& failure) override {
        failure_ = failure_text(failure.path, failure.error);
    }

    // Held by reference: the path must outlive the visitor, as the TrashFolder in
    // empty_trash_folder does.
    const fs::path& trash_;
    const int info_fd_;
    std::optional<std::string> failure_;
};

// A missing part of a Trash folder is no failure: there is nothing to empty.
// Nor is a folder that is no longer the one that was found.
std::optional<std::string> empty_trash_folder(const TrashFolder& found) {
    const fs::path& trash = found.path;
    const posix::FileDescriptor trash_folder(::open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!trash_folder.is_open()) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(trash, errno));
    }
    struct stat status {};
    if (::fstat(trash_folder.fd(), &status) != 0) return failure_text(trash, errno);
    // The open descriptor is compared, not the path, so the folder that passes is the very one the
    // openat and unlinkat calls below work in, even if the path is renamed meanwhile.
    if (status.st_dev != found.device || status.st_ino != found.inode) return std::nullopt;
    posix::FolderHandle files = posix::open_folder_at(trash_folder.fd(), "files");
    if (!files) {
        return errno == ENOENT ? std::nullopt : std::optional(failure_text(trash / "files", errno));
    }
    const posix::FileDescriptor info(::openat(trash_folder.fd(), "info", kFolderOpenFlags));
    if (!info.is_open() && errno != ENOENT) return failure_text(trash / "info", errno);
    ravirov::Walk items;
    // entry() builds its paths as files/<name>, so only the direct items may reach it;
    // remove_tree_at goes down into each one.
    items.max_depth = 0;
    items.order = ravirov::WalkOrder::by_name;
    TrashEmptying emptying(trash, info.fd());
    ravirov::walk_tree(items, std::move(files), (trash / "files").native(), emptying);
    if (emptying.failure()) return emptying.failure();
    // The cached folder sizes describe items that are gone now.
    if (::unlinkat(trash_folder.fd(), "directorysizes", 0) != 0 && errno != ENOENT) {
        return failure_text(trash / "directorysizes", errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> empty_trash() {
    for (const auto& folder : user_trash_folders()) {
        if (auto failure = empty_trash_folder(folder)) return failure;
    }
    return std::nullopt;
}

}  // namespace bridge
