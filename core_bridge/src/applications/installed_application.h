#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace bridge {

// One application bundle of the inventory. Fields in answer order; `bundle_path`
// is not printed: it is the resolved path as bytes, the one to open or hand to
// a tool (install_location is its text form for answers and ids only).
// `listed_path`, not printed either, is the entry of the Applications folder
// that showed the bundle: the bundle itself, or a link to it, which is what an
// uninstall moves (the folder a link leads to may be anything of the user's).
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
    std::filesystem::path listed_path;
};

}  // namespace bridge
