#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// One line of the mount table as "/sbin/mount" prints it:
// "SOURCE on MOUNT POINT (TYPE, OPTION, ...)".
struct MountLine {
    std::string source;       // the mounted source, trimmed (for example //server/share)
    std::string mount_point;  // escapes decoded
    std::string filesystem;   // the first word in the brackets, trimmed
};

// "\040" becomes a space, then "\011" a tab, then "\134" a backslash.
std::string unescape_proc_mount_path(std::string_view text);

// The lines of the tool's output; a carriage return before a line feed is dropped.
std::vector<std::string> mount_table_lines(std::string_view output);

// The parts of a line with " on " followed later by " ("; nothing for any other line.
std::optional<MountLine> parse_mount_line(std::string_view line);

// True when the line names a network or user-space file system (the words are
// looked for anywhere in the line, letter case ignored).
bool is_network_mount_line(std::string_view line);

// The mount points of the network lines that are directories, in path order without repeats.
std::vector<std::filesystem::path> network_mount_points(const std::vector<std::string>& lines);

}  // namespace bridge
