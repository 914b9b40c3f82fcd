/*
 * Pins down how a scan becomes a cleanup plan: which files are kept, their order, the total, the
 * digest and the item ids. The tests build plans from hand-written scan results under a made-up
 * root and compare them with fixed hashes or with each other. The fixed hashes guard the exact
 * bytes that are hashed, so a change of format or order makes them fail even where the plan still
 * looks right.
 */
#include "ravirov_core/cleanup_plan.h"

#include <gtest/gtest.h>

#include <limits>

#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using ravirov::ScannedFile;
using ravirov::ScannedKind;

// The pattern matches at any depth, so what a plan leaves out is decided by the root, the
// protected folders or the limit, not by the pattern.
ravirov::CleanupRule rule_below(fs::path root, std::string id = "user_temp") {
    ravirov::CleanupRule rule;
    rule.id = std::move(id);
    rule.roots = {std::move(root)};
    rule.patterns = {"**/*"};
    return rule;
}

// A root that does not exist is kept as written, so these paths need no disk.
std::vector<ScannedFile> fixed_scan() {
    // Deliberately out of path order, so the plan has to sort the entries itself.
    return {
        {"/data/dir", 100, ScannedKind::directory},
        {"/data/bad\xff", 1, ScannedKind::file},
        {"/data/b.d/e", 5, ScannedKind::file},
        {"/elsewhere/x", 7, ScannedKind::file},            // outside the root
        {"/data/Documents/report", 9, ScannedKind::file},  // protected folder
        {"/data/b/c.log", 3, ScannedKind::file},
    };
}

TEST(CleanupPlan, FixedScanGivesItsOrderDigestAndIds) {
    const auto plan = ravirov::build_cleanup_plan(rule_below("/data"), fixed_scan(), 100);
    EXPECT_EQ(plan.rule_id, "user_temp");
    EXPECT_EQ(plan.digest, "ce9c656dbb353b62113fb486816159699338795207d83d2140fe76f2beaf12db");
    // 3 + 5 + 1 + 100: the directory's size counts towards the total, while the 7 and 9 bytes of
    // the two rejected entries do not.
    EXPECT_EQ(plan.total_bytes, 109u);
    EXPECT_FALSE(plan.requires_elevation);

    struct Expected {
        fs::path path;
        std::uint64_t size;
        bool is_directory;
        std::string id;
    };
    // b/c.log before b.d/e: the component "b" is a prefix of "b.d".
    const std::vector<Expected> expected = {
        {"/data/b/c.log", 3, false, "31158f539c1846ee77c981326a92f946dc79629ecf27a219556b58f1fd86749a"},
        {"/data/b.d/e", 5, false, "5a5997767f2d154fd7f8a9ba8f291f4db8266fe0ed73bac063c003f924c5e448"},
        {"/data/bad\xff", 1, false, "8a5532cba9656a73c70aff1553f8916ec56509a745902ef21e2b3e3f1ef569c1"},
        {"/data/dir", 100, true, "6d61a6a699ff5969adcf27b66ca49086b56281de9b425bc1de772c4000ad99c4"},
    };
    // The loop indexes both lists by position, so unequal lengths must stop the test first.
    ASSERT_EQ(plan.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& item = plan.items[i];
        EXPECT_EQ(item.path, expected[i].path);
        EXPECT_EQ(item.size, expected[i].size);
        EXPECT_EQ(item.is_directory, expected[i].is_directory);
        EXPECT_EQ(item.action, "move_to_recycle_bin");
        EXPECT_TRUE(item.recoverable);
        // The id is recomputed from the item's own fields and the rule id, the same inputs a
        // caller needs to name an item for confirmation.
        EXPECT_EQ(ravirov::cleanup_item_id("user_temp", item.path, item.size, item.is_directory),
                  expected[i].id);
    }
    // The borrowed form builds the same plan.
    const auto files = fixed_scan();
    EXPECT_EQ(ravirov::build_cleanup_plan(rule_below("/data"), files, 100).digest, plan.digest);
}

// "x\xff" and "x\xfe" both show as "x\uFFFD": a confirmation of one must never
// select the other, so ids and the digest cover the bytes of such a name.
TEST(CleanupPlan, NamesThatAreNotUtf8KeepTheirBytesInIdsAndDigest) {
    EXPECT_NE(ravirov::cleanup_item_id("user_temp", "/data/x\xff", 1, false),
              ravirov::cleanup_item_id("user_temp", "/data/x\xfe", 1, false));
    // The two plans differ in a single byte of one name, so unequal digests can come from nothing
    // but that byte.
    const auto plan_of = [](const char* path) {
        return ravirov::build_cleanup_plan(rule_below("/data"), {ravirov::ScannedFile{path, 1}}, 10).digest;
    };
    EXPECT_NE(plan_of("/data/x\xff"), plan_of("/data/x\xfe"));
}

TEST(CleanupPlan, EmptyPlanIsSealedByTheRuleIdAlone) {
    const auto plan = ravirov::build_cleanup_plan(rule_below("/data"), std::vector<ScannedFile>{}, 100);
    EXPECT_TRUE(plan.items.empty());
    EXPECT_EQ(plan.total_bytes, 0u);
    EXPECT_EQ(plan.digest, "6415f11f5eec475ebd083264b786be7f98e0a7645e2f47090fc79fe0c7041270");
    // Ties the fixed value to its meaning: with no items, the hashed text is the rule id with
    // nothing added.
    EXPECT_EQ(plan.digest, ravirov::sha256_hex("user_temp"));
}

// The limit applies after sorting: "/data/c" comes first in the input but is the one dropped at a
// limit of 2. The total covers the kept items, here huge + 1, which is exactly the largest 64-bit
// value. With all three files the sum would wrap around, so it must stop at that maximum.
TEST(CleanupPlan, LimitKeepsTheFirstItemsInPathOrderAndTotalsSaturate) {
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 1;
    const std::vector<ScannedFile> files = {{"/data/c", huge, ScannedKind::file},
                                            {"/data/a", huge, ScannedKind::file},
                                            {"/data/b", 1, ScannedKind::file}};
    const auto plan = ravirov::build_cleanup_plan(rule_below("/data"), files, 2);
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0].path, "/data/a");
    EXPECT_EQ(plan.items[1].path, "/data/b");
    EXPECT_EQ(plan.total_bytes, huge + 1);
    EXPECT_EQ(ravirov::build_cleanup_plan(rule_below("/data"), files, 3).total_bytes,
              std::numeric_limits<std::uint64_t>::max());
}

// A directory's size may differ between two scans without changing its id or the digest, whereas a
// file of another size is a different item. The kind itself counts too, so a file and a directory
// of the same path and size stay apart.
TEST(CleanupPlan, ASizeCountsForFilesOnlyAndTheRuleAlwaysCounts) {
    auto digest_of = [](std::uint64_t size, ScannedKind kind) {
        return ravirov::build_cleanup_plan(rule_below("/data"), {{"/data/x", size, kind}}, 10).digest;
    };
    EXPECT_EQ(digest_of(1, ScannedKind::directory), digest_of(2, ScannedKind::directory));
    EXPECT_NE(digest_of(1, ScannedKind::file), digest_of(2, ScannedKind::file));
    EXPECT_NE(digest_of(1, ScannedKind::file), digest_of(1, ScannedKind::directory));

    EXPECT_EQ(ravirov::cleanup_item_id("user_temp", "/data/dir", 1, true),
              ravirov::cleanup_item_id("user_temp", "/data/dir", 5000, true));
    EXPECT_NE(ravirov::cleanup_item_id("user_temp", "/data/x", 1, false),
              ravirov::cleanup_item_id("user_temp", "/data/x", 2, false));
    // The first test pins another id for this same directory under "user_temp", so the rule id
    // alone makes the difference.
    EXPECT_EQ(ravirov::cleanup_item_id("macos_user_cache", "/data/dir", 1, true),
              "3f22de61248b369eb1e11489680d5f1a69a5f4f065c15655fecf6f2ef4b72d17");
}

}  // namespace
