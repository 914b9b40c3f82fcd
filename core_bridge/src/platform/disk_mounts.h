#pragma once

#include <string>
#include <vector>

namespace bridge {

// The candidate volumes: "/" first, then the full path of every entry of
// /Volumes in the order the folder is read. Nothing is filtered; entries that
// cannot be read are passed over, and an unreadable /Volumes leaves just "/".
std::vector<std::string> disk_mounts();

}  // namespace bridge
