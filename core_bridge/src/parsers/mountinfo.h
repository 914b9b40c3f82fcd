#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace bridge {

// The mount points of a mountinfo text in table order, each once, with the
// kernel's octal escapes undone. Kernel pseudo file systems (proc, sysfs,
// devtmpfs, cgroup, autofs, ...) and whatever is mounted below /proc and /sys
// are left out: they never hold a user's files, and looking into an autofs
// point would mount it.
std::vector<std::filesystem::path> mount_points_in_mountinfo(std::string_view text);

}  // namespace bridge
