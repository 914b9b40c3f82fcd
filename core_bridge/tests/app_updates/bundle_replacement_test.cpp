/*
 * Exercises planning and carrying out the replacement of an application bundle on real folders
 * below a temporary home. The fixture writes an installed bundle 1.0 and a candidate 2.0 of the
 * same team, records the installed tree and makes a plan. The tests then vary the plan, the
 * candidate, the folders, the environment or the team proof, and check both the returned code and
 * what is left on disk. Environment variables move the system root or turn the exchange off, and
 * the last test kills a child process in the middle of the work.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app_updates/install/replacement_plan.h"
#include "app_updates/install/user_bundle_install.h"
#include "install_fixtures.h"

namespace bridge::app_updates {
namespace {
namespace fs = std::filesystem;
using install_test::bundle_version;
using install_test::team_proof;
using install_test::tree_snapshot;
using install_test::write_team_bundle;

// Besides passing the planner's check of ids, this names the transaction's own folder below the
// staging and the backup folder.
constexpr const char* kId = "update-0123456789abcdef";
// Each replacement gets this text twice, in the team proof and as the last argument, so the two
// agree throughout.
constexpr const char* kSha = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

// Looks at the entry itself, not at what a link leads to. The mask keeps the set-id and sticky
// bits too, so a comparison with 0700 also shows that none of them is set. If lstat fails the
// answer is 0, which fails that comparison.
unsigned permission_bits(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// Turns either outcome into one text, so that a failed expectation prints the error code itself.
std::string install_code(const UserBundleInstallResult& result) {
    const auto* error = std::get_if<UserBundleInstallError>(&result);
    return error == nullptr ? "ok" : error->code();
}

TEST(SameExistingDirectory, ComparesWhereTheFoldersLead) {
    bridge_test::TempHome temp;
    fs::create_directories(temp.root() / "a/b");
    // The link's target is relative and is resolved from the folder holding the link, so it leads
    // to root/a/b.
    fs::create_directory_symlink("a/b", temp.root() / "link");
    bridge_test::write_bytes(temp.root() / "file", "x");
    EXPECT_TRUE(same_existing_directory(temp.root() / "a/b", temp.root() / "link"));
    EXPECT_TRUE(same_existing_directory(temp.root() / "a/b/..", temp.root() / "a"));
    EXPECT_FALSE(same_existing_directory(temp.root() / "a", temp.root() / "a/b"));
    // Equal path texts are not enough: both sides have to exist and be directories.
    EXPECT_FALSE(same_existing_directory(temp.root() / "missing", temp.root() / "missing"));
    EXPECT_FALSE(same_existing_directory(temp.root() / "file", temp.root() / "file"));
}

class BundleReplacement : public ::testing::Test {
  protected:
    void SetUp() override {
        installed = write_team_bundle(place.applications(), "Foo", "1.0", "TEAM1");
        // The candidate lies outside Applications, so a replacement has to bring it into the
        // staging folder first.
        candidate = write_team_bundle(place.temp.root() / "candidate", "Foo", "2.0", "TEAM1");
        // Recorded before a test acts; the failure tests compare the installed tree with it to
        // show that nothing changed.
        original = tree_snapshot(installed);
        plan = *plan_bundle_replacement(installed, "Foo.app", kId);
    }

    // Spelled out here and not taken from the plan, so that the expectations do not depend on the
    // paths under test.
    fs::path staging_folder() const { return place.applications() / ".kalvor-update-staging"; }
    fs::path backup_folder() const { return place.applications() / ".kalvor-update-backups"; }

    install_test::InstallHome place;
    fs::path installed;
    fs::path candidate;
    std::map<std::string, std::string> original;
    ReplacementPlan plan;
};

TEST_F(BundleReplacement, PlansBesideTheBundleInTheHomeApplications) {
    // The plan holds the resolved path, so the expected one is resolved as well.
    EXPECT_EQ(plan.installed_bundle, fs::canonical(installed));
    EXPECT_EQ(plan.app_bundle_name, "Foo.app");
    EXPECT_EQ(plan.staging_bundle, place.applications() / ".kalvor-update-staging" / kId / "Foo.app");
    EXPECT_EQ(plan.backup_bundle, place.applications() / ".kalvor-update-backups" / kId / "Foo.app");
    EXPECT_FALSE(plan.requires_administrator);
}

TEST_F(BundleReplacement, RefusesToPlanWhatItCannotReplaceSafely) {
    // This and the nested bundle are complete bundles with a fitting name, which leaves their
    // location as the reason for refusal.
    const auto elsewhere = write_team_bundle(place.temp.root() / "Volumes/Other", "Foo", "1.0", "TEAM1");
    const auto nested = write_team_bundle(place.applications() / "Tools", "Foo", "1.0", "TEAM1");
    fs::create_directory_symlink(elsewhere, place.applications() / "Linked.app");
    bridge_test::write_bytes(place.applications() / "File.app", "x");
    struct Case {
        const char* what;
        fs::path installed;
        std::string name;
        std::string id;
    };
    // The first five cases keep the name in step with the path and vary the place or the kind of
    // entry. The other six use the installed bundle that SetUp could plan for and spoil only the
    // name or the id.
    const std::vector<Case> cases = {
        {"another folder", elsewhere, "Foo.app", kId},
        {"a subfolder of Applications", nested, "Foo.app", kId},
        {"a link to a bundle", place.applications() / "Linked.app", "Linked.app", kId},
        {"a file", place.applications() / "File.app", "File.app", kId},
        {"a missing bundle", place.applications() / "Gone.app", "Gone.app", kId},
        {"a name differing in case", installed, "foo.app", kId},
        {"a name without .app", installed, "Foo", kId},
        {"a name with a slash", installed, "x/Foo.app", kId},
        {"a short id", installed, "Foo.app", "update-0123"},
        {"an id with other characters", installed, "Foo.app", "update_0123456789abcdef"},
        {"a long id", installed, "Foo.app", std::string(129, 'a')},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(plan_bundle_replacement(test.installed, test.name, test.id).has_value());
    }
    // The arguments below are the ones SetUp planned with, so the lack of a home folder alone
    // causes the refusal. This stands after the loop because without HOME the cases would no
    // longer show their own reasons.
    const bridge_test::ScopedVariable no_home("HOME", nullptr);
    EXPECT_FALSE(plan_bundle_replacement(installed, "Foo.app", kId).has_value());
}

TEST_F(BundleReplacement, ABundleInTheSystemApplicationsNeedsAnAdministratorAndIsRefused) {
    const auto root = place.temp.root() / "system";
    // Has to be set before planning: it makes root/Applications count as the system's folder, so
    // the test leaves the real one alone.
    const bridge_test::ScopedVariable system_root("KALVOR_TEST_SYSTEM_ROOT", root.c_str());
    const auto system_bundle = write_team_bundle(root / "Applications", "Foo", "1.0", "TEAM1");
    const auto system_plan = plan_bundle_replacement(system_bundle, "Foo.app", kId);
    ASSERT_TRUE(system_plan.has_value());
    // The planner accepts such a bundle and only marks it; the refusal comes from the replacement.
    EXPECT_TRUE(system_plan->requires_administrator);
    EXPECT_EQ(system_plan->staging_bundle, root / "Applications/.kalvor-update-staging" / kId / "Foo.app");
    EXPECT_EQ(
        install_code(replace_verified_user_bundle(*system_plan, candidate, team_proof("TEAM1", kSha), kSha)),
        "update_requires_administrator");
    // The refusal comes before any staging folder is created.
    EXPECT_FALSE(fs::exists(root / "Applications/.kalvor-update-staging"));
}

TEST_F(BundleReplacement, ReplacesTheBundleAndRemovesTheBackup) {
    const auto result = replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha), kSha);
    // An assertion and not an expectation, since std::get below would throw on an error result.
    ASSERT_EQ(install_code(result), "ok");
    const auto& outcome = std::get<UserBundleInstallOutcome>(result);
    EXPECT_EQ(outcome.installed_bundle, plan.installed_bundle);
    EXPECT_EQ(outcome.backup_bundle, plan.backup_bundle);
    EXPECT_TRUE(outcome.backup_removed);
    // The candidate can still be read after the replacement, because a copy of it was installed
    // and not the candidate itself.
    EXPECT_EQ(tree_snapshot(installed), tree_snapshot(candidate));
    EXPECT_FALSE(fs::exists(plan.backup_bundle));
    EXPECT_FALSE(fs::exists(plan.staging_bundle));
    // The shared folders and the transaction's own folders outlive a successful replacement, empty
    // of bundles and open to the owner only.
    for (const auto& folder :
         {staging_folder(), staging_folder() / kId, backup_folder(), backup_folder() / kId}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(permission_bits(folder), 0700u);
    }
    EXPECT_TRUE(fs::is_empty(staging_folder() / kId));
    EXPECT_TRUE(fs::is_empty(backup_folder() / kId));
}

TEST_F(BundleReplacement, RefusesAPlanOrCandidateThatDoesNotHoldUp) {
    // A staging path outside the Applications folder of the installed bundle, though its last two
    // parts are the expected ones.
    auto moved_staging = plan;
    moved_staging.staging_bundle = place.temp.root() / "elsewhere" / kId / "Foo.app";
    // The backup path lies in the right shared folder but carries another id than the staging
    // path, so the two do not belong to one transaction.
    auto admin_folder = plan;
    admin_folder.backup_bundle =
        place.applications() / ".kalvor-update-backups/update-fedcba9876543210/Foo.app";
    // The link has the right name and leads to a good candidate; it is refused for being a link.
    fs::create_directory_symlink(candidate, place.temp.root() / "Foo.app");
    // A real copy of the candidate whose folder name is not the plan's "Foo.app".
    const auto renamed = place.temp.root() / "renamed/Bar.app";
    fs::create_directories(renamed.parent_path());
    fs::copy(candidate, renamed, fs::copy_options::recursive);
    const std::vector<std::pair<ReplacementPlan, fs::path>> cases = {
        {moved_staging, candidate},
        {admin_folder, candidate},
        {plan, place.temp.root() / "Foo.app"},
        {plan, renamed},
        {plan, place.temp.root() / "missing/Foo.app"},
    };
    for (const auto& [given_plan, given_candidate] : cases) {
        SCOPED_TRACE(given_candidate);
        EXPECT_EQ(install_code(replace_verified_user_bundle(given_plan, given_candidate,
                                                            team_proof("TEAM1", kSha), kSha)),
                  "update_candidate_invalid");
    }
    // All five are refused before the first change on disk.
    EXPECT_FALSE(fs::exists(staging_folder()));
    EXPECT_EQ(tree_snapshot(installed), original);
}

TEST_F(BundleReplacement, TheSharedStagingFolderMustBePrivate) {
    fs::create_directory(staging_folder());
    // Others may read and enter a folder with mode 0755, which is enough for a refusal even though
    // they cannot write to it.
    fs::permissions(staging_folder(), fs::perms(0755));
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha), kSha)),
              "update_staging_unavailable");
    EXPECT_EQ(tree_snapshot(installed), original);
    fs::permissions(staging_folder(), fs::perms(0700));
    // The same plan now works. As an existing transaction folder would be refused, this also shows
    // that the first attempt left none behind.
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha), kSha)),
              "ok");
}

TEST_F(BundleReplacement, ATransactionFolderThatExistsAlreadyIsNotUsed) {
    fs::create_directories(staging_folder() / kId);
    // Both folders get private permissions, so the refusal can only come from the transaction
    // folder being there already.
    fs::permissions(staging_folder(), fs::perms(0700));
    fs::permissions(staging_folder() / kId, fs::perms(0700));
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha), kSha)),
              "update_staging_unavailable");
    EXPECT_EQ(tree_snapshot(installed), original);
}

TEST_F(BundleReplacement, AStagingCopyOfAnotherTeamLeavesTheInstalledBundleAlone) {
    // Name and version equal those of the usual candidate; only the team differs from the one in
    // the proof.
    const auto foreign = write_team_bundle(place.temp.root() / "foreign", "Foo", "2.0", "OTHER");
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, foreign, team_proof("TEAM1", kSha), kSha)),
              "team_id_mismatch");
    EXPECT_EQ(tree_snapshot(installed), original);
    // The check is made on the staged copy, which stays in the staging folder after the refusal.
    EXPECT_EQ(tree_snapshot(plan.staging_bundle), tree_snapshot(foreign));
    // No backup folder yet: the team is checked before the installed bundle is touched.
    EXPECT_FALSE(fs::exists(backup_folder()));
}

TEST_F(BundleReplacement, AFailedStagingCopyLeavesTheInstalledBundleAlone) {
    // The folder is not created here, so the system tool that makes the staging copy cannot be
    // found below it.
    const bridge_test::ScopedVariable system_root("KALVOR_TEST_SYSTEM_ROOT",
                                                  (place.temp.root() / "no-tools").c_str());
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha), kSha)),
              "update_staging_copy_failed");
    EXPECT_EQ(tree_snapshot(installed), original);
}

TEST_F(BundleReplacement, ANewBundleFailingItsCheckInPlaceIsRolledBack) {
    // With 2 as its last argument the proof accepts the staged copy and fails from the second
    // check on, which is the one made after the bundle has taken its place.
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha, 2), kSha)),
              "update_validation_failed_rolled_back");
    EXPECT_EQ(tree_snapshot(installed), original);
    // The rejected bundle is not deleted but set aside in the transaction's staging folder.
    EXPECT_EQ(bundle_version(staging_folder() / kId / "failed-new.app"), "2.0");
    // The old bundle has gone back to its place, so nothing is left at the backup path.
    EXPECT_FALSE(fs::exists(plan.backup_bundle));
}

// A file system that cannot swap two entries gets two renames, for the
// replacement and for the rollback alike.
TEST_F(BundleReplacement, WithoutAnExchangeTheRenamesReplaceAndRollBack) {
    const bridge_test::ScopedVariable no_exchange("KALVOR_TEST_NO_EXCHANGE", "1");
    EXPECT_EQ(install_code(replace_verified_user_bundle(plan, candidate, team_proof("TEAM1", kSha, 2), kSha)),
              "update_validation_failed_rolled_back");
    EXPECT_EQ(tree_snapshot(installed), original);
    EXPECT_EQ(bundle_version(staging_folder() / kId / "failed-new.app"), "2.0");
    // A new id is needed because the folder of the first transaction still exists, with the
    // rejected bundle in it, and would be refused.
    const auto next = *plan_bundle_replacement(installed, "Foo.app", "update-fedcba9876543210");
    EXPECT_EQ(install_code(replace_verified_user_bundle(next, candidate, team_proof("TEAM1", kSha), kSha)),
              "ok");
    EXPECT_EQ(tree_snapshot(installed), tree_snapshot(candidate));
    EXPECT_FALSE(fs::exists(next.backup_bundle));
}

// Each stop point in a child process that is killed there: with the
// exchange the application's place holds the whole old or the whole new
// bundle, never none; with plain renames the place may stand empty between
// two of them, but the old bundle is then whole at the backup path.
TEST_F(BundleReplacement, AKillAtAnyStepLeavesACompleteBundle) {
    const auto updated = tree_snapshot(candidate);
    struct StopCase {
        std::string point;
        int fail_from;
        bool exchange;
    };
    // The rollback points carry 2 because they are reached only when the check in place fails.
    // "replace-backup" and "rollback-failed-new" occur on both routes and so appear twice; the
    // other points belong to one route.
    const std::vector<StopCase> cases = {
        {"staging-copy", 0, true},         {"replace-exchange", 0, true},
        {"replace-backup", 0, true},       {"rollback-exchange", 2, true},
        {"rollback-failed-new", 2, true},  {"replace-backup", 0, false},
        {"replace-rename-new", 0, false},  {"rollback-failed-new", 2, false},
        {"rollback-rename-old", 2, false},
    };
    int attempt = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.point + (test.exchange ? " with the exchange" : " with renames"));
        // A killed run may leave the new bundle, the old one or none at all, so each round starts
        // from a freshly written 1.0.
        fs::remove_all(installed);
        write_team_bundle(place.applications(), "Foo", "1.0", "TEAM1");
        // The killed process cannot clean up its transaction folder, so each round takes its own
        // id, "update-0123456789abcdef-1" being the first.
        const std::string id = std::string(kId) + "-" + std::to_string(++attempt);
        const auto stop_plan = *plan_bundle_replacement(installed, "Foo.app", id);
        // The function runs in the child, so the variable set inside it does not reach later
        // rounds. Its result is not looked at, since the child is meant to die before the call
        // returns; a false answer means that the stop point was not met.
        EXPECT_TRUE(install_test::killed_at_stop_point(test.point, [&] {
            if (!test.exchange) ::setenv("KALVOR_TEST_NO_EXCHANGE", "1", 1);
            replace_verified_user_bundle(stop_plan, candidate, team_proof("TEAM1", kSha, test.fail_from),
                                         kSha);
        })) << "never reached";
        // With the exchange this branch is taken even when the place is empty, so a missing bundle
        // fails the comparison. Only the plain renames may lead to the other branch, where the
        // whole old bundle must be at the backup path.
        if (test.exchange || fs::exists(installed)) {
            const auto in_place = tree_snapshot(installed);
            EXPECT_TRUE(in_place == original || in_place == updated);
        } else {
            EXPECT_EQ(tree_snapshot(stop_plan.backup_bundle), original);
        }
    }
}

}  // namespace
}  // namespace bridge::app_updates
