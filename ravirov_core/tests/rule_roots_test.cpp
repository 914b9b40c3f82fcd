/*
 * Checks how lists of root folders are built for the browser cache, user cache and large-file
 * rules. Some builders only join fixed names to a base path, while browser_cache_roots looks at
 * the disk and therefore gets a real temporary tree. Results are compared as whole lists, so the
 * order of the paths is part of what is tested.
 */
#include "ravirov_core/rule_roots.h"

#include <gtest/gtest.h>

#include "ravirov_core/path_order.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::PathList;

// Joins each relative path to the base and keeps the given order, which matters because the lists
// are compared element by element.
PathList below(const fs::path& base, std::initializer_list<const char*> relative) {
    PathList paths;
    for (const char* path : relative) paths.push_back(base / path);
    return paths;
}

TEST(BrowserCacheRoots, FindsProfileCachesThatAreFolders) {
    ravirov_test::TempFolder home;
    const fs::path chrome = "Library/Application Support/Google/Chrome";
    home.folder(chrome / "Default/Cache");
    home.file(chrome / "Default/Code Cache");  // a file, not a cache folder
    home.folder(chrome / "Default/Service Worker/CacheStorage");
    home.folder(chrome / "Profile 3/GPUCache");
    home.folder(chrome / "Profile/Cache");  // no space: not a profile
    home.folder("elsewhere/Cache");
    // The link target does contain a Cache folder, so only the refusal to follow a linked profile
    // keeps "Profile 9" out of the result.
    fs::create_directory_symlink(home.path() / "elsewhere", home.path() / chrome / "Profile 9");
    home.folder("Library/Application Support/Microsoft Edge/Guest Profile/Shared Dictionary");
    home.folder("Library/Caches/Firefox/Profiles/abc.default/cache2");
    home.folder("Library/Caches/Firefox/Profiles/abc.default/startupCache");

    const auto roots = ravirov::browser_cache_roots(home.path());

    // The plain entries, such as Library/Caches/Google/Chrome, are expected although the test
    // never creates them: these fixed roots are listed without checking the disk. Profile caches
    // appear only when they exist as folders. The list is in byte order, so YandexBrowser comes
    // before com.apple.Safari.
    const auto expected =
        below(home.path(), {
                               "Library/Application Support/Google/Chrome/Default/Cache",
                               "Library/Application Support/Google/Chrome/Default/Service "
                               "Worker/CacheStorage",
                               "Library/Application Support/Google/Chrome/Profile 3/GPUCache",
                               "Library/Application Support/Microsoft Edge/Guest "
                               "Profile/Shared Dictionary",
                               "Library/Caches/Firefox",
                               "Library/Caches/Firefox/Profiles/abc.default/cache2",
                               "Library/Caches/Firefox/Profiles/abc.default/startupCache",
                               "Library/Caches/Google/Chrome",
                               "Library/Caches/Microsoft Edge",
                               "Library/Caches/YandexBrowser",
                               "Library/Caches/com.apple.Safari",
                               "Library/Caches/com.operasoftware.Opera",
                               "Library/Caches/com.operasoftware.OperaGX",
                               "Library/Containers/com.apple.Safari/Data/Library/Caches",
                           });
    EXPECT_EQ(roots, expected);
    // Without a home folder even the fixed roots disappear.
    EXPECT_TRUE(ravirov::browser_cache_roots(std::nullopt).empty());
}

TEST(UserCacheRoots, AddsThePerUserCacheFolderOnlyInsideTheSystemFolders) {
    ravirov_test::TempFolder system;
    system.folder("folders/xy/abc/T");
    system.folder("folders/xy/abc/C");
    // The trailing slash is deliberate. It leaves the path with an empty last component, and the
    // sibling folder C must still be found from T.
    const fs::path temporary = system.path() / "folders/xy/abc/T/";
    const auto home_roots =
        below("/home/anna", {"Library/Application Support/1C/1cv8/cache",
                             "Library/Application Support/1C/1cv8/temp", "Library/Caches"});

    auto with_cache = home_roots;
    with_cache.push_back(system.path() / "folders/xy/abc/C");
    // The result is sorted, so the cache folder cannot simply be expected at the end; its place
    // depends on where the temporary folder was created.
    ravirov::sort_unique_paths(with_cache);
    EXPECT_EQ(ravirov::user_cache_roots(fs::path("/home/anna"), temporary, system.path() / "folders"),
              with_cache);
    // The same temporary folder does not lie below "other", so its sibling C is not added and only
    // the home roots remain.
    EXPECT_EQ(ravirov::user_cache_roots(fs::path("/home/anna"), temporary, system.path() / "other"),
              home_roots);
    // The per-user cache folder does not depend on the home folder and is found without one.
    EXPECT_EQ(ravirov::user_cache_roots(std::nullopt, temporary, system.path() / "folders"),
              PathList{system.path() / "folders/xy/abc/C"});
}

TEST(LargeFileRoots, NetworkMountsAreLeftOutOrAddedOnce) {
    const fs::path home = "/home/anna";
    const auto media = below(home, {"Downloads", "Desktop", "Documents", "Movies", "Music", "Pictures"});
    // Each entry is a separate case: "/" is dropped, "/Volumes/share/" equals a network mount
    // except for its trailing slash, "/Volumes/Data" is an ordinary disk, and the last one repeats
    // a media folder.
    const PathList volumes = {"/", "/Volumes/share/", "/Volumes/Data", "/home/anna/Downloads"};
    const PathList network = {"/Volumes/nfs", "/Volumes/share"};

    auto local = media;
    local.push_back("/Volumes/Data");
    EXPECT_EQ(ravirov::large_file_roots(false, home, volumes, network), local);

    auto with_network = media;
    // A share that is already among the volumes keeps its place and spelling there. Only
    // /Volumes/nfs, which the volumes lack, is appended from the network list.
    with_network.insert(with_network.end(), {"/Volumes/share/", "/Volumes/Data", "/Volumes/nfs"});
    EXPECT_EQ(ravirov::large_file_roots(true, home, volumes, network), with_network);

    // With an empty network list nothing marks the share as remote, so it counts as a local disk.
    EXPECT_EQ(ravirov::large_file_roots(false, std::nullopt, {"/", "/Volumes/share"}, {}),
              PathList{"/Volumes/share"});
}

// These builders do not sort, and they return folders that the test never creates. Whether a
// folder exists is for the caller to find out.
TEST(ProfileRootBuilders, JoinTheirFixedNamesInOrder) {
    EXPECT_EQ(
        ravirov::chromium_profile_cache_roots({"/p"}),
        below("/p", {"Cache", "Code Cache", "GPUCache", "ShaderCache", "GrShaderCache", "DawnGraphiteCache",
                     "Media Cache", "Service Worker/CacheStorage", "Service Worker/ScriptCache"}));
    // With several profiles the result is grouped by profile: all names below /a come first, then
    // all below /b.
    EXPECT_EQ(ravirov::firefox_profile_cache_roots({"/a", "/b"}),
              (PathList{"/a/cache2", "/a/startupCache", "/a/shader-cache", "/b/cache2", "/b/startupCache",
                        "/b/shader-cache"}));
    EXPECT_EQ(ravirov::uwp_profile_cache_roots({"/pkg"}),
              below("/pkg", {"LocalCache", "TempState", "AC/INetCache"}));
    EXPECT_EQ(ravirov::browser_profile_roots(fs::path("/h")),
              below("/h", {"Library/Application Support/Google/Chrome",
                           "Library/Application Support/Microsoft Edge",
                           "Library/Application Support/Firefox/Profiles",
                           "Library/Application Support/Yandex/YandexBrowser",
                           "Library/Application Support/com.operasoftware.Opera",
                           "Library/Application Support/com.operasoftware.OperaGX", "Library/Safari",
                           "Library/Cookies"}));
    EXPECT_TRUE(ravirov::browser_profile_roots(std::nullopt).empty());
}

}  // namespace
