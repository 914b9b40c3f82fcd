/*
 * Checks an ordering of paths that works on components instead of raw text, together with the
 * equality, prefix test, sort and removal of duplicates that go with it. The cases show that
 * repeated or trailing separators do not count, while letter case does.
 */
#include "ravirov_core/path_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
using ravirov::compare_paths;

struct OrderCase {
    std::string left;
    std::string right;
    int expected;
};

TEST(PathOrder, ComparesComponentByComponent) {
    const std::vector<OrderCase> cases = {
        {"/data/a/b", "/data/a.b", -1},  // a plain byte comparison would say the opposite
        {"/data/a", "/data/a/b", -1},    // a prefix sorts first
        {"/", "/a", -1},
        {"/a", "a", -1},  // the root sorts before a name
        {"./a", "../a", -1},
        {"../a", "a", -1},
        {"/a//b/", "/a/./b", 0},     // empty and "." segments do not count
        {"/a/\xC3\xA9", "/a/z", 1},  // names compare as unsigned bytes
        {"/Volumes/Zeta", "/Volumes/Alpha", 1},
        {"", "", 0},
        {"", "/", -1},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(compare_paths(item.left, item.right), item.expected) << item.left << " vs " << item.right;
        // Swapping the sides must flip the sign and leave 0 as it is; sorting relies on this.
        EXPECT_EQ(compare_paths(item.right, item.left), -item.expected) << item.right << " vs " << item.left;
    }
}

TEST(PathOrder, StableSortKeepsEqualPathsInPlace) {
    std::vector<std::string> paths = {"/b", "/a/", "/a.b", "/a", "/a/c"};
    std::stable_sort(paths.begin(), paths.end(), ravirov::path_less);
    // "/a/" and "/a" compare equal, so they keep their input order. "/a/c" comes before "/a.b"
    // because the component "a" is a prefix of "a.b".
    EXPECT_EQ(paths, (std::vector<std::string>{"/a/", "/a", "/a/c", "/a.b", "/b"}));
}

TEST(PathOrder, EqualityIgnoresSeparatorsButNotCase) {
    EXPECT_TRUE(ravirov::path_equal("/a/b/", "/a//b"));
    EXPECT_FALSE(ravirov::path_equal("/a/B", "/a/b"));
    EXPECT_TRUE(ravirov::path_starts_with("/a/b/c", "/a/b/"));
    EXPECT_TRUE(ravirov::path_starts_with("/a/b", "/a/b"));
    // The text is a prefix, but the component "bc" is not "b".
    EXPECT_FALSE(ravirov::path_starts_with("/a/bc", "/a/b"));
}

TEST(PathOrder, SortUniqueKeepsTheFirstOfEqualPaths) {
    std::vector<std::filesystem::path> paths = {"/data/a.b", "/data/a/b", "/data/a/b/", "/data/a"};
    ravirov::sort_unique_paths(paths);
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/data/a", "/data/a/b", "/data/a.b"}));
}

}  // namespace
