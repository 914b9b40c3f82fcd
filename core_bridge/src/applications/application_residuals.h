#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "applications/installed_application.h"

namespace bridge {

// One leftover of an application on disk. Fields in answer order; `path` is
// not printed: it is the path as bytes, the one to move (location is its text).
struct ApplicationResidualRecord {
    std::string id;
    std::string category;
    std::string location;
    std::string kind;
    std::uint64_t size_bytes = 0;
    std::string risk;
    bool selected_by_default = false;
    bool recoverable = true;
    bool requires_elevation = false;
    std::string reason;

    std::filesystem::path path;
};

// SHA-256 over "kalvor-application-residual-v1", the application id, the kind
// and the location, zero bytes between: 64 lower-case hexadecimal digits.
std::string residual_id(std::string_view application_id, std::string_view kind, std::string_view location);

// The bundle, then what the application leaves in the home folder's Library
// (by name: its support files and logs; by bundle identifier: caches,
// preferences, saved state, container, launch agent), those that exist, at
// most `limit` of them. Only the kept ones are measured, a folder within an
// entry budget. Never fails: what is missing or unreadable is left out or 0.
std::vector<ApplicationResidualRecord> application_residuals(const InstalledApplicationRecord& application,
                                                             std::size_t limit);

}  // namespace bridge
