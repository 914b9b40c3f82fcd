/*
 * Builds the list of cache, log and temp folders to clean below a Windows user profile, and
 * compares Windows paths as text. Fixed names are joined to the profile's local and roaming
 * folders without checking that they exist, while browser profiles, packages, JetBrains products
 * and 1C bases come from the folders present on disk. windows_terminal_profile_cleanup_roots
 * merges the browser and 1C lists with its own entries and sorts the result. The comparison
 * functions bring both paths into one normal form first, so that a prefix test ending at a
 * separator decides containment.
 */
#include "ravirov_core/terminal_profile_roots.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "ravirov_core/path_order.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace ravirov {
namespace fs = std::filesystem;
namespace {

fs::path local_folder(const fs::path& profile) { return profile / "AppData/Local"; }
fs::path roaming_folder(const fs::path& profile) { return profile / "AppData/Roaming"; }

void append(PathList& roots, const PathList& more) { roots.insert(roots.end(), more.begin(), more.end()); }

template <std::size_t N>
void append_below(PathList& roots, const fs::path& folder, const std::array<std::string_view, N>& names) {
    for (auto name : names) roots.push_back(folder / name);
}

// An information base folder of the 1C client is named by a GUID: 8-4-4-4-12 hexadecimal digits.
bool is_onec_base_name(std::string_view name) {
    if (name.size() != 36) return false;
    for (std::size_t at = 0; at < name.size(); ++at) {
        const bool hyphen_place = at == 8 || at == 13 || at == 18 || at == 23;
        const bool hyphen = name[at] == '-';
        // Rejects a missing hyphen as well as a misplaced one: groups of 8, 4, 4 and 4 digits put
        // the hyphens at 8, 13, 18 and 23.
        if (hyphen_place != hyphen) return false;
        // std::isxdigit is undefined for negative values, and char may be signed, so bytes of
        // non-ASCII names need the cast.
        if (!hyphen && !std::isxdigit(static_cast<unsigned char>(name[at]))) return false;
    }
    return true;
}

constexpr std::array<std::string_view, 10> kLocalFolders = {
    "Temp",
    "CrashDumps",
    "D3DSCache",
    "Microsoft/Windows/INetCache",
    "Microsoft/Windows/Temporary Internet Files",
    "Microsoft/Windows/WER",
    "NVIDIA/DXCache",
    "NVIDIA/GLCache",
    "AMD/DxCache",
    "AMD/GLCache",
};

constexpr std::array<std::string_view, 8> kRoamingApplications = {
    "ChatGPT", "Codex", "Claude", "Cursor", "Code", "discord", "Slack", "Microsoft/Teams",
};

constexpr std::array<std::string_view, 5> kRoamingCaches = {
    "Telegram Desktop/tdata/user_data/cache",
    "Telegram Desktop/tdata/temp",
    "Zoom/logs",
    "vlc/cache",
    "vlc/logs",
};

constexpr std::array<std::string_view, 8> kLocalCaches = {
    "Microsoft/OneDrive/logs",
    "Adobe/Common/Media Cache",
    "Adobe/Common/Media Cache Files",
    "Docker/log",
    "Docker/cache",
    "npm-cache",
    "pip/Cache",
    "Spotify/Storage",
};

constexpr std::array<std::string_view, 6> kChromiumUserDataFolders = {
    "Google/Chrome/User Data",        "Microsoft/Edge/User Data", "BraveSoftware/Brave-Browser/User Data",
    "Yandex/YandexBrowser/User Data", "Vivaldi/User Data",        "Chromium/User Data",
};

constexpr std::array<std::string_view, 2> kOperaFolders = {"Opera Software/Opera Stable",
                                                           "Opera Software/Opera GX Stable"};

constexpr std::array<std::string_view, 6> kOnecBaseCaches = {"DBNameCache", "ConfigSave", "Config",
                                                             "SICache",     "cache",      "temp"};

}  // namespace

PathList windows_terminal_browser_cache_roots(const fs::path& profile) {
    const auto local = local_folder(profile);
    const auto roaming = roaming_folder(profile);
    PathList roots;
    for (auto user_data : kChromiumUserDataFolders) {
        // The user data folder is itself offered as a profile, next to each folder directly inside
        // it.
        PathList folders{local / user_data};
        append(folders, direct_directory_children(local / user_data));
        append(roots, chromium_profile_cache_roots(folders));
    }
    PathList opera;
    // Opera's folders are passed as profiles themselves, with no listing of their children.
    for (const auto& base : {roaming, local}) append_below(opera, base, kOperaFolders);
    append(roots, chromium_profile_cache_roots(opera));
    for (const auto& base : {roaming, local}) {
        append(roots,
               firefox_profile_cache_roots(direct_directory_children(base / "Mozilla/Firefox/Profiles")));
    }
    sort_unique_paths(roots);
    return roots;
}

// Unlike the browser list, this one comes back in the order it was built; a caller that needs
// sorted, unique paths has to sort it.
PathList windows_onec_client_cache_roots(const fs::path& profile) {
    PathList roots;
    for (const auto& base : {roaming_folder(profile) / "1C/1cv8", roaming_folder(profile) / "1C/1cv82",
                             local_folder(profile) / "1C/1cv8", local_folder(profile) / "1C/1cv82"}) {
        roots.push_back(base / "cache");
        roots.push_back(base / "temp");
        // Only children with a GUID name get the cache names below them; a folder named "backup"
        // in the same place adds nothing.
        for (const auto& information_base : direct_directory_children(base)) {
            if (is_onec_base_name(information_base.filename().native()))
                append_below(roots, information_base, kOnecBaseCaches);
        }
    }
    return roots;
}

PathList windows_terminal_profile_cleanup_roots(const fs::path& profile) {
    const auto local = local_folder(profile);
    const auto roaming = roaming_folder(profile);
    PathList roots;
    append_below(roots, local, kLocalFolders);
    append(roots, windows_terminal_browser_cache_roots(profile));
    append(roots, uwp_profile_cache_roots(direct_directory_children(local / "Packages")));
    PathList applications;
    append_below(applications, roaming, kRoamingApplications);
    applications.push_back(local / "WhatsApp");
    for (const auto& application : applications) {
        // The application's own folder is handed over as a list of one Chromium profile.
        append(roots, chromium_profile_cache_roots({application}));
        roots.push_back(application / "logs");
        roots.push_back(application / "temp");
    }
    append_below(roots, roaming, kRoamingCaches);
    append_below(roots, local, kLocalCaches);
    for (const auto& product : direct_directory_children(local / "JetBrains")) {
        roots.push_back(product / "caches");
        roots.push_back(product / "logs");
    }
    append(roots, windows_onec_client_cache_roots(profile));
    sort_unique_paths(roots);
    return roots;
}

// Each profile's roots are sorted among themselves but not across profiles, so a profile given
// twice contributes its roots twice.
PathList other_user_cache_roots(const PathList& profiles) {
    PathList roots;
    for (const auto& profile : profiles) append(roots, windows_terminal_profile_cleanup_roots(profile));
    return roots;
}

std::string windows_normalized_path(const fs::path& path) {
    std::string text = ascii_lower(utf8_lossy(path.native()));
    std::replace(text.begin(), text.end(), '/', '\\');
    using namespace std::string_view_literals;
    if (text.starts_with("\\\\?\\unc\\"sv)) {
        text.replace(0, 8, "\\\\");
    } else if (text.starts_with("\\\\?\\"sv)) {
        text.erase(0, 4);
    }
    while (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
}

// Both texts must already be normalized. The separator test keeps "c:\temp2" out of "c:\temp",
// since the character at index 7 is "2"; equal texts count as within, and the size test comes
// first so that no character past the end is read.
bool windows_normalized_is_within(std::string_view text, std::string_view root_text) {
    return text.starts_with(root_text) && (text.size() == root_text.size() || text[root_text.size()] == '\\');
}

// Works on the spelling alone: links are not resolved, so a caller that needs that must pass
// resolved paths.
bool windows_path_is_within(const fs::path& path, const fs::path& root) {
    return windows_normalized_is_within(windows_normalized_path(path), windows_normalized_path(root));
}

}  // namespace ravirov
