#include "ravirov_core/startup_locations.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "folder_listing.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace ravirov {
namespace {

struct Collected {
    StartupEntry entry;
    std::string sort_key;  // the lower-cased name
};

// Adds the location's regular files; false when the limit was met before an entry.
bool collect_location(const StartupLocation& location, std::uint64_t limit,
                      std::vector<Collected>& collected) {
    const auto directory = canonical_path(location.directory);
    if (!directory) return true;
    const posix::FolderHandle folder = posix::open_folder(directory->c_str());
    if (!folder) return true;
    bool failed = false;
    while (dirent* entry = next_entry(folder.get(), failed)) {
        if (collected.size() >= limit) return false;
        struct stat info {};
        if (::fstatat(::dirfd(folder.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        Collected item;
        item.entry.name = utf8_lossy(entry->d_name);
        item.entry.source = location.source;
        item.entry.path = *directory / entry->d_name;
        item.sort_key = unicode_lower(item.entry.name);
        item.entry.enabled = startup_name_enabled(item.sort_key);
        collected.push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool startup_name_enabled(const std::string& lower_name) {
    const std::string_view name(lower_name);
    return !name.ends_with(".disabled") && !name.ends_with(".kalvor-disabled");
}

std::vector<StartupEntry> scan_startup_locations(const std::vector<StartupLocation>& locations,
                                                 std::uint64_t limit) {
    std::vector<Collected> collected;
    bool complete = true;
    for (const auto& location : locations) {
        if (!collect_location(location, limit, collected)) {
            complete = false;
            break;
        }
    }
    if (complete) {
        std::stable_sort(collected.begin(), collected.end(),
                         [](const Collected& a, const Collected& b) { return a.sort_key < b.sort_key; });
    }
    std::vector<StartupEntry> entries;
    entries.reserve(collected.size());
    for (auto& item : collected) entries.push_back(std::move(item.entry));
    return entries;
}

}  // namespace ravirov
