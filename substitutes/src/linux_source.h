#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace substitutes {

// Where a stand-in reads a Linux source (/proc, /sys). Test builds let
// KALVOR_TEST_SYSTEM_ROOT prefix it, so tests lay out fixture files there.
std::filesystem::path source_path(std::string_view linux_path);

// The whole content of a procfs or sysfs file; nothing when it cannot be read.
std::optional<std::string> read_source(const std::filesystem::path& path);

// The first line of a one-value sysfs file, trimmed; nothing when unreadable.
std::optional<std::string> read_source_value(const std::filesystem::path& path);

// The words of a line: runs of anything but white space.
std::vector<std::string_view> words(std::string_view line);

// A "Key:   N kB" entry of /proc/meminfo, in KiB.
std::optional<std::uint64_t> meminfo_kib(std::string_view meminfo, std::string_view key);

// One /proc/self/mountinfo line; the paths keep the table's octal escapes.
struct MountInfoEntry {
    std::string device;  // "major:minor"
    std::string mount_point;
    std::string options;
    std::string type;
    std::string source;
};

std::optional<MountInfoEntry> parse_mountinfo_line(std::string_view line);

// True when the comma-separated mount `options` hold `option` itself.
bool has_option(const std::string& options, const std::string& option);

// Digits only, within 64 bits.
std::optional<std::uint64_t> parse_decimal(std::string_view text);

}  // namespace substitutes
