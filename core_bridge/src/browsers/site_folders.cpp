#include "browsers/site_folders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "browsers/site_origin.h"
#include "kalvor_posix/folder_handle.h"
#include "kalvor_posix/names.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {

SiteFolderListing site_folders(const std::filesystem::path& location) {
    SiteFolderListing listing;
    const auto folder = posix::open_folder(location.c_str());
    // Sorted names keep one order of equal sizes from run to run.
    std::vector<std::string> names;
    if (!folder || posix::list_folder_names(::dirfd(folder.get()), names) != 0) return listing;
    for (const auto& name : names) {
        struct stat info {};
        if (::fstatat(::dirfd(folder.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            listing.skipped = ravirov::saturating_add(listing.skipped, 1);
            continue;
        }
        if (!S_ISDIR(info.st_mode)) continue;
        if (auto origin = browser_origin_domain(ravirov::utf8_lossy(name))) {
            listing.folders.push_back({location / name, std::move(*origin)});
        }
    }
    return listing;
}

}  // namespace bridge
