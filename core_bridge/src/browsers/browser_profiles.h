#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace bridge {

inline constexpr std::string_view kFirefoxName = "Mozilla Firefox";

// One profile folder of an installed browser, named by the browser's display name.
struct BrowserProfile {
    std::string_view browser;
    std::filesystem::path folder;
};

// Where a profile keeps per-site data, and the data type the folders there hold.
struct SiteDataLocation {
    std::string_view relative;
    std::string_view data_type;
};

// The profiles below the home folder, root by root in the order of the
// browser profile roots, each root's profiles in path order. A root's browser
// is the one its place in that order belongs to, whatever words the home
// folder's own path holds. Safari's folder and the cookie store have none.
std::vector<BrowserProfile> browser_domain_profiles(const std::optional<std::filesystem::path>& home);

// The per-site data locations of a browser's profiles, in listing order.
std::span<const SiteDataLocation> site_data_locations(std::string_view browser);

}  // namespace bridge
