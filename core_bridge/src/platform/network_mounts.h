#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bridge {

// The lines "/sbin/mount" prints; none when it cannot be run.
std::vector<std::string> mount_table();

// The mount points of network and user-space file systems that are
// directories, in path order without repeats.
std::vector<std::filesystem::path> network_disk_mounts();

}  // namespace bridge
