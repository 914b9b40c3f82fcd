#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ravirov_core/cleanup_rule.h"

namespace bridge {

// A built-in, verified description of where a known application keeps its
// caches and logs and which files there may go.
struct ApplicationCacheProfile {
    std::string_view id;
    std::string_view title;
    std::vector<std::string_view> roots;  // relative to the home folder
    std::vector<std::string_view> patterns;
    bool may_sign_out = false;
};

// "medium" for a profile whose cleaning may sign the user out, else "low".
std::string_view profile_risk(const ApplicationCacheProfile& profile);

// The profile of an application by its inventory name and publisher (both
// trimmed, ASCII letters lowered); nothing for an application without one.
const ApplicationCacheProfile* cache_profile_for(std::string_view name, std::string_view publisher);

// The cleanup rule "application:<profile>:<application id>" over the profile's
// roots below `home`. A profile that takes everything below its roots ("**/*")
// is scanned aggregated, one item per direct child; any other profile plainly,
// so its patterns choose the files: an aggregated scan would take whole
// settings, sign-in and document folders lying beside the caches.
ravirov::CleanupRule cache_profile_rule(const ApplicationCacheProfile& profile,
                                        std::string_view application_id, const std::filesystem::path& home);

}  // namespace bridge
