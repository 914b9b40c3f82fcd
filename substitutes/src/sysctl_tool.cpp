// sysctl: the hardware values the bridge asks for, from /proc/meminfo and the
// online processor count.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace {

// Gives nullopt both for a name it does not know and for a value it cannot read; sysctl_main
// reports the two alike.
std::optional<std::uint64_t> sysctl_value(std::string_view name) {
    if (name == "hw.memsize") {
        const auto meminfo = read_source(source_path("/proc/meminfo"));
        const auto total = meminfo ? meminfo_kib(*meminfo, "MemTotal") : std::nullopt;
        if (!total) return std::nullopt;
        // From KiB to bytes: 2048 becomes 2097152.
        return *total * 1024;
    }
    if (name == "hw.logicalcpu") {
        const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf returns -1 on failure, which the cast would turn into a huge count.
        if (count <= 0) return std::nullopt;
        return static_cast<std::uint64_t>(count);
    }
    return std::nullopt;
}

}  // namespace

int sysctl_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    bool values_only = false;
    std::vector<std::string_view> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-n") {
            // Takes effect wherever it stands, because nothing is printed until all arguments are
            // read.
            values_only = true;
        } else if (!argument.empty() && argument[0] != '-') {
            names.push_back(argument);
        } else {
            // An empty argument or another option voids the names already collected, so
            // "hw.memsize -a" prints the usage and no value.
            names.clear();
            break;
        }
    }
    if (names.empty()) {
        std::fputs("usage: sysctl [-n] name ...\n", err);
        return 1;
    }
    int status = 0;
    for (const auto name : names) {
        const auto value = sysctl_value(name);
        if (!value) {
            std::fprintf(err, "sysctl: unknown oid '%.*s'\n", static_cast<int>(name.size()), name.data());
            // One failing name does not stop the rest: their values are still printed, but the
            // exit status stays 1.
            status = 1;
            continue;
        }
        if (values_only) {
            std::fprintf(out, "%llu\n", static_cast<unsigned long long>(*value));
        } else {
            std::fprintf(out, "%.*s: %llu\n", static_cast<int>(name.size()), name.data(),
                         static_cast<unsigned long long>(*value));
        }
    }
    return status;
}

}  // namespace substitutes
