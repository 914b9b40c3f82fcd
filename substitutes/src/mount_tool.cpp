// mount: the mount table from /proc/self/mountinfo in the macOS format,
// "SOURCE on MOUNT POINT (TYPE, FLAGS...)".
#include <cstdio>
#include <sstream>
#include <string>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace {

// The names the macOS mount table uses for the Linux network file systems.
std::string macos_filesystem_type(const std::string& linux_type) {
    if (linux_type == "cifs" || linux_type == "smb3") return "smbfs";
    if (linux_type == "davfs") return "webdav";
    return linux_type;
}

// One /proc/self/mountinfo line as the macOS tool prints its entry:
// "SOURCE on MOUNT POINT (TYPE, FLAGS...)". Paths keep the table's octal escapes.
bool macos_line(const std::string& info_line, std::string& out) {
    const auto entry = parse_mountinfo_line(info_line);
    if (!entry) return false;
    const std::string& options = entry->options;
    out = entry->source + " on " + entry->mount_point + " (" + macos_filesystem_type(entry->type);
    if (entry->source.rfind("/dev/", 0) == 0) out += ", local";
    for (const char* flag : {"nodev", "nosuid", "noexec"}) {
        if (has_option(options, flag)) out += std::string(", ") + flag;
    }
    if (has_option(options, "ro")) out += ", read-only";
    if (has_option(options, "noatime")) out += ", noatime";
    out += ")";
    return true;
}

}  // namespace

int mount_main(int, char**, std::FILE* out, std::FILE*) {
    const auto table = read_source(source_path("/proc/self/mountinfo"));
    if (!table) return 1;
    std::istringstream lines(*table);
    std::string line;
    std::string printed;
    while (std::getline(lines, line)) {
        if (macos_line(line, printed)) std::fprintf(out, "%s\n", printed.c_str());
    }
    return 0;
}

}  // namespace substitutes
