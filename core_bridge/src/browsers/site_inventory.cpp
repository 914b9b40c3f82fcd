/*
 * Builds the list of sites that have stored data in the given browser profiles. Each site folder
 * is measured and handed to a merger, which adds it to the item with the same browser, profile,
 * site and data type or starts a new one. Sorting and the cut to the limit come last, because an
 * item's size is final only after all profiles were read.
 */
#include "browsers/site_inventory.h"

#include <algorithm>
#include <unordered_map>

#include "browsers/directory_stats.h"
#include "browsers/site_folders.h"
#include "ravirov_core/saturating.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

std::string profile_name(const BrowserProfile& profile) {
    const auto name = profile.folder.filename().native();
    return ravirov::is_valid_utf8(name) ? name : "Профиль";
}

// Merges the items of one browser, profile, site and data type; new ones keep
// the order they were first seen in.
class ItemMerger {
  public:
    void add(BrowserDomainItem item) {
        // The zero bytes keep the fields apart: without them "ab" + "c" and "a" + "bc" would give
        // the same key and merge unrelated items.
        auto key = item.browser + '\0' + item.profile + '\0' + item.domain + '\0' + item.data_type;
        // The stored index is the place the item takes when it is appended just below, so nothing
        // may be added to the list in between.
        const auto [found, added] = index_.try_emplace(std::move(key), items_.size());
        if (added) {
            items_.push_back(std::move(item));
            return;
        }
        auto& merged = items_[found->second];
        merged.size_bytes = ravirov::saturating_add(merged.size_bytes, item.size_bytes);
        if (item.last_used_at_ms &&
            (!merged.last_used_at_ms || *item.last_used_at_ms > *merged.last_used_at_ms)) {
            merged.last_used_at_ms = item.last_used_at_ms;
        }
    }

    // Call this last: the index still holds positions in the list that was moved out.
    std::vector<BrowserDomainItem> take() { return std::move(items_); }

  private:
    std::vector<BrowserDomainItem> items_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

BrowserDomainInventory browser_domain_inventory(const std::vector<BrowserProfile>& profiles,
                                                std::uint64_t limit) {
    BrowserDomainInventory inventory;
    ItemMerger merger;
    for (const auto& profile : profiles) {
        const auto profile_text = profile_name(profile);
        for (const auto& location : site_data_locations(profile.browser)) {
            auto listing = site_folders(profile.folder / location.relative);
            inventory.skipped = ravirov::saturating_add(inventory.skipped, listing.skipped);
            for (auto& folder : listing.folders) {
                const auto stats = browser_directory_stats(folder.path);
                merger.add({std::string(profile.browser), profile_text, std::move(folder.origin),
                            std::string(location.data_type), stats.bytes, stats.latest_modified_ms});
            }
        }
    }
    inventory.items = merger.take();
    // Stable, so items equal in size and domain, such as one site in two profiles, stay in the
    // order first seen.
    std::stable_sort(inventory.items.begin(), inventory.items.end(),
                     [](const BrowserDomainItem& a, const BrowserDomainItem& b) {
                         if (a.size_bytes != b.size_bytes) return a.size_bytes > b.size_bytes;
                         return a.domain < b.domain;
                     });
    // The cut follows the sort, so it drops the smallest items: with limit 2, sizes 5, 9 and 7
    // leave 9 and 7.
    inventory.truncated = inventory.items.size() > limit;
    if (inventory.truncated) inventory.items.resize(limit);
    return inventory;
}

}  // namespace bridge
