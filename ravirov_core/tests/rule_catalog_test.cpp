/*
 * Checks the built-in cleanup rules as data. Each test fills a RuleEnvironment by hand, looks
 * rules up by id with named_rule and compares their roots, patterns, kinds and flags with fixed
 * values. The two mount callbacks in that environment share one counter owned by the test, so a
 * test can also tell whether a lookup asked for the mounts at all.
 */
#include <gtest/gtest.h>

#include "ravirov_core/cleanup_rule.h"

namespace {
namespace fs = std::filesystem;

// Both callbacks hold the counter by reference, so it has to outlive the environment and its
// copies; the tests declare it first for that reason. No home folder is set, which the last test
// depends on.
ravirov::RuleEnvironment environment_without_home(int& mount_queries) {
    ravirov::RuleEnvironment environment;
    environment.temporary_folder = "/tmp/user";
    environment.system_logs_folder = "/Library/Logs";
    environment.system_cache_folder = "/Library/Caches";
    environment.per_user_folders = "/private/var/folders";
    environment.disk_mounts = [&mount_queries] {
        ++mount_queries;
        // The "/" entry is there to be dropped: the last test expects only /Volumes/Data from this
        // list.
        return std::vector<fs::path>{"/", "/Volumes/Data"};
    };
    environment.network_disk_mounts = [&mount_queries] {
        ++mount_queries;
        return std::vector<fs::path>{};
    };
    return environment;
}

TEST(RuleCatalog, HasTwentyTwoDistinctRules) {
    int queries = 0;
    const auto environment = environment_without_home(queries);
    const auto& ids = ravirov::builtin_rule_ids();
    // The count is fixed on purpose, so adding or removing a built-in rule means changing it here
    // too.
    ASSERT_EQ(ids.size(), 22u);
    for (auto id : ids) {
        auto rule = ravirov::named_rule(id, environment);
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(rule.has_value()) << id;
        EXPECT_EQ(rule->id, id);
        EXPECT_FALSE(rule->label.empty());
        EXPECT_FALSE(rule->patterns.empty());
    }
}

TEST(RuleCatalog, IdMustMatchByteForByte) {
    int queries = 0;
    const auto environment = environment_without_home(queries);
    // Near misses of user_temp: other letter case, a space on either side, a hyphen for the
    // underscore. They show that the lookup neither trims nor folds its input.
    for (const char* id : {"", "USER_TEMP", "User_temp", " user_temp", "user_temp ", "user-temp"}) {
        EXPECT_FALSE(ravirov::named_rule(id, environment).has_value()) << '"' << id << '"';
    }
    auto temp = ravirov::named_rule("user_temp", environment);
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->roots, std::vector<fs::path>{"/tmp/user"});
    EXPECT_EQ(temp->patterns, std::vector<std::string>{"**/*"});
}

TEST(RuleCatalog, FlagsOfRepresentativeRules) {
    int queries = 0;
    const auto environment = environment_without_home(queries);
    auto system_cache = ravirov::named_rule("macos_system_cache", environment);
    ASSERT_TRUE(system_cache);
    EXPECT_TRUE(system_cache->requires_elevation);
    EXPECT_TRUE(system_cache->aggregate);
    EXPECT_EQ(system_cache->risk, 1);
    EXPECT_EQ(system_cache->roots, std::vector<fs::path>{"/Library/Caches"});

    auto passwords = ravirov::named_rule("browser_passwords", environment);
    ASSERT_TRUE(passwords);
    EXPECT_EQ(passwords->risk, 2);
    EXPECT_FALSE(passwords->aggregate);
    EXPECT_EQ(passwords->patterns.size(), 4u);
}

TEST(RuleCatalog, KindsCarryTheFactsTheCommandsRelyOn) {
    using ravirov::RuleKind;
    int queries = 0;
    const auto environment = environment_without_home(queries);
    // Ids are collected in catalog order, so the expected lists below fix that order as well as
    // the membership.
    std::vector<std::string_view> large, browser, removable, network;
    for (auto id : ravirov::builtin_rule_ids()) {
        const auto rule = ravirov::named_rule(id, environment);
        if (rule->kind == RuleKind::large_files) large.push_back(id);
        if (ravirov::needs_browsers_closed(rule->kind)) browser.push_back(id);
        if (rule->removes_duplicate_copies) removable.push_back(id);
        if (rule->searches_network_storages) network.push_back(id);
        // Checks both directions: an id ending in _duplicates must have the duplicates kind, and
        // no other id may have it.
        EXPECT_EQ(rule->kind == RuleKind::duplicates, id.ends_with("_duplicates")) << id;
    }
    EXPECT_EQ(large,
              (std::vector<std::string_view>{"downloads_large_files", "downloads_large_files_network"}));
    EXPECT_EQ(browser,
              (std::vector<std::string_view>{"browser_cache", "browser_cookies", "browser_history",
                                             "browser_sessions", "browser_autofill", "browser_passwords"}));
    EXPECT_EQ(removable, std::vector<std::string_view>{"user_duplicates"});
    EXPECT_EQ(network, std::vector<std::string_view>{"downloads_large_files_network"});
}

TEST(RuleCatalog, WithoutAHomeFolderOnlyTheOtherRootsRemain) {
    int queries = 0;
    const auto environment = environment_without_home(queries);
    // A rule left with nowhere to look is still returned, with empty roots, instead of failing the
    // lookup.
    for (const char* id :
         {"browser_cache", "macos_user_logs", "macos_xcode_cache", "user_duplicates", "browser_cookies",
          "browser_history", "browser_sessions", "browser_autofill", "browser_passwords", "linux_user_logs",
          "linux_user_cache", "linux_thumbnail_cache", "windows_developer_cache", "windows_application_cache",
          "other_user_temp_and_1c_cache"}) {
        EXPECT_TRUE(ravirov::named_rule(id, environment)->roots.empty()) << id;
    }
    // The counter is still 0 after all the lookups above, so the mounts are queried lazily.
    EXPECT_EQ(queries, 0) << "only the large-file rules list the mounts";
    EXPECT_EQ(ravirov::named_rule("downloads_large_files", environment)->roots,
              std::vector<fs::path>{"/Volumes/Data"});
    // Both callbacks raise the same counter, so going from 0 to 2 fits one call of each for this
    // single lookup.
    EXPECT_EQ(queries, 2);
}

}  // namespace
