/*
 * Lists the launchd jobs in the user's and the system's launch folders and decides which may be
 * changed. Scan results become items whose id is a hash of their path text, which lets a caller
 * find an item again in a list. The mutability test resolves both the file and the permitted
 * folders and compares them component by component; the listing stores its answer for display, and
 * the functions that change a job run it again.
 */
#include "startup/startup_items.h"

#include <algorithm>
#include <optional>

#include "kalvor_posix/home_folder.h"
#include "platform/system_path.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/startup_locations.h"
#include "ravirov_core/utf8_text.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kIdDomain = "kalvor-startup-v1";

// Changes only A to Z, whatever the locale, so the bytes of multibyte UTF-8 characters stay
// intact.
std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

// The result is a view into `text` and must not outlive it.
std::string_view without_suffix(std::string_view text, std::string_view suffix) {
    if (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
        return text.substr(0, text.size() - suffix.size());
    }
    return text;
}

// One disabling suffix off: ".kalvor-disabled", or else ".disabled".
std::string_view without_disabling_suffix(std::string_view text) {
    // A changed length means the first suffix matched. Only one is taken off:
    // "a.disabled.kalvor-disabled" gives "a.disabled".
    const auto shorter = without_suffix(text, kDisabledSuffix);
    return shorter.size() != text.size() ? shorter : without_suffix(text, ".disabled");
}

// Lowering first lets "Desktop.ini.disabled" match as well. The lowered temporary lives until the
// comparison is done, so the view into it stays valid.
bool is_desktop_ini(const std::string& name) {
    return without_disabling_suffix(ascii_lowered(name)) == "desktop.ini";
}

std::vector<ravirov::StartupLocation> startup_locations() {
    std::vector<ravirov::StartupLocation> locations;
    // Without a home folder the list simply holds the two system locations.
    if (const auto home = posix::home_folder()) {
        locations.push_back({"User LaunchAgents", *home / "Library/LaunchAgents"});
    }
    locations.push_back({"System LaunchAgents", system_path("/Library/LaunchAgents")});
    locations.push_back({"System LaunchDaemons", system_path("/Library/LaunchDaemons")});
    return locations;
}

std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code error;
    auto canonical = fs::canonical(path, error);
    if (error) return std::nullopt;
    return canonical;
}

bool inside_resolved_folder(const fs::path& resolved_path, const fs::path& folder) {
    const auto resolved_folder = resolved(folder);
    return resolved_folder && lies_inside(resolved_path, *resolved_folder);
}

}  // namespace

std::string startup_id(std::string_view path_text) {
    ravirov::Sha256 digest;
    digest.update(kIdDomain);
    // A zero byte separates the domain from the path. Its length is given because "\0" read as a C
    // string would be empty.
    digest.update(std::string_view("\0", 1));
    digest.update(path_text);
    return digest.hex_digest();
}

// Enabled and disabled forms of a job share this identity: "/L/A.plist" and
// "/L/A.plist.kalvor-disabled" both give "path:/l/a.plist". startup_id(), in contrast, changes
// with the rename.
std::string startup_identity(std::string_view path_text) {
    return "path:" + ascii_lowered(without_disabling_suffix(path_text));
}

// Compares whole components, not characters: for the folder /a/b, the path /a/b/c lies inside, but
// /a/bc does not, and neither does /a/b itself. Both paths must be resolved, or a link or ".."
// would falsify the answer.
bool lies_inside(const fs::path& resolved_path, const fs::path& folder) {
    auto [folder_end, path_part] =
        std::mismatch(folder.begin(), folder.end(), resolved_path.begin(), resolved_path.end());
    return folder_end == folder.end() && path_part != resolved_path.end();
}

bool macos_system_startup_file_mutable(const fs::path& resolved_path) {
    const auto name = resolved_path.filename().string();
    // Names that begin with "com.apple." in any letter case are never changeable in the system
    // folders, nor are names that are not valid UTF-8.
    if (!ravirov::is_valid_utf8(name) || ascii_lowered(name).starts_with("com.apple.")) return false;
    return inside_resolved_folder(resolved_path, system_path("/Library/LaunchAgents")) ||
           inside_resolved_folder(resolved_path, system_path("/Library/LaunchDaemons"));
}

bool startup_file_mutable(const fs::path& path) {
    const auto resolved_path = resolved(path);
    if (!resolved_path) return false;
    const auto home = posix::home_folder();
    // A link in the user's folder is judged by where it leads: if its target lies outside, only
    // the system rule can still allow it.
    if (home && inside_resolved_folder(*resolved_path, *home / "Library/LaunchAgents")) return true;
    return macos_system_startup_file_mutable(*resolved_path);
}

std::vector<StartupItem> startup_items(std::uint64_t limit) {
    std::vector<StartupItem> items;
    for (auto& entry : ravirov::scan_startup_locations(startup_locations(), limit)) {
        if (is_desktop_ini(entry.name)) continue;
        StartupItem item;
        item.path = ravirov::utf8_lossy(entry.path.string());
        // Hashes the converted path text, so the path must be set first. The mutability test below
        // takes the original path, because the conversion may have altered its bytes.
        item.id = startup_id(item.path);
        item.name = std::move(entry.name);
        item.source = std::move(entry.source);
        item.enabled = entry.enabled;
        item.mutable_entry = startup_file_mutable(entry.path);
        items.push_back(std::move(item));
    }
    return items;
}

// The pointer refers into `items` and is valid only as long as that vector is neither changed nor
// destroyed; an unknown id gives null.
const StartupItem* find_startup_item(const std::vector<StartupItem>& items, std::string_view id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [id](const StartupItem& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

}  // namespace bridge
