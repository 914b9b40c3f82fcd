#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace substitutes {

// The Linux device node of a macOS-style disk identifier ("diskN", "diskNsM",
// or "/dev/" followed by either) by the diskutil stand-in's numbering of
// /sys/block: "/dev/" and the kernel's name (test builds read /sys and give
// /dev below KALVOR_TEST_SYSTEM_ROOT). Nothing for an identifier that no
// block device has.
std::optional<std::filesystem::path> linux_device_node(const std::string& identifier);

}  // namespace substitutes
