/*
 * Builds small profile trees in a temporary folder and checks what the profile cleanup makes of
 * them. The first tests look at the cache roots derived from a profile path and at the comparison
 * of Windows paths. The fixture tests then follow two steps: a snapshot gives summaries, a plan
 * and a digest, and execution takes that digest back with optional indices into the summaries.
 * Once a profile has been emptied the digest is another one, so a new snapshot has to come before
 * the next run.
 */
#include "ravirov_core/terminal_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ravirov_core/format_bytes.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/terminal_profile_roots.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::PathList;

// Exact equality of paths: a parent or child of a listed root does not count.
bool listed(const PathList& paths, const fs::path& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(TerminalProfileRoots, InformationBaseFoldersNeedAWellFormedIdentifier) {
    ravirov_test::TempFolder temp;
    const auto base = temp.path() / "alice/AppData/Roaming/1C/1cv8";
    const std::vector<std::pair<std::string, bool>> names = {
        {"0f3a9c2e-1b4d-4e5f-8a9b-0c1d2e3f4a5b", true},  {"0F3A9C2E-1B4D-4E5F-8A9B-0C1D2E3F4A5B", true},
        {"0g3a9c2e-1b4d-4e5f-8a9b-0c1d2e3f4a5b", false},  // a letter past f
        {"0f3a9c2e1-b4d-4e5f-8a9b-0c1d2e3f4a5b", false},  // a hyphen out of place
        {"0f3a9c2e-1b4d-4e5f-8a9b-0c1d2e3f4a5", false},   // one digit short
    };
    // All five folders are made, the malformed ones too, so nothing but the name can explain why a
    // folder adds no roots.
    for (const auto& [name, _] : names) temp.folder(base / name);
    const auto roots = ravirov::windows_onec_client_cache_roots(temp.path() / "alice");
    EXPECT_TRUE(listed(roots, base / "cache"));
    EXPECT_TRUE(
        listed(roots, temp.path() / "alice/AppData/Local/1C/1cv82/temp"));  // fixed, even when missing
    for (const auto& [name, contributes] : names) {
        for (auto cache : {"DBNameCache", "ConfigSave", "Config", "SICache", "cache", "temp"}) {
            EXPECT_EQ(listed(roots, base / name / cache), contributes) << name << "/" << cache;
        }
    }
    // That is 20: twelve roots come from the two accepted names, six each, and the other eight do
    // not depend on them. A malformed name let in by mistake would raise the total.
    EXPECT_EQ(roots.size(), 4u * 2 + 2 * 6);
}

TEST(TerminalProfileRoots, BrowserCachesOfEveryProfileFolderButNotOfLinks) {
    ravirov_test::TempFolder temp;
    const auto profile = temp.path() / "bob";
    const auto chrome = temp.folder("bob/AppData/Local/Google/Chrome/User Data");
    temp.folder("bob/AppData/Local/Google/Chrome/User Data/Default");
    fs::create_directory_symlink(chrome / "Default", chrome / "Linked");
    temp.folder("bob/AppData/Roaming/Mozilla/Firefox/Profiles/x1.default");

    const auto roots = ravirov::windows_terminal_browser_cache_roots(profile);
    EXPECT_TRUE(listed(roots, chrome / "Cache"));
    EXPECT_TRUE(listed(roots, chrome / "Default/Service Worker/ScriptCache"));
    EXPECT_FALSE(listed(roots, chrome / "Linked/Cache"));
    EXPECT_TRUE(listed(roots, profile / "AppData/Roaming/Mozilla/Firefox/Profiles/x1.default/cache2"));
    EXPECT_TRUE(listed(roots, profile / "AppData/Local/Opera Software/Opera GX Stable/GPUCache"));
    // Six user-data folders and four Opera folders with nine caches each, one more
    // profile folder, one Firefox profile with three.
    EXPECT_EQ(roots.size(), (6 + 4 + 1) * 9 + 3u);
    // The order is that of the whole path strings. Comparing fs::path directly goes component by
    // component and can differ: "a-b" sorts before "a/b" as a string, but after it by components.
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end(),
                               [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); }));

    const auto all = ravirov::windows_terminal_profile_cleanup_roots(profile);
    for (const auto& root : roots) EXPECT_TRUE(listed(all, root)) << root;
    EXPECT_TRUE(listed(all, profile / "AppData/Local/Temp"));
    EXPECT_TRUE(listed(all, profile / "AppData/Roaming/Microsoft/Teams/Code Cache"));
    EXPECT_TRUE(listed(all, profile / "AppData/Local/WhatsApp/temp"));
    // The same profile given twice yields its roots twice: the lists are joined without dropping
    // duplicates.
    EXPECT_EQ(ravirov::other_user_cache_roots({profile, profile}).size(), 2 * all.size());
    EXPECT_TRUE(ravirov::other_user_cache_roots({}).empty());
}

TEST(TerminalProfileRoots, WindowsComparisonOfPaths) {
    struct Case {
        std::string path;
        std::string root;
        bool within;
    };
    const std::vector<Case> cases = {
        {"C:/Users/Bob/AppData", "c:\\users\\bob\\", true},
        {"c:\\users\\bob", "C:/Users/Bob", true},
        {"c:\\users\\bobby", "c:\\users\\bob", false},
        {"\\\\?\\C:\\Users\\Bob\\Temp", "c:\\users\\bob", true},
        {"\\\\?\\UNC\\server\\share\\profile", "//server/share", true},
        {"\\\\?\\UNC\\server\\share", "\\\\?\\unc\\server\\shared", false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ravirov::windows_path_is_within(test.path, test.root), test.within) << test.path;
    }
    EXPECT_EQ(ravirov::windows_normalized_path("\\\\?\\UNC\\Server\\Share\\"), "\\\\server\\share");
    EXPECT_EQ(ravirov::windows_normalized_path("\\\\?\\C:\\X\\\\"), "c:\\x");
}

// Deletes for good; stands for the Trash, which is not what these tests look at.
std::optional<std::string> remove_tree(const ravirov::RemovalTarget& target) {
    // The error_code overload reports failure without throwing. A path that is already gone is no
    // error to remove_all, so it counts as removed.
    std::error_code error;
    fs::remove_all(target.path, error);
    if (error) return "remove_failed: " + error.message();
    return std::nullopt;
}

// Three profiles: alice with something in every share, bob with a temp file
// beside a folder no cleanup may touch, carol empty.
class TerminalProfiles : public ::testing::Test {
  protected:
    // Has to stay the first member: the three paths below are built from it, and members are
    // initialized in the order of their declaration.
    ravirov_test::TempFolder temp;
    fs::path alice = temp.path() / "Users/alice";
    fs::path bob = temp.path() / "Users/bob";
    fs::path carol = temp.folder("Users/carol");

    void SetUp() override {
        // The sizes give sums that tell the shares apart: alice has 100 + 200 + 30 + 10 = 340, bob
        // 50 + 5 = 55, with the 70 bytes under Documents left out.
        temp.file("Users/alice/AppData/Local/Temp/setup.tmp", 100);
        temp.file("Users/alice/AppData/Local/Google/Chrome/User Data/Default/Cache/data_1", 200);
        temp.file("Users/alice/AppData/Roaming/1C/1cv8/cache/session", 30);
        temp.file("Users/alice/AppData/Local/npm-cache/index", 10);
        temp.file("Users/bob/AppData/Local/Temp/Documents/draft", 70);
        temp.file("Users/bob/AppData/Local/Temp/old.log", 50);
        temp.file("Users/bob/AppData/Local/pip/Cache/wheel", 5);
    }

    // Alice is given last and expected first, so the snapshot cannot be keeping the order of its
    // input.
    PathList profiles() const { return {carol, bob, alice}; }
};

TEST_F(TerminalProfiles, InventoryListsProfilesWithTheirShares) {
    const auto snapshot = ravirov::terminal_profile_cleanup_snapshot(profiles(), std::nullopt);
    ASSERT_EQ(snapshot.summaries.size(), 2u);
    const auto& first = snapshot.summaries[0];
    EXPECT_EQ(first.path, alice);
    // The id is built from the path and constants, not from the 340 bytes found.
    EXPECT_EQ(first.id, ravirov::cleanup_item_id("terminal_profile_summary", alice, 0, true));
    EXPECT_EQ(first.display_name, "alice — временные файлы и кэши");
    EXPECT_EQ(first.size_bytes, 340u);
    EXPECT_EQ(first.display_path,
              "Temp: " + ravirov::format_bytes(100) + " · кэш браузеров: " + ravirov::format_bytes(200) +
                  " · кэш 1С: " + ravirov::format_bytes(30) +
                  " · другие безопасные кэши: " + ravirov::format_bytes(10) + " · профиль не удаляется");
    // The protected folder is neither planned nor counted.
    const auto& second = snapshot.summaries[1];
    EXPECT_EQ(second.path, bob);
    EXPECT_EQ(second.size_bytes, 55u);
    EXPECT_EQ(second.temp_bytes, 50u);
    EXPECT_EQ(second.browser_bytes, 0u);
    EXPECT_EQ(second.other_bytes, 5u);
    EXPECT_GT(snapshot.skipped, 0u);

    // The zero byte after each part marks where it ends, so different lists of ids cannot run
    // together into the same text. The header has to be a std::string: adding '\0' to a bare
    // literal would be pointer arithmetic and append nothing.
    EXPECT_EQ(snapshot.digest, ravirov::sha256_hex(std::string("kalvor-terminal-profile-inventory-v1") +
                                                   '\0' + first.id + '\0' + second.id + '\0'));
    EXPECT_EQ(snapshot.rule.id, "other_user_temp_and_1c_cache");
    EXPECT_TRUE(snapshot.rule.requires_elevation);
    // The rule takes its roots from the profiles that have a summary, so carol's are missing.
    EXPECT_FALSE(listed(snapshot.rule.roots, carol / "AppData/Local/Temp"));
    EXPECT_TRUE(listed(snapshot.rule.roots, bob / "AppData/Local/Temp"));
    EXPECT_EQ(snapshot.plan.rule_id, "other_user_temp_and_1c_cache");
    EXPECT_EQ(snapshot.plan.total_bytes, 395u);
    std::vector<fs::path> planned;
    for (const auto& item : snapshot.plan.items) planned.push_back(item.path);
    // The plan holds files, not roots, ordered by the bytes of their paths: capital letters come
    // first, so Temp stands before npm-cache.
    EXPECT_EQ(planned, (std::vector<fs::path>{
                           alice / "AppData/Local/Google/Chrome/User Data/Default/Cache/data_1",
                           alice / "AppData/Local/Temp/setup.tmp",
                           alice / "AppData/Local/npm-cache/index",
                           alice / "AppData/Roaming/1C/1cv8/cache/session",
                           bob / "AppData/Local/Temp/old.log",
                           bob / "AppData/Local/pip/Cache/wheel",
                       }));

    // The selection still finds bob with a slash at its end, and the summary keeps the spelling of
    // the profile list.
    const auto only_bob =
        ravirov::terminal_profile_cleanup_snapshot(profiles(), PathList{bob.string() + "/"});
    ASSERT_EQ(only_bob.summaries.size(), 1u);
    EXPECT_EQ(only_bob.summaries[0].path, bob);
    EXPECT_EQ(only_bob.plan.items.size(), 2u);
}

TEST_F(TerminalProfiles, AProfileAtTheRootOfAPathIsNamedByTheWholePath) {
    // filename() of a path that ends in a slash is empty, so the display name falls back to the
    // whole path, slash included.
    const auto snapshot = ravirov::terminal_profile_cleanup_snapshot({alice.string() + "/"}, std::nullopt);
    ASSERT_EQ(snapshot.summaries.size(), 1u);
    EXPECT_EQ(snapshot.summaries[0].display_name, alice.string() + "/ — временные файлы и кэши");
}

TEST_F(TerminalProfiles, ExecutionRefusalsTouchNothing) {
    const auto digest = ravirov::terminal_profile_cleanup_snapshot(profiles(), std::nullopt).digest;
    using Error = ravirov::TerminalProfileCleanupError;
    struct Case {
        PathList set;
        std::string digest;
        std::optional<std::vector<std::uint64_t>> indices;
        ravirov::ItemRemover remover;
        Error error;
    };
    // Carol alone gives no summaries, so her inventory hashes like that of no profiles at all;
    // this lets the last two cases get past the digest check.
    const auto empty_digest = ravirov::terminal_profile_cleanup_snapshot({}, std::nullopt).digest;
    // Index 2 is refused although three profiles are given, because indices count the two
    // summaries. A missing remover is an invalid_destination, but the last case shows that having
    // nothing to clean is reported ahead of that.
    const std::vector<Case> cases = {
        {profiles(), std::string(64, '0'), std::nullopt, remove_tree, Error::inventory_changed},
        {profiles(), digest, std::vector<std::uint64_t>{0, 2}, remove_tree, Error::profile_index_beyond},
        {profiles(), digest, std::nullopt, nullptr, Error::invalid_destination},
        {{carol}, empty_digest, std::nullopt, remove_tree, Error::nothing_to_clean},
        {{carol}, empty_digest, std::vector<std::uint64_t>{}, nullptr, Error::nothing_to_clean},
    };
    for (const auto& test : cases) {
        const auto outcome =
            ravirov::execute_terminal_profile_cleanup(test.set, test.digest, test.indices, test.remover);
        ASSERT_TRUE(std::holds_alternative<Error>(outcome));
        EXPECT_EQ(std::get<Error>(outcome), test.error);
    }
    EXPECT_EQ(ravirov::terminal_profile_cleanup_snapshot(profiles(), std::nullopt).digest, digest);
}

TEST_F(TerminalProfiles, ExecutesTheSelectedProfilesAsOnePlan) {
    const auto digest = ravirov::terminal_profile_cleanup_snapshot(profiles(), std::nullopt).digest;
    const auto outcome = ravirov::execute_terminal_profile_cleanup(
        profiles(), digest, std::vector<std::uint64_t>{1}, remove_tree);
    const auto& run = std::get<ravirov::TerminalProfileCleanupRun>(outcome);
    EXPECT_EQ(run.rule_id, "other_user_temp_and_1c_cache");
    EXPECT_NE(run.digest, digest);  // the plan's own digest, not the inventory's
    EXPECT_EQ(run.summary.planned, 2u);
    EXPECT_EQ(run.summary.moved, 2u);
    EXPECT_EQ(run.summary.moved_bytes, 55u);
    EXPECT_FALSE(fs::exists(bob / "AppData/Local/pip/Cache/wheel"));
    // Files are removed, while the folders that held them stay.
    EXPECT_TRUE(fs::exists(bob / "AppData/Local/pip/Cache"));
    EXPECT_TRUE(fs::exists(bob / "AppData/Local/Temp/Documents/draft"));
    EXPECT_TRUE(fs::exists(alice / "AppData/Local/Temp/setup.tmp"));

    // Bob is now clean: the inventory moved on, and alice alone is executed.
    const auto fresh = ravirov::terminal_profile_cleanup_snapshot(profiles(), std::nullopt);
    ASSERT_EQ(fresh.summaries.size(), 1u);
    // Bob's id is gone from the inventory, so this run has to pass the new digest. No indices
    // means all listed profiles.
    const auto all =
        ravirov::execute_terminal_profile_cleanup(profiles(), fresh.digest, std::nullopt, remove_tree);
    EXPECT_EQ(std::get<ravirov::TerminalProfileCleanupRun>(all).summary.moved, 4u);
    EXPECT_FALSE(fs::exists(alice / "AppData/Local/Temp/setup.tmp"));
    EXPECT_TRUE(fs::exists(alice / "AppData/Local/Temp"));
}

}  // namespace
