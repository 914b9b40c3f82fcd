#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browsers/browser_profiles.h"

namespace bridge {

// The stored data of one site in one browser profile, of one data type.
struct BrowserDomainItem {
    std::string browser;
    std::string profile;  // the profile folder's name; "Профиль" when it is not UTF-8
    std::string domain;   // the site origin
    std::string data_type;
    std::uint64_t size_bytes = 0;                  // all merged site folders, saturating
    std::optional<std::uint64_t> last_used_at_ms;  // the newest change in them
};

struct BrowserDomainInventory {
    std::vector<BrowserDomainItem> items;  // largest first, then by domain
    std::uint64_t skipped = 0;
    bool truncated = false;  // more items were found than the limit allowed
};

// Every site's data in the given profiles, the folders of one site, profile
// and data type merged into one item in the order first seen, cut to `limit`.
BrowserDomainInventory browser_domain_inventory(const std::vector<BrowserProfile>& profiles,
                                                std::uint64_t limit);

}  // namespace bridge
