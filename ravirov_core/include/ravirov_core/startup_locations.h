#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ravirov {

// One launchd folder to list, under the name the startup listing shows for it.
struct StartupLocation {
    std::string source;
    std::filesystem::path directory;
};

// One job file found in a startup location.
struct StartupEntry {
    std::string name;            // the file name as text, disabling suffix included
    std::string source;          // the source name of its location
    std::filesystem::path path;  // canonical folder joined with the file name (raw bytes)
    bool enabled = true;
};

// The regular files directly inside each location, in location order. Missing
// or unreadable folders and entries are left out; nothing fails. A listing
// that ends because all locations were read is sorted stably by lower-cased
// name; one cut short by `limit` comes back in the order of collection.
std::vector<StartupEntry> scan_startup_locations(const std::vector<StartupLocation>& locations,
                                                 std::uint64_t limit);

// False when the lower-cased name ends in ".disabled" or ".kalvor-disabled".
bool startup_name_enabled(const std::string& lower_name);

}  // namespace ravirov
