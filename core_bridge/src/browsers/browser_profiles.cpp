/*
 * Finds browser profile folders by walking the known profile roots, and tells where such a profile
 * keeps per-site data. A root's position selects its browser name, so the name table here has to
 * stay in step with the order of the roots. Firefox and the other browsers differ in both how
 * profiles are recognised and which locations apply.
 */
#include "browsers/browser_profiles.h"

#include <array>

#include "ravirov_core/rule_roots.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace {

// The browser of each profile root, by the root's place in
// ravirov::browser_profile_roots; empty for roots that hold no profiles.
constexpr std::array<std::string_view, 8> kRootBrowsers = {
    "Google Chrome", "Microsoft Edge", kFirefoxName, "Yandex Browser", "Opera", "Opera", "", "",
};

constexpr std::array<SiteDataLocation, 2> kChromiumLocations = {{
    {"IndexedDB", "IndexedDB"},
    {"Service Worker/Database", "Service Worker"},
}};

constexpr std::array<SiteDataLocation, 1> kFirefoxLocations = {{
    {"storage/default", "Локальное хранилище / IndexedDB"},
}};

// Chromium keeps its own folders (caches, crash reports) beside the profiles.
bool is_chromium_profile(const std::filesystem::path& folder) {
    // A copy, because the file name is a temporary and the view below needs bytes that outlive it.
    const auto bytes = folder.filename().native();
    const std::string_view name =
        ravirov::is_valid_utf8(bytes) ? std::string_view(bytes) : std::string_view();
    // The prefix includes the space, so "Profile 1" counts and "Profiles" does not. A name that is
    // not valid UTF-8 became empty above and matches nothing.
    return name == "Default" || name == "System Profile" || name == "Guest Profile" ||
           name.substr(0, 8) == "Profile ";
}

}  // namespace

std::vector<BrowserProfile> browser_domain_profiles(const std::optional<std::filesystem::path>& home) {
    std::vector<BrowserProfile> profiles;
    const auto roots = ravirov::browser_profile_roots(home);
    // Stops at the shorter of the two lists, so a root without an entry in the table is ignored.
    for (std::size_t place = 0; place < roots.size() && place < kRootBrowsers.size(); ++place) {
        const auto browser = kRootBrowsers[place];
        if (browser.empty()) continue;
        for (auto& folder : ravirov::direct_directory_children(roots[place])) {
            // Every direct subfolder of the Firefox root is taken as a profile, whatever its name.
            if (browser == kFirefoxName || is_chromium_profile(folder)) {
                profiles.push_back({browser, std::move(folder)});
            }
        }
    }
    return profiles;
}

std::span<const SiteDataLocation> site_data_locations(std::string_view browser) {
    // Any name other than Firefox's gets the Chromium locations, unknown names included. Both
    // arrays are static, so the span stays valid.
    if (browser == kFirefoxName) return kFirefoxLocations;
    return kChromiumLocations;
}

}  // namespace bridge
