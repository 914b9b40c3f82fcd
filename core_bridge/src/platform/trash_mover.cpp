#include "platform/trash_mover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <variant>

#include "kalvor_posix/file_descriptor.h"
#include "kalvor_posix/file_io.h"
#include "platform/mount_table.h"
#include "platform/os_error.h"
#include "platform/permanent_removal.h"
#include "platform/removal_target.h"
#include "platform/trash_folders.h"
#include "platform/trash_info.h"
#include "platform/tree_removal.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Leaves room for a ".N" suffix and ".trashinfo" within the longest file name.
constexpr std::size_t kLongestBaseName = 200;
constexpr int kMostNameAttempts = 10000;

// A Trash folder opened for filling.
struct OpenTrash {
    fs::path path;
    posix::FileDescriptor files;
    posix::FileDescriptor info;
    fs::path topdir;  // the volume's mount point; empty for the home Trash, whose paths are absolute
};

// 0 when the folder exists now, else the errno.
int ensure_folder_at(int parent_fd, const char* name) {
    return ::mkdirat(parent_fd, name, 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// The opened Trash, or the errno of the step that failed.
using TrashOrError = std::variant<OpenTrash, int>;

TrashOrError open_trash_parts(const fs::path& path, const posix::FileDescriptor& trash,
                              const fs::path& topdir) {
    for (const char* part : {"files", "info"}) {
        if (const int error = ensure_folder_at(trash.fd(), part); error != 0) return error;
    }
    OpenTrash open{path, posix::FileDescriptor(::openat(trash.fd(), "files", kFolderFlags | O_NOFOLLOW)),
                   posix::FileDescriptor(), topdir};
    if (!open.files.is_open()) return errno;
    open.info = posix::FileDescriptor(::openat(trash.fd(), "info", kFolderFlags | O_NOFOLLOW));
    if (!open.info.is_open()) return errno;
    return open;
}

TrashOrError open_home_trash() {
    const auto folder = home_trash_folder();
    if (!folder) return ENOENT;
    std::error_code ignored;
    fs::create_directories(folder->parent_path(), ignored);
    if (const int error = ensure_folder_at(AT_FDCWD, folder->c_str()); error != 0) return error;
    // The home Trash may be a link the user made; a volume's Trash may not.
    const posix::FileDescriptor trash(::open(folder->c_str(), kFolderFlags));
    if (!trash.is_open()) return errno;
    return open_trash_parts(*folder, trash, {});
}

// Only a real folder owned by the user is taken: on a shared volume anyone
// may have put something else in its place.
std::optional<OpenTrash> open_volume_trash(const fs::path& topdir) {
    const uid_t uid = ::getuid();
    for (const auto& candidate : volume_trash_candidates(topdir, uid)) {
        if (ensure_folder_at(AT_FDCWD, candidate.c_str()) != 0) continue;
        const posix::FileDescriptor trash(::open(candidate.c_str(), kFolderFlags | O_NOFOLLOW));
        struct stat status {};
        if (!trash.is_open() || ::fstat(trash.fd(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != uid) {
            continue;
        }
        auto open = open_trash_parts(candidate, trash, topdir);
        if (std::holds_alternative<OpenTrash>(open)) return std::get<OpenTrash>(std::move(open));
    }
    return std::nullopt;
}

// The device of the path, or of its nearest ancestor that exists.
std::optional<dev_t> nearest_device(fs::path path) {
    for (;;) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0) return status.st_dev;
        if (!path.has_relative_path()) return std::nullopt;
        path = path.parent_path();
    }
}

std::optional<fs::path> mount_point_of(const fs::path& located) {
    std::optional<fs::path> best;
    for (const auto& root : mounted_volume_roots()) {
        if (!ravirov::path_starts_with(located.native(), root.native())) continue;
        if (!best || root.native().size() > best->native().size()) best = root;
    }
    return best;
}

// The Trash for an item on `device`, found at `located` (canonical folder, own name).
TrashOrError trash_for(dev_t device, const fs::path& located) {
    const auto home_trash = home_trash_folder();
    const auto home_device = home_trash ? nearest_device(*home_trash) : std::nullopt;
    if (home_device && *home_device == device) return open_home_trash();
    if (const auto topdir = mount_point_of(located)) {
        if (auto volume_trash = open_volume_trash(*topdir)) return std::move(*volume_trash);
    }
    return open_home_trash();
}

// Recorded absolute in the home Trash, relative to the volume in a volume's Trash.
std::string recorded_path(const OpenTrash& trash, const fs::path& located) {
    if (trash.topdir.empty()) return located.native();
    return located.lexically_relative(trash.topdir).native();
}

// Reserves a name in the Trash by creating its info file exclusively; an item
// already in `files/` under that name without an info file also holds it.
std::optional<std::string> reserve_name(const OpenTrash& trash, const std::string& base,
                                        posix::FileDescriptor& info, int& error) {
    for (int attempt = 1; attempt <= kMostNameAttempts; ++attempt) {
        auto name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        const auto info_name = trash_info_name(name);
        info = posix::FileDescriptor(::openat(trash.info.fd(), info_name.c_str(),
                                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info.is_open()) {
            if (errno == EEXIST) continue;
            error = errno;
            return std::nullopt;
        }
        struct stat status {};
        if (::fstatat(trash.files.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            return name;
        }
        ::unlinkat(trash.info.fd(), info_name.c_str(), 0);
    }
    error = EEXIST;
    return std::nullopt;
}

// The item as it stands in its open folder: the path goes through the
// descriptor, so it names the entry the check saw, wherever that folder is now.
struct ItemEntry {
    int parent_fd;
    std::string name;

    fs::path through_descriptor() const {
        return fs::path("/proc/self/fd") / std::to_string(parent_fd) / name;
    }
};

// Across file systems: the item is copied (links as links) and then removed.
// When the copy fails it is taken out of the Trash again. When removing the
// original fails, the copy stays: it is the one whole version left.
std::optional<std::string> copy_into_trash(const ItemEntry& item, const fs::path& located,
                                           const OpenTrash& trash, const std::string& name, bool& keep_info) {
    const auto target = trash.path / "files" / name;
    std::error_code error;
    fs::copy(item.through_descriptor(), target, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             error);
    if (error) {
        remove_tree_at(trash.files.fd(), name, target);
        return os_error_text(error.value());
    }
    keep_info = true;
    if (auto failure = remove_tree_at(item.parent_fd, item.name, located))
        return "remove_failed:" + os_error_text(failure->error);
    return std::nullopt;
}

// The longest cut of `name` at `most` bytes or fewer that ends between two
// characters: a UTF-8 sequence is never split (at most three bytes go back).
std::size_t character_boundary_before(const std::string& name, std::size_t most) {
    std::size_t cut = most;
    const auto continues = [&](std::size_t at) {
        return (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80;
    };
    while (cut > 0 && most - cut < 3 && continues(cut)) --cut;
    return continues(cut) ? most : cut;
}

std::optional<std::string> move_into(const OpenTrash& trash, const ItemEntry& item, const fs::path& located) {
    auto base = item.name;
    if (base.size() > kLongestBaseName) base.resize(character_boundary_before(base, kLongestBaseName));
    posix::FileDescriptor info;
    int error = 0;
    const auto name = reserve_name(trash, base, info, error);
    if (!name) return os_error_text(error);
    const auto info_name = trash_info_name(*name);

    std::optional<std::string> failure;
    bool keep_info = false;
    if (const int write_error =
            posix::write_all(info.fd(), trash_info_text(recorded_path(trash, located), std::time(nullptr)));
        write_error != 0) {
        failure = os_error_text(write_error);
    } else if (::renameat(item.parent_fd, item.name.c_str(), trash.files.fd(), name->c_str()) != 0) {
        failure =
            errno == EXDEV ? copy_into_trash(item, located, trash, *name, keep_info) : os_error_text(errno);
    }
    info = posix::FileDescriptor();
    if (failure && !keep_info) ::unlinkat(trash.info.fd(), info_name.c_str(), 0);
    return failure;
}

std::optional<std::string> move_entry(const ItemEntry& item, const fs::path& located) {
    struct stat status {};
    if (::fstatat(item.parent_fd, item.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return os_error_text(errno);
    const auto trash = trash_for(status.st_dev, located);
    if (const int* error = std::get_if<int>(&trash)) return os_error_text(*error);
    return move_into(std::get<OpenTrash>(trash), item, located);
}

}  // namespace

std::optional<std::string> move_to_trash(const fs::path& path) {
    // The system reads a path only up to a NUL byte; what it named then is another file.
    if (path.native().find('\0') != std::string::npos) return std::string("invalid_path");
    if (!path.has_filename() && path.has_relative_path()) return move_to_trash(path.parent_path());
    const auto name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return os_error_text(EINVAL);
    const auto folder = ravirov::canonical_path(path.has_parent_path() ? path.parent_path() : fs::path("."));
    if (!folder) return os_error_text(errno);
    // Links on the way were resolved just now; one put there since is not followed.
    const auto target = open_removal_target(*folder / name);
    if (const int* error = std::get_if<int>(&target)) return os_error_text(*error);
    return move_to_trash_at(std::get<ravirov::RemovalTarget>(target));
}

std::optional<std::string> move_to_trash_at(const ravirov::RemovalTarget& target) {
    return move_entry(ItemEntry{target.parent.fd(), target.name}, target.path);
}

}  // namespace bridge
