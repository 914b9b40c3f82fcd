/*
 * Works out where the user's Trash folders may be and which of them exist. user_trash_folders
 * checks the candidates of each mounted volume, then the home Trash, and keeps each device and
 * inode pair once. A folder reached both ways is therefore listed under its volume path.
 */
#include "platform/trash_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "kalvor_posix/home_folder.h"
#include "platform/mount_table.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

bool is_own_real_folder(const fs::path& path, uid_t uid, struct stat& status) {
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test. The filled
    // status also gives the caller the folder's identity.
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == uid;
}

}  // namespace

std::optional<fs::path> home_trash_folder() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is ignored and the home folder is used.
    if (data_home != nullptr && data_home[0] == '/') return fs::path(data_home) / "Trash";
    const auto home = posix::home_folder();
    if (!home) return std::nullopt;
    return *home / ".local" / "share" / "Trash";
}

// For uid 1000 on /mnt/usb the candidates are /mnt/usb/.Trash/1000, if .Trash qualifies, then
// /mnt/usb/.Trash-1000.
std::vector<fs::path> volume_trash_candidates(const fs::path& topdir, uid_t uid) {
    std::vector<fs::path> candidates;
    const auto shared = topdir / ".Trash";
    struct stat status {};
    if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) {
        candidates.push_back(shared / std::to_string(uid));
    }
    candidates.push_back(topdir / (".Trash-" + std::to_string(uid)));
    return candidates;
}

std::string trash_info_name(const std::string& name) { return name + ".trashinfo"; }

std::vector<TrashFolder> user_trash_folders() {
    const uid_t uid = ::getuid();
    std::vector<TrashFolder> folders;
    std::set<std::pair<dev_t, ino_t>> seen;
    auto keep = [&](const fs::path& folder, const struct stat& status) {
        if (seen.insert({status.st_dev, status.st_ino}).second) {
            folders.push_back({folder, status.st_dev, status.st_ino});
        }
    };
    for (const auto& topdir : mounted_volume_roots()) {
        for (const auto& candidate : volume_trash_candidates(topdir, uid)) {
            struct stat status {};
            if (is_own_real_folder(candidate, uid, status)) keep(candidate, status);
        }
    }
    if (const auto home_trash = home_trash_folder()) {
        struct stat status {};
        // stat follows a link here, so the identity kept is that of the folder it leads to.
        if (::stat(home_trash->c_str(), &status) == 0 && S_ISDIR(status.st_mode)) keep(*home_trash, status);
    }
    return folders;
}

}  // namespace bridge
