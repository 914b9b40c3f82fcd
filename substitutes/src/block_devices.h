#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace substitutes {

// A whole disk or a partition under its macOS-style identifier: whole disks
// are diskN, their partitions diskNsM (M the kernel's partition number).
struct BlockDevice {
    std::string identifier;
    std::string whole_identifier;
    std::string kernel_name;
    std::string major_minor;
    bool whole = false;
    std::uint64_t size_bytes = 0;
    std::string model;
    std::string label;
    std::string volume_uuid;
    std::string file_system;
    std::string partition_table;
    std::string partition_type;
    std::string transport;
    std::vector<std::string> mount_points;
    // The first mount's options say "ro".
    bool mounted_read_only = false;
    // Of the whole disk, from /sys/block.
    bool has_hardware = false;
    bool removable = false;
    bool rotational = false;
    bool loop = false;
};

// The machine's block devices as /sys/block, the udev database and the mount
// table describe them, without starting a program: disks backed by hardware
// first, then the others (loop, zram, ...), each whole disk followed by its
// partitions. Nothing when /sys/block cannot be listed.
std::optional<std::vector<BlockDevice>> block_devices();

// The device named by "diskN", "diskNsM" or "/dev/" followed by either.
const BlockDevice* device_by_identifier(const std::vector<BlockDevice>& devices, std::string identifier);

}  // namespace substitutes
