#include "parsers/mountinfo.h"

#include <algorithm>
#include <array>
#include <string>

namespace bridge {
namespace {

bool is_pseudo_file_system(std::string_view type) {
    static constexpr std::array<std::string_view, 20> kPseudo = {
        "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
        "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
        "proc",   "pstore",      "rpc_pipefs", "securityfs", "sysfs",     "tracefs"};
    for (auto pseudo : kPseudo) {
        if (type == pseudo) return true;
    }
    return false;
}

// The kernel's own trees: whatever is mounted in them (the cgroup folders'
// tmpfs) is the kernel's too.
bool is_in_kernel_tree(std::string_view mount_point) {
    for (std::string_view tree : {"/proc/", "/sys/"}) {
        if (mount_point.starts_with(tree)) return true;
    }
    return false;
}

bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// Undoes the \ooo escapes the kernel writes for space, tab, line feed and backslash.
std::string unescape_mount_field(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && field.size() - i > 3 && is_octal_digit(field[i + 1]) &&
                           is_octal_digit(field[i + 2]) && is_octal_digit(field[i + 3]);
        if (octal) {
            text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                             (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

std::vector<std::string_view> space_separated(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto end = line.find(' ', at);
        const auto stop = end == std::string_view::npos ? line.size() : end;
        if (stop > at) fields.push_back(line.substr(at, stop - at));
        at = stop + 1;
    }
    return fields;
}

}  // namespace

std::vector<std::filesystem::path> mount_points_in_mountinfo(std::string_view text) {
    std::vector<std::filesystem::path> points;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // id parent dev root mount-point options [optional...] - type source super-options
        const auto fields = space_separated(line);
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (fields.size() < 5 || separator + 1 >= fields.size()) continue;
        if (is_pseudo_file_system(fields[separator + 1]) || is_in_kernel_tree(fields[4])) continue;
        std::filesystem::path point(unescape_mount_field(fields[4]));
        // A mount over another at the same point hides it: the point counts once.
        if (std::find(points.begin(), points.end(), point) == points.end())
            points.push_back(std::move(point));
    }
    return points;
}

}  // namespace bridge
