/*
 * Runs cleanup plans against real folders and checks which items are removed, which are skipped
 * and with what code. The usual path is to scan a tree, build a plan, change the tree behind the
 * plan's back and then execute the plan with its digest. The removal step is passed in as a
 * function, so one version records what it receives and another swaps folders at the worst moment.
 * The tests share these functions' global variables and a fixture whose fields shape the rule.
 */
#include "ravirov_core/plan_execution.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "ravirov_core/rule_scan.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::CleanupExecutionSummary;
using ravirov::CleanupPlanError;
using ravirov_test::TempFolder;

std::vector<fs::path> handed_to_remover;

// Removes what it is given, except a path whose name starts with "fail".
std::optional<std::string> recording_remover(const ravirov::RemovalTarget& target) {
    // Recorded before the failure check, so targets that fail to be removed are listed as well.
    handed_to_remover.push_back(target.path);
    if (target.name.rfind("fail", 0) == 0) return std::string("remove_failed:test");
    fs::remove_all(target.path);
    return std::nullopt;
}

// Between the check and the removal, the item's folder is swapped for a link
// to an outside folder holding a file of the same name; then the item is removed.
fs::path swapped_folder;
// Both folders are globals because a remover receives only its target; a test must set them before
// it runs the plan.
fs::path outside_folder;

std::optional<std::string> swapping_remover(const ravirov::RemovalTarget& target) {
    fs::rename(swapped_folder, swapped_folder.string() + ".old");
    fs::create_directory_symlink(outside_folder, swapped_folder);
    // The open descriptor still refers to the folder that was renamed, so the unlink acts inside
    // the ".old" folder. Removing by target.path would now go through the link and delete the
    // outside file.
    if (::unlinkat(target.parent.fd(), target.name.c_str(), 0) != 0) return std::string("remove_failed:test");
    return std::nullopt;
}

// The two settings at the end are read each time rule() is called. A test has to set them before
// planning and leave them alone until the run, or the scan and the execution would work from
// different rules.
class ExecuteCleanupPlan : public ::testing::Test {
  protected:
    void SetUp() override { handed_to_remover.clear(); }

    ravirov::CleanupRule rule(std::string id = "user_temp") const {
        ravirov::CleanupRule rule;
        rule.id = std::move(id);
        rule.roots = {tree.path() / "root"};
        rule.patterns = {"**/*"};
        rule.aggregate = aggregate;
        rule.shared_roots_owner = shared_owner;
        return rule;
    }

    // Captures the tree as it is at this moment. Whatever a test changes between this call and
    // run() is what the execution has to notice.
    ravirov::CleanupPlan plan_now() const {
        return ravirov::build_cleanup_plan(rule(), ravirov::scan_rule(rule(), 100, 10).files, 100);
    }

    // Passes the plan's own digest, so the run gets past the digest check. If an error came back
    // instead, EXPECT_TRUE would record it and std::get would then throw and end the test.
    CleanupExecutionSummary run(const ravirov::CleanupPlan& plan) const {
        auto outcome = ravirov::execute_cleanup_plan(rule(), plan, plan.digest, recording_remover);
        EXPECT_TRUE(std::holds_alternative<CleanupExecutionSummary>(outcome));
        return std::get<CleanupExecutionSummary>(outcome);
    }

    TempFolder tree;
    bool aggregate = false;  // each child of the root is one item
    std::optional<std::uint32_t> shared_owner;
};

TEST_F(ExecuteCleanupPlan, RefusesAnotherRuleAMalformedOrADifferentDigest) {
    tree.file("root/a.log", 3);
    const auto plan = plan_now();
    std::string upper = plan.digest;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string rule_id;
        std::string digest;
        CleanupPlanError error;
    };
    const std::vector<Case> cases = {
        {"macos_user_logs", plan.digest, CleanupPlanError::rule_mismatch},
        {"user_temp", upper, CleanupPlanError::invalid_digest},
        {"user_temp", plan.digest.substr(1), CleanupPlanError::invalid_digest},
        {"user_temp", std::string(64, '0'), CleanupPlanError::plan_changed},
    };
    // The same digest in upper case or one character short is malformed, while 64 zeros have a
    // valid form but belong to no plan here. The two kinds of mistake must give different errors.
    for (const auto& c : cases) {
        auto outcome = ravirov::execute_cleanup_plan(rule(c.rule_id), plan, c.digest, recording_remover);
        ASSERT_TRUE(std::holds_alternative<CleanupPlanError>(outcome)) << c.digest;
        EXPECT_EQ(std::get<CleanupPlanError>(outcome), c.error) << c.digest;
    }
    // A refusal comes before any item is handled, so the remover has not been called.
    EXPECT_TRUE(handed_to_remover.empty());
    EXPECT_TRUE(fs::exists(tree.path() / "root/a.log"));
}

TEST_F(ExecuteCleanupPlan, ItemsChangedSincePlanningAreSkippedAndKept) {
    const auto root = tree.path() / "root";
    tree.file("root/grown.log", 3);
    tree.file("root/now_folder.log", 3);
    tree.file("root/now_link.log", 3);
    tree.file("root/gone.log", 3);
    tree.file("root/parent/inner.log", 3);
    tree.file("root/removed.log", 3);
    tree.file("root/fail.log", 3);
    tree.file("outside/inner.log", 3);
    tree.file("outside/target", 3);
    const auto plan = plan_now();
    ASSERT_EQ(plan.items.size(), 7u);

    std::ofstream(root / "grown.log", std::ios::app) << "more";
    fs::remove(root / "now_folder.log");
    fs::create_directory(root / "now_folder.log");
    fs::remove(root / "now_link.log");
    fs::create_symlink(tree.path() / "outside/target", root / "now_link.log");
    fs::remove(root / "gone.log");
    fs::remove_all(root / "parent");
    // The outside folder has an inner.log of the same size, so the planned path still leads to a
    // plausible file. The code expected below shows that the item is refused because of where it
    // now lies.
    fs::create_directory_symlink(tree.path() / "outside", root / "parent");

    const auto summary = run(plan);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"fail.log", "remove_failed:test"},
        {"gone.log", "missing"},
        {"grown.log", "metadata_changed"},
        {"now_folder.log", "not_a_file"},
        {"now_link.log", "symlink"},
        {"parent/inner.log", "outside_allowed_root"},
        {"removed.log", "ok"},
    };
    ASSERT_EQ(summary.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Results keep the order of the plan, which is sorted by path, so they can be compared by
        // index.
        EXPECT_EQ(summary.items[i].path, root / expected[i].first);
        EXPECT_EQ(summary.items[i].code, expected[i].second) << expected[i].first;
        // The size is the planned one: grown.log now holds 3 + 4 = 7 bytes but is still reported
        // with 3.
        EXPECT_EQ(summary.items[i].size, 3u);
    }
    EXPECT_EQ(summary.items[0].status, "failed");
    EXPECT_EQ(summary.items[2].status, "skipped");
    EXPECT_EQ(summary.items[6].status, "moved");
    // The counts add up: 1 moved, 5 skipped and 1 failed make 7. The moved bytes come from
    // removed.log alone.
    EXPECT_EQ(summary.planned, 7u);
    EXPECT_EQ(summary.moved, 1u);
    EXPECT_EQ(summary.skipped, 5u);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(summary.moved_bytes, 3u);

    // The five skipped items do not reach the remover; a changed item is stopped before any
    // removal is tried.
    EXPECT_EQ(handed_to_remover, (std::vector<fs::path>{root / "fail.log", root / "removed.log"}));
    for (const char* kept : {"grown.log", "now_folder.log", "now_link.log", "fail.log"}) {
        // symlink_status looks at the link itself, so now_link.log counts as kept without regard
        // to its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(root / kept))) << kept;
    }
    EXPECT_TRUE(fs::exists(tree.path() / "outside/inner.log"));
    EXPECT_TRUE(fs::exists(tree.path() / "outside/target"));
}

// The temporary folder is writable by every local user: a folder on an item's
// way swapped for a link after the check must not send the removal outside.
TEST_F(ExecuteCleanupPlan, AFolderSwappedForALinkAfterTheCheckCannotRedirectTheRemoval) {
    const auto root = tree.path() / "root";
    tree.file("root/parent/victim.log", 3);
    std::ofstream(tree.file("outside/victim.log"), std::ios::binary) << "keep me";
    const auto plan = plan_now();
    swapped_folder = root / "parent";
    outside_folder = tree.path() / "outside";

    const auto outcome = ravirov::execute_cleanup_plan(rule(), plan, plan.digest, swapping_remover);
    ASSERT_TRUE(std::holds_alternative<CleanupExecutionSummary>(outcome));
    // The removal succeeds, but on the file in the renamed folder, as the checks below show.
    EXPECT_EQ(std::get<CleanupExecutionSummary>(outcome).items.at(0).code, "ok");
    std::stringstream kept;
    kept << std::ifstream(tree.path() / "outside/victim.log", std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), "keep me");
    // What went is the file the check saw, in the folder it was moved away with.
    EXPECT_FALSE(fs::exists(root / "parent.old/victim.log"));
}

// In a root every user shares, an entry that is another user's by the time
// the plan runs (their file or folder now under the planned name) is left
// alone with everything inside it.
TEST_F(ExecuteCleanupPlan, InASharedRootOnlyEntriesStillTheOwnersAreRemoved) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    constexpr uid_t kUser = 65534;
    constexpr uid_t kOtherUser = 65533;
    const auto root = tree.path() / "root";
    for (const char* file : {"mine.log", "taken.log", "mine/inner.log", "taken/inner.log"}) {
        tree.file(std::string("root/") + file, 3);
    }
    // Only the entries directly in the root change owner; the inner files still belong to root.
    // mine/inner.log is nevertheless removed, so the owner that counts is that of the top entry.
    for (const char* entry : {"mine.log", "taken.log", "mine", "taken"}) {
        ASSERT_EQ(::lchown((root / entry).c_str(), kUser, kUser), 0);
    }
    // Must be set before plan_now(), since the rule is built anew for the scan and again for the
    // run.
    shared_owner = kUser;
    const auto plan = plan_now();
    ASSERT_EQ(plan.items.size(), 4u);
    // The handover happens after planning, so the plan still lists all four items and the run has
    // to check the owner again.
    for (const char* entry : {"taken.log", "taken"}) {
        ASSERT_EQ(::lchown((root / entry).c_str(), kOtherUser, kOtherUser), 0);
    }

    std::map<std::string, std::string> codes;
    // Paths are taken relative to the root, because the temporary folder's own name is not known
    // in advance.
    for (const auto& item : run(plan).items) codes[item.path.lexically_relative(root).string()] = item.code;
    const std::map<std::string, std::string> expected = {
        {"mine.log", "ok"},
        {"mine/inner.log", "ok"},
        {"taken.log", "outside_allowed_root"},
        {"taken/inner.log", "outside_allowed_root"},
    };
    EXPECT_EQ(codes, expected);
    EXPECT_TRUE(fs::exists(root / "taken.log"));
    EXPECT_TRUE(fs::exists(root / "taken/inner.log"));
}

TEST_F(ExecuteCleanupPlan, FolderItemsFollowTheirFolderAndActionsMustBeRecoverable) {
    const auto root = tree.path() / "root";
    tree.file("root/cache/a.bin", 10);
    tree.file("root/became_file/a.bin", 10);
    tree.file("root/not_recoverable/a.bin", 10);
    tree.file("root/other_action/a.bin", 10);
    aggregate = true;
    auto plan =
        ravirov::build_cleanup_plan(rule(), ravirov::scan_rule_aggregated(rule(), 100, 32, 1000).files, 100);
    ASSERT_EQ(plan.items.size(), 4u);
    // Items are sorted by path: became_file, cache, not_recoverable, other_action. Indexes 2 and 3
    // are therefore the last two folders. The digest is left as it was, and the run still gets as
    // far as judging each item.
    plan.items[2].recoverable = false;
    plan.items[3].action = "remove";

    // A folder's digest ignores its contents: what is inside now goes with it.
    tree.file("root/cache/new.bin", 99);
    // The planned folder gives way to a file of the same name, which must be reported as changed
    // and left in place.
    fs::remove_all(root / "became_file");
    tree.file("root/became_file", 10);

    const auto summary = run(plan);
    std::vector<std::string> codes;
    for (const auto& item : summary.items) codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"metadata_changed", "ok", "unsupported_action",
                                               "unsupported_action"}));
    EXPECT_FALSE(fs::exists(root / "cache"));
    // The planned size of cache is counted, 10 bytes, although the folder held 10 + 99 = 109 when
    // it was removed.
    EXPECT_EQ(summary.moved_bytes, 10u);
}

TEST_F(ExecuteCleanupPlan, AnEmptyPlanRunsCleanly) {
    // The root exists but is empty, so the plan has no items; running it must still give a summary
    // and not an error.
    tree.folder("root");
    const auto summary = run(plan_now());
    EXPECT_EQ(summary.planned, 0u);
    EXPECT_TRUE(summary.items.empty());
}

}  // namespace
