/*
 * Builds the ordered list of folders to search for backups, each tagged with its group. Everything
 * but the volumes folder is derived from the home folder.
 */
#include "backups/backup_locations.h"

#include <filesystem>

#include "kalvor_posix/home_folder.h"
#include "platform/system_path.h"

namespace bridge {

std::vector<ravirov::BackupSearchFolder> backup_search_folders() {
    using Group = ravirov::BackupSearchFolder::Group;
    const auto home = posix::home_folder();
    std::vector<ravirov::BackupSearchFolder> folders;
    // The home check is split in two so that the volumes keep their place between the general
    // folders and the backup stores.
    if (home) {
        folders.push_back({*home / "Downloads", Group::general});
        folders.push_back({*home / "Desktop", Group::general});
        folders.push_back({*home / "Documents", Group::general});
    }
    // Added unconditionally, so the list is never empty.
    folders.push_back({system_path("/Volumes"), Group::volumes});
    if (home) {
        folders.push_back({*home / "Library/Application Support/MobileSync/Backup", Group::backup_store});
        folders.push_back({*home / "Parallels", Group::backup_store});
        folders.push_back({*home / "Virtual Machines.localized", Group::backup_store});
        folders.push_back({*home / "VirtualBox VMs", Group::backup_store});
    }
    return folders;
}

}  // namespace bridge
