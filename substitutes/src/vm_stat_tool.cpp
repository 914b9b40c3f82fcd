// vm_stat: page counts from /proc/meminfo in the system's page size. Only
// counters with a Linux source are printed; wired, speculative, purgeable and
// compressor pages have none.
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "linux_source.h"
#include "tools.h"

namespace substitutes {
namespace {

// One output line. The initializer_list refers to its keys without owning the array, so a copy
// must not outlive the original.
struct PageLine {
    const char* label;
    std::initializer_list<std::string_view> meminfo_keys;  // summed
};

// Prints nothing when a key is missing, since a partial sum would look like a real count.
void print_page_line(const PageLine& line, std::string_view meminfo, std::uint64_t page_size,
                     std::FILE* out) {
    std::uint64_t kib = 0;
    for (const auto key : line.meminfo_keys) {
        const auto value = meminfo_kib(meminfo, key);
        if (!value) return;
        kib += *value;
    }
    // The sum is divided once, so only the total is rounded down: 6 KiB and 6 KiB in 4096-byte
    // pages make 3, where dividing each first would make 2.
    std::fprintf(out, "%-24s%18llu.\n", line.label, static_cast<unsigned long long>(kib * 1024 / page_size));
}

}  // namespace

int vm_stat_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    (void)argv;
    if (argc > 1) {
        std::fputs("usage: vm_stat\n", err);
        return 1;
    }
    const auto meminfo = read_source(source_path("/proc/meminfo"));
    const long page_size = ::sysconf(_SC_PAGESIZE);
    // MemFree is the one required key; a line whose other keys are missing is just left out. The
    // page size is checked because sysconf may return -1 and it is the divisor later.
    if (!meminfo || !meminfo_kib(*meminfo, "MemFree") || page_size <= 0) {
        std::fputs("vm_stat: cannot read the memory statistics\n", err);
        return 1;
    }
    std::fprintf(out, "Mach Virtual Memory Statistics: (page size of %ld bytes)\n", page_size);
    const PageLine lines[] = {
        {"Pages free:", {"MemFree"}},
        {"Pages active:", {"Active"}},
        {"Pages inactive:", {"Inactive"}},
        {"File-backed pages:", {"Active(file)", "Inactive(file)"}},
        {"Anonymous pages:", {"Active(anon)", "Inactive(anon)"}},
    };
    for (const auto& line : lines)
        print_page_line(line, *meminfo, static_cast<std::uint64_t>(page_size), out);
    return 0;
}

}  // namespace substitutes
