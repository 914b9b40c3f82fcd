#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// One application bundle of the inventory. Fields in answer order; `bundle_path`
// is not printed: it is the resolved path as bytes, the one to open, move or
// hand to a tool (install_location is its text form for answers and ids only).
struct InstalledApplicationRecord {
    std::string id;
    std::string name;
    std::string version;
    std::string publisher;
    std::string install_location;
    std::string icon_path;
    std::uint64_t estimated_size_bytes = 0;
    std::optional<std::uint64_t> last_used_at_ms;
    std::string installer_type = "app-bundle";
    std::string product_code;
    bool can_uninstall = true;
    bool is_protected = false;

    std::filesystem::path bundle_path;
};

}  // namespace bridge
