// df -kP PATH...: the POSIX report of the file systems holding the paths, in
// 1024-byte blocks, from statvfs and the mount table.
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace {

struct Mount {
    std::string source;
    std::string point;
};

// A bare prefix is not enough: /home2 starts with /home, but the character after it is '2' and not
// '/', so it is refused. The root comes first because its point already ends in the slash.
bool lies_below(std::string_view path, std::string_view point) {
    if (point == "/") return true;
    return path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/');
}

// The mount holding the path: the deepest mount point above it, the later of two equal ones.
Mount mount_holding(const std::string& path) {
    // This placeholder stays when the table cannot be read. A root entry replaces it, since its
    // length equals the initial one.
    Mount holding{"-", "/"};
    const auto table = read_source(source_path("/proc/self/mountinfo")).value_or("");
    for (std::string_view lines = table; !lines.empty();) {
        const auto end = std::min(lines.find('\n'), lines.size());
        const auto entry = parse_mountinfo_line(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
        if (!entry || !lies_below(path, entry->mount_point)) continue;
        // With >= a later mount on the same point wins, as it hides the earlier one.
        if (entry->mount_point.size() >= holding.point.size()) holding = {entry->source, entry->mount_point};
    }
    return holding;
}

bool report(const char* path, std::FILE* out, std::FILE* err) {
    struct statvfs info {};
    // Links are resolved first, so mount_holding compares mount points with the path's real place.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    if (!resolved || ::statvfs(resolved.get(), &info) != 0) {
        std::fprintf(err, "df: %s: No such file or directory\n", path);
        return false;
    }
    // Block counts come in f_frsize units: 4096 bytes give a unit of 4, so 10 blocks become 40.
    const unsigned long long unit = info.f_frsize / 1024 > 0 ? info.f_frsize / 1024 : 1;
    const unsigned long long total = info.f_blocks * unit;
    const unsigned long long used = (info.f_blocks - info.f_bfree) * unit;
    const unsigned long long available = info.f_bavail * unit;
    // Rounded up, and measured against used plus available, which leaves out blocks reserved for
    // root: 1 used and 2 available give (100 + 3 - 1) / 3 = 34. A file system without blocks gives
    // 0 instead of dividing by zero.
    const unsigned long long capacity =
        used + available == 0 ? 0 : (used * 100 + used + available - 1) / (used + available);
    const Mount mount = mount_holding(resolved.get());
    std::fprintf(out, "%-14s %11llu %8llu %9llu %7llu%% %s\n", mount.source.c_str(), total, used, available,
                 capacity, mount.point.c_str());
    return true;
}

}  // namespace

int df_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    int first_path = 1;
    while (first_path < argc && std::string_view(argv[first_path]).starts_with('-')) {
        for (const char flag : std::string_view(argv[first_path]).substr(1)) {
            if (flag != 'k' && flag != 'P') {
                std::fputs("usage: df [-kP] file ...\n", err);
                return 1;
            }
        }
        ++first_path;
    }
    if (first_path == argc) {
        std::fputs("usage: df [-kP] file ...\n", err);
        return 1;
    }
    std::fprintf(out, "Filesystem     1024-blocks     Used Available Capacity Mounted on\n");
    int status = 0;
    for (int i = first_path; i < argc; ++i) {
        // A failing path sets the status, but the remaining paths are still reported.
        if (!report(argv[i], out, err)) status = 1;
    }
    return status;
}

}  // namespace substitutes
