/*
 * Collects candidate volume paths in one list that each step appends to: the root, the entries of
 * the Volumes folder and, off macOS, the mount points below the desktop's mount folders. Nothing
 * here checks that a candidate is still mounted or readable.
 */
#include "platform/disk_mounts.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "kalvor_posix/folder_handle.h"
#include "platform/mount_table.h"
#include "platform/system_path.h"
#include "ravirov_core/path_order.h"

namespace bridge {
namespace {

void add_volumes_folder_entries(std::vector<std::string>& mounts) {
    const std::string volumes = system_path("/Volumes").string();
    posix::FolderHandle folder(::opendir(volumes.c_str()));
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        mounts.push_back(volumes + "/" + entry->d_name);
    }
}

#ifndef __APPLE__
// The account name of the user the bridge runs as; empty when it is not known.
std::string user_name() {
    std::vector<char> buffer(16384);
    struct passwd account {};
    struct passwd* found = nullptr;
    // A user without an account entry gives 0 with a null result, so both must be tested.
    if (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    // pw_name points into the local buffer; the returned string copies it before the buffer goes.
    return account.pw_name;
}

// Where this desktop mounts the user's own volumes: udisks puts them in
// /media/<user> (or /run/media/<user>), an administrator in /mnt.
std::vector<std::string> desktop_mount_folders() {
    std::vector<std::string> folders{"/mnt"};
    const std::string user = user_name();
    if (!user.empty()) {
        folders.push_back("/media/" + user);
        folders.push_back("/run/media/" + user);
    }
    return folders;
}

void add_desktop_mounts(std::vector<std::string>& mounts) {
    const auto folders = desktop_mount_folders();
    for (const auto& point : mounted_volume_roots()) {
        for (const auto& folder : folders) {
            // The comparison uses the path as the mount table gives it; system_path is applied
            // only to a point that is kept.
            if (!ravirov::path_starts_with(point.native(), folder)) continue;
            mounts.push_back(system_path(point.native()).string());
            // One matching folder is enough, so a point is added at most once.
            break;
        }
    }
}
#endif

}  // namespace

std::vector<std::string> disk_mounts() {
    std::vector<std::string> mounts{"/"};
    add_volumes_folder_entries(mounts);
#ifndef __APPLE__
    add_desktop_mounts(mounts);
#endif
    return mounts;
}

}  // namespace bridge
