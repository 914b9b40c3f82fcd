#pragma once

#include <filesystem>
#include <string>

namespace bridge {

// The device file of a disk identifier ("diskN" or "diskNsM"). On macOS that
// is /dev/ and the identifier. Here it is the Linux block device the diskutil
// stand-in numbers so (its /sys/block order), and test builds with a test
// system root take, when that root's /sys names no such device, the root's
// dev/ and the identifier: a test links it to an image file. Empty when no
// device has the identifier.
std::filesystem::path disk_device_node(const std::string& identifier);

}  // namespace bridge
