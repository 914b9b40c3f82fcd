/*
 * Builds the lists of folders where scans start, from a home folder, volumes, mounts or profile
 * folders that the caller supplies. Many lists are plain joins and may name folders that do not
 * exist. browser_cache_roots() also reads the disk: it lists the profile folders and adds only
 * those of their cache folders that are present. Without a home folder, the entries that hang on
 * it are left out and the rest of a list is still built.
 */
#include "ravirov_core/rule_roots.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/walk.h"

namespace ravirov {
namespace fs = std::filesystem;
namespace {

// The comparison is case-sensitive, and the space in "Profile " counts: "Profile 2" passes,
// "Profiles" does not.
bool is_chromium_profile_name(const fs::path& profile) {
    const std::string name = utf8_lossy(profile.filename().native());
    return name == "Default" || name.rfind("Profile ", 0) == 0 || name == "System Profile" ||
           name == "Guest Profile";
}

// Relative to the home folder; browser_cache_roots() adds these without looking whether they
// exist.
constexpr std::array<std::string_view, 8> kBrowserCacheFolders = {
    "Library/Caches/Google/Chrome",
    "Library/Caches/Microsoft Edge",
    "Library/Caches/Firefox",
    "Library/Caches/YandexBrowser",
    "Library/Caches/com.apple.Safari",
    "Library/Containers/com.apple.Safari/Data/Library/Caches",
    "Library/Caches/com.operasoftware.Opera",
    "Library/Caches/com.operasoftware.OperaGX",
};

// Folders whose direct children are searched for profiles; children with other names add no roots.
constexpr std::array<std::string_view, 6> kChromiumDataFolders = {
    "Library/Application Support/Google/Chrome",
    "Library/Application Support/Chromium",
    "Library/Application Support/Microsoft Edge",
    "Library/Application Support/Yandex/YandexBrowser",
    "Library/Application Support/com.operasoftware.Opera",
    "Library/Application Support/com.operasoftware.OperaGX",
};

constexpr std::array<std::string_view, 10> kChromiumCacheFolders = {
    "Cache",
    "Code Cache",
    "GPUCache",
    "DawnWebGPUCache",
    "GrShaderCache",
    "ShaderCache",
    "Media Cache",
    "Service Worker/CacheStorage",
    "Service Worker/ScriptCache",
    "Shared Dictionary",
};

// Used in two ways: browser_cache_roots() adds only the folders that exist,
// firefox_profile_cache_roots() adds all three unchecked.
constexpr std::array<std::string_view, 3> kFirefoxCacheFolders = {"cache2", "startupCache", "shader-cache"};

template <std::size_t N>
void add_existing_folders(PathList& roots, const fs::path& parent,
                          const std::array<std::string_view, N>& names) {
    for (auto name : names) {
        auto candidate = parent / name;
        if (is_existing_directory(candidate)) roots.push_back(std::move(candidate));
    }
}

// The folder holding `path`; a trailing separator does not count as a component.
fs::path parent_folder(fs::path path) {
    // The separators must go first, because parent_path() of "/x/T/" is "/x/T" and not "/x". The
    // loop stops at one character, so "/" stays whole.
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text).parent_path();
}

// The children of one folder that are folders themselves, links not followed.
class FolderChildren final : public WalkVisitor {
  public:
    // Keeps a reference to the folder, so the path must outlive the visitor.
    explicit FolderChildren(const fs::path& folder) : folder_(folder) {}

    WalkStep entry(WalkEntry& entry) override {
        const struct stat* info = entry.status();
        // An entry without a status is left out rather than guessed to be a folder from its listed
        // type.
        if (info != nullptr && S_ISDIR(info->st_mode)) found.push_back(folder_ / entry.name());
        return WalkStep::next;
    }

    PathList found;

  private:
    const fs::path& folder_;
};

}  // namespace

// Depth 0 and an entry() that never enters keep the walk to one level. The way the walk ended is
// not looked at, so a listing that breaks off gives what was found until then.
PathList direct_directory_children(const fs::path& folder) {
    FolderChildren children(folder);
    Walk listing;
    listing.max_depth = 0;
    walk_tree(listing,
              posix::folder_from_descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
              folder.native(), children);
    sort_unique_paths(children.found);
    // The move has to be written out, since a member of a local object is not moved from on return
    // by itself.
    return std::move(children.found);
}

// Keeps the given order and does not look at the disk. The relative parts must not start with "/",
// because joining an absolute path would replace the home folder.
PathList below_home(const std::optional<fs::path>& home, std::initializer_list<std::string_view> relative) {
    PathList roots;
    if (!home) return roots;
    for (auto path : relative) roots.push_back(*home / path);
    return roots;
}

PathList browser_profile_roots(const std::optional<fs::path>& home) {
    return below_home(home, {
                                "Library/Application Support/Google/Chrome",
                                "Library/Application Support/Microsoft Edge",
                                "Library/Application Support/Firefox/Profiles",
                                "Library/Application Support/Yandex/YandexBrowser",
                                "Library/Application Support/com.operasoftware.Opera",
                                "Library/Application Support/com.operasoftware.OperaGX",
                                "Library/Safari",
                                "Library/Cookies",
                            });
}

PathList browser_cache_roots(const std::optional<fs::path>& home) {
    PathList roots;
    if (!home) return roots;
    for (auto folder : kBrowserCacheFolders) roots.push_back(*home / folder);
    // Two levels are needed here: the children of a data folder are filtered by profile name, then
    // each profile is searched for its cache folders.
    for (auto data_folder : kChromiumDataFolders) {
        for (const auto& profile : direct_directory_children(*home / data_folder)) {
            if (is_chromium_profile_name(profile))
                add_existing_folders(roots, profile, kChromiumCacheFolders);
        }
    }
    // Every child folder counts as a profile here, as these names follow no fixed pattern that the
    // code tests.
    for (const auto& profile : direct_directory_children(*home / "Library/Caches/Firefox/Profiles")) {
        add_existing_folders(roots, profile, kFirefoxCacheFolders);
    }
    sort_unique_paths(roots);
    return roots;
}

PathList user_cache_roots(const std::optional<fs::path>& home, const fs::path& temporary_folder,
                          const fs::path& per_user_folders) {
    PathList roots = below_home(home, {
                                          "Library/Caches",
                                          "Library/Application Support/1C/1cv8/cache",
                                          "Library/Application Support/1C/1cv8/temp",
                                      });
    // The system keeps a user's caches in the folder C beside the temporary folder T.
    const auto cache = canonical_path(parent_folder(temporary_folder) / "C");
    // Both sides are made canonical because the prefix test compares text, and on macOS /var is a
    // link to /private/var. A temporary folder "/var/folders/ab/xyz/T/" leads to
    // "/var/folders/ab/xyz/C", which is accepted when per_user_folders is "/var/folders". With
    // "/tmp" the candidate is "/C", which is not below it, so nothing is added.
    const auto folders = canonical_path(per_user_folders);
    if (cache && folders && path_starts_with(cache->native(), folders->native())) roots.push_back(*cache);
    sort_unique_paths(roots);
    return roots;
}

// The result keeps its order: home folders, then volumes, then network mounts. Given the volumes
// "/", "/Volumes/Disk" and "/Volumes/Share", the last also a network mount, only Disk is added
// without include_network. With it, Share comes in from the volumes and the loop over the mounts
// finds it already present.
PathList large_file_roots(bool include_network, const std::optional<fs::path>& home, const PathList& volumes,
                          const PathList& network_mounts) {
    PathList roots = below_home(home, {"Downloads", "Desktop", "Documents", "Movies", "Music", "Pictures"});
    for (const auto& volume : volumes) {
        if (path_equal(volume, "/")) continue;
        if (!include_network && contains_path(network_mounts, volume)) continue;
        if (!contains_path(roots, volume)) roots.push_back(volume);
    }
    if (include_network) {
        for (const auto& mount : network_mounts) {
            if (!contains_path(roots, mount)) roots.push_back(mount);
        }
    }
    return roots;
}

// Joins without checking the disk, so the caller has to cope with folders that are missing.
PathList browser_profile_cache_children(const fs::path& profile, const std::vector<std::string>& names) {
    PathList roots;
    for (const auto& name : names) roots.push_back(profile / name);
    return roots;
}

PathList chromium_profile_cache_roots(const PathList& profiles) {
    // A separate list from kChromiumCacheFolders, with slightly different names; a change to one
    // does not reach the other.
    static const std::vector<std::string> kNames = {"Cache",
                                                    "Code Cache",
                                                    "GPUCache",
                                                    "ShaderCache",
                                                    "GrShaderCache",
                                                    "DawnGraphiteCache",
                                                    "Media Cache",
                                                    "Service Worker/CacheStorage",
                                                    "Service Worker/ScriptCache"};
    PathList roots;
    for (const auto& profile : profiles) {
        auto children = browser_profile_cache_children(profile, kNames);
        roots.insert(roots.end(), children.begin(), children.end());
    }
    return roots;
}

PathList firefox_profile_cache_roots(const PathList& profiles) {
    PathList roots;
    for (const auto& profile : profiles) {
        for (auto name : kFirefoxCacheFolders) roots.push_back(profile / name);
    }
    return roots;
}

// Gives three unchecked folders for each package, in the order of the packages; the last one lies
// two levels down.
PathList uwp_profile_cache_roots(const PathList& packages) {
    PathList roots;
    for (const auto& package : packages) {
        for (auto name : {"LocalCache", "TempState", "AC/INetCache"}) roots.push_back(package / name);
    }
    return roots;
}

}  // namespace ravirov
