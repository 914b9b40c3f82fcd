#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravirov {

using PathList = std::vector<std::filesystem::path>;

// The folders directly inside `folder`, by their own metadata (a symbolic link
// to a folder is not one), in path order. A folder that cannot be listed, and
// entries that cannot be read, give nothing.
PathList direct_directory_children(const std::filesystem::path& folder);

// The home folder joined with each relative path, in order; empty without a home folder.
PathList below_home(const std::optional<std::filesystem::path>& home,
                    std::initializer_list<std::string_view> relative);

// The eight folders below the home folder that hold browser profiles and
// browser data stores (empty without a home folder); they need not exist.
PathList browser_profile_roots(const std::optional<std::filesystem::path>& home);

// Browser cache folders: the fixed cache folders of the browsers, the cache
// folders of every Chromium-family profile and of every Firefox profile found
// on disk; in path order without repeats. Empty without a home folder.
PathList browser_cache_roots(const std::optional<std::filesystem::path>& home);

// The user's cache folders below the home folder, plus the system's per-user
// cache folder (the sibling "C" of the temporary folder) when it resolves
// inside `per_user_folders`; in path order without repeats.
PathList user_cache_roots(const std::optional<std::filesystem::path>& home,
                          const std::filesystem::path& temporary_folder,
                          const std::filesystem::path& per_user_folders);

// Where large files are looked for: the home media folders, then each volume
// other than "/" not yet listed (network mounts left out unless included,
// whenever any are known), then, when included, each network mount not yet listed.
PathList large_file_roots(bool include_network, const std::optional<std::filesystem::path>& home,
                          const PathList& volumes, const PathList& network_mounts);

// The profile folder joined with each name, in order.
PathList browser_profile_cache_children(const std::filesystem::path& profile,
                                        const std::vector<std::string>& names);

// Each profile's nine Chromium cache folders, profile by profile.
PathList chromium_profile_cache_roots(const PathList& profiles);

// Each profile's cache2, startupCache and shader-cache, profile by profile.
PathList firefox_profile_cache_roots(const PathList& profiles);

// Each package folder's LocalCache, TempState and AC/INetCache, package by package.
PathList uwp_profile_cache_roots(const PathList& packages);

}  // namespace ravirov
