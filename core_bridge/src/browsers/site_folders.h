#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bridge {

// A folder of one site inside a per-site data location.
struct SiteFolder {
    std::filesystem::path path;
    std::string origin;
};

struct SiteFolderListing {
    std::vector<SiteFolder> folders;  // in name order
    std::uint64_t skipped = 0;        // entries whose metadata could not be read, saturating
};

// The folders of a data location whose names stand for a site (symbolic links
// are not folders here). A location that cannot be listed gives nothing.
SiteFolderListing site_folders(const std::filesystem::path& location);

}  // namespace bridge
