#pragma once

#include <string>
#include <vector>

namespace bridge {

// The candidate volumes: "/" first, then the full path of every entry of
// /Volumes in the order the folder is read. Nothing is filtered; entries that
// cannot be read are passed over, and an unreadable /Volumes leaves just "/".
// Off macOS, where no /Volumes exists, the mount points of the mount table
// that lie in /media/<user>, /run/media/<user> or /mnt follow in table order
// (kernel pseudo file systems left out, see mounted_volume_roots()).
std::vector<std::string> disk_mounts();

}  // namespace bridge
