/*
 * Finds the site folders directly inside one data location by decoding each directory's name into
 * an origin. The tree walk hands its entries to a visitor, which writes straight into the listing
 * that is returned. A failure to read the location empties that listing again, so callers do not
 * see a partial result.
 */
#include "browsers/site_folders.h"

#include <sys/stat.h>

#include "browsers/site_origin.h"
#include "kalvor_posix/folder_handle.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/walk.h"

namespace bridge {
namespace {

class SiteFolderCollection final : public ravirov::WalkVisitor {
  public:
    SiteFolderCollection(const std::filesystem::path& location, SiteFolderListing& listing)
        : location_(location), listing_(listing) {}

  private:
    ravirov::WalkStep entry(ravirov::WalkEntry& entry) override {
        const struct stat* info = entry.status();
        if (info == nullptr) {
            listing_.skipped = ravirov::saturating_add(listing_.skipped, 1);
            return ravirov::WalkStep::next;
        }
        if (!S_ISDIR(info->st_mode)) return ravirov::WalkStep::next;
        const std::string name(entry.name());
        // The origin comes from a lossy text of the name, while the path keeps the original bytes
        // and still leads to the folder.
        if (auto origin = browser_origin_domain(ravirov::utf8_lossy(name)))
            listing_.folders.push_back({location_ / name, std::move(*origin)});
        return ravirov::WalkStep::next;
    }

    // A location that cannot be listed in full gives nothing.
    void unreadable(const ravirov::WalkFailure&) override { listing_ = SiteFolderListing(); }

    const std::filesystem::path& location_;
    SiteFolderListing& listing_;
};

}  // namespace

SiteFolderListing site_folders(const std::filesystem::path& location) {
    SiteFolderListing listing;
    // Sorted names keep one order of equal sizes from run to run.
    ravirov::Walk walk;
    // The visitor builds paths as location / name, which holds only for direct entries; a deeper
    // walk would give wrong paths.
    walk.max_depth = 0;
    walk.order = ravirov::WalkOrder::by_name;
    SiteFolderCollection collection(location, listing);
    ravirov::walk_tree(walk, posix::open_folder(location.c_str()), location.native(), collection);
    return listing;
}

}  // namespace bridge
