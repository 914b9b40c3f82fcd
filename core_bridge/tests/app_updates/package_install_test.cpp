/*
 * Installs Foo 2.0 over Foo 1.0 from a disk image and from an archive, with the system tools
 * replaced by fixtures below a test root. Each test builds a package, takes its digest, and passes
 * both with the plan from SetUp and a team_proof to the replacement function. The outcome is read
 * from three places: the returned code, the installed bundle (its version, or a snapshot equal to
 * the original), and the engine folder, where no extraction or mount folder may stay.
 */
#include "app_updates/install/package_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "install_fixtures.h"
#include "ravirov_core/sha256.h"

namespace bridge::app_updates {
namespace {
namespace fs = std::filesystem;
using install_test::bundle_version;
using install_test::file_bytes;
using install_test::team_proof;
using install_test::tree_snapshot;
using install_test::write_team_bundle;

constexpr const char* kId = "update-0123456789abcdef";

// The result holds a text only on refusal, so "ok" stands for each other alternative.
std::string install_code(const PackageInstallResult& result) {
    const auto* code = std::get_if<std::string>(&result);
    return code == nullptr ? "ok" : *code;
}

// Foo 1.0 installed, Foo 2.0 of TEAM1 in `release/`, the stand-in ditto and a
// fixture hdiutil (attach copies `image/`, detach empties the mount point)
// below a test system root; the engine's work folder exists as a download leaves it.
class PackageInstall : public ::testing::Test {
  protected:
    // The order matters: the bundle must be in place before its snapshot and the plan are taken,
    // and the tools must exist before a test installs anything.
    void SetUp() override {
        installed = write_team_bundle(place.applications(), "Foo", "1.0", "TEAM1");
        original = tree_snapshot(installed);
        release = write_team_bundle(place.temp.root() / "release", "Foo", "2.0", "TEAM1");
        fs::create_directories(root / "usr/bin");
        fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "ditto", root / "usr/bin/ditto");
        // The fixture logs its first argument, so a test can check the sequence of calls. It takes
        // the mount point from the sixth argument on attach and from the second on detach; a
        // change to the hdiutil command line in the engine must be matched here.
        bridge_test::write_fixture_tool(
            root, "/usr/bin/hdiutil",
            "echo \"$1\" >> '" + (place.temp.root() / "hdiutil.log").string() +
                "'\ncase \"$1\" in\nattach) cp -a '" + image.string() +
                "/.' \"$6\"/ ;;\ndetach) find \"$2\" -mindepth 1 -delete ;;\nesac");
        fs::create_directories(image);
        fs::create_directories(engine);
        fs::permissions(engine, fs::perms(0700));
        plan = *plan_bundle_replacement(installed, "Foo.app", kId);
    }

    std::string sha_of(const fs::path& package) const { return ravirov::sha256_hex(file_bytes(package)); }

    bool engine_folders_left() const {
        // The iterator throws if the folder is missing, which is why SetUp creates it even for
        // tests that would not need it.
        for (const auto& entry : fs::recursive_directory_iterator(engine)) {
            const auto name = entry.path().filename().string();
            if (name.starts_with("zip-") || name.starts_with("dmg-")) return true;
        }
        return false;
    }

    install_test::InstallHome place;
    // Members are initialised in the order of declaration: place comes first because the paths are
    // built from it, and root precedes the variable that takes its text.
    fs::path root = place.temp.root() / "system";
    bridge_test::ScopedVariable system_root{"KALVOR_TEST_SYSTEM_ROOT", root.c_str()};
    fs::path image = place.temp.root() / "image";
    fs::path engine = place.temp.tmp() / "kalvor-update-engine";
    fs::path installed;
    fs::path release;
    std::map<std::string, std::string> original;
    ReplacementPlan plan;
};

TEST_F(PackageInstall, FromADiskImageTheMountIsReleasedAfterTheReplacement) {
    // The attach fixture copies this folder to the mount point. The package itself is never a real
    // image; its bytes only have to match the digest.
    fs::copy(release, image / "Foo.app", fs::copy_options::recursive);
    const auto package = place.temp.root() / "Foo.dmg";
    bridge_test::write_bytes(package, "image bytes");
    const auto sha = sha_of(package);
    EXPECT_EQ(install_code(app_update_replace_user_bundle_from_dmg(package, "Foo.app", sha, plan,
                                                                   team_proof("TEAM1", sha))),
              "ok");
    EXPECT_EQ(bundle_version(installed), "2.0");
    // Exactly one attach and one detach, in this order: the mount is neither left behind nor
    // released twice.
    EXPECT_EQ(file_bytes(place.temp.root() / "hdiutil.log"), "attach\ndetach\n");
    EXPECT_FALSE(engine_folders_left());
}

TEST_F(PackageInstall, FromAnArchiveTheExtractionIsRemovedOnEveryPath) {
    const auto package = place.temp.root() / "Foo.zip";
    install_test::write_bundle_zip(release, package);
    const auto sha = sha_of(package);
    // The digest is right and the archive is sound, but the proof wants OTHER while the bundle is
    // of TEAM1, so the refusal comes after extraction and must still clean up.
    EXPECT_EQ(install_code(app_update_replace_user_bundle_from_zip(package, "Foo.app", sha, plan,
                                                                   team_proof("OTHER", sha))),
              "team_id_mismatch");
    EXPECT_EQ(tree_snapshot(installed), original);
    EXPECT_FALSE(engine_folders_left());

    // The refused attempt left version 1.0 in place, so the second one is planned from the same
    // state, under an id of its own.
    const auto next_plan = *plan_bundle_replacement(installed, "Foo.app", "update-fedcba9876543210");
    EXPECT_EQ(install_code(app_update_replace_user_bundle_from_zip(package, "Foo.app", sha, next_plan,
                                                                   team_proof("TEAM1", sha))),
              "ok");
    EXPECT_EQ(bundle_version(installed), "2.0");
    EXPECT_FALSE(engine_folders_left());
}

TEST_F(PackageInstall, RefusesAPackageThatIsNotTheOneProvenOrNamesAnotherApplication) {
    const auto package = place.temp.root() / "Foo.zip";
    install_test::write_bundle_zip(release, package);
    const auto sha = sha_of(package);
    const auto proof = team_proof("TEAM1", sha);
    const std::string other_sha(64, 'b');
    // Each of these three calls has one fault: Bar.app against a plan for Foo.app, twice, and then
    // a digest that is not the package's.
    EXPECT_EQ(install_code(app_update_replace_user_bundle_from_zip(package, "Bar.app", sha, plan, proof)),
              "update_zip_expected_app_mismatch");
    EXPECT_EQ(install_code(app_update_replace_user_bundle_from_dmg(package, "Bar.app", sha, plan, proof)),
              "update_dmg_expected_app_mismatch");
    EXPECT_EQ(
        install_code(app_update_replace_user_bundle_from_zip(package, "Foo.app", other_sha, plan, proof)),
        "update_package_hash_mismatch");
    // The digest is taken again after the overwrite and given to a new proof. With the old one the
    // hash check would refuse the file before its format mattered.
    bridge_test::write_bytes(package, "not an archive");
    const auto damaged_proof = team_proof("TEAM1", sha_of(package));
    EXPECT_EQ(install_code(app_update_replace_user_bundle_from_zip(package, "Foo.app", sha_of(package), plan,
                                                                   damaged_proof)),
              "update_zip_invalid");
    EXPECT_EQ(tree_snapshot(installed), original);
    // The refusals must come before anything is staged beside the installed bundle.
    EXPECT_FALSE(fs::exists(place.applications() / ".kalvor-update-staging"));
}

}  // namespace
}  // namespace bridge::app_updates
