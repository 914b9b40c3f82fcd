#include "platform/disk_mounts.h"

#include <cstring>

#include "kalvor_posix/folder_handle.h"
#include "platform/system_path.h"

namespace bridge {

std::vector<std::string> disk_mounts() {
    std::vector<std::string> mounts{"/"};
    const std::string volumes = system_path("/Volumes").string();
    posix::FolderHandle folder(::opendir(volumes.c_str()));
    if (!folder) return mounts;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        mounts.push_back(volumes + "/" + entry->d_name);
    }
    return mounts;
}

}  // namespace bridge
