#include "browsers/site_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "browsers/site_origin.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

// The names in a folder, sorted so that equal sizes keep one order from run to run.
std::vector<std::string> sorted_names(DIR* dir) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

SiteFolderListing site_folders(const std::filesystem::path& location) {
    SiteFolderListing listing;
    DIR* dir = ::opendir(location.c_str());
    if (dir == nullptr) return listing;
    for (const auto& name : sorted_names(dir)) {
        struct stat info {};
        if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            listing.skipped = ravirov::saturating_add(listing.skipped, 1);
            continue;
        }
        if (!S_ISDIR(info.st_mode)) continue;
        if (auto origin = browser_origin_domain(ravirov::utf8_lossy(name))) {
            listing.folders.push_back({location / name, std::move(*origin)});
        }
    }
    ::closedir(dir);
    return listing;
}

}  // namespace bridge
