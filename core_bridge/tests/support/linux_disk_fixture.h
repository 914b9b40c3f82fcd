#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bridge_test {

// One partition of a disk as /sys/block, the udev database and the mount table
// describe them.
struct LinuxPartition {
    std::string label;
    std::string file_system;
    std::string uuid;
    std::uint64_t size_bytes = 0;
    std::filesystem::path image;        // the partition's device node links here
    std::filesystem::path mount_point;  // empty when not mounted
    std::string mount_options = "ro,nosuid,nodev,noexec,relatime";
};

// Lays out below the test system root `root` a disk "sdz" holding the one
// partition "sdz1", which the diskutil stand-in names disk0 and disk0s1, with
// root/dev/sdz1 a link to the partition's image.
void write_linux_disk(const std::filesystem::path& root, const LinuxPartition& partition);

}  // namespace bridge_test
