#include "app_updates/candidate_evidence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "ravirov_core/sha256.h"
#include "update_fixtures.h"
#include "zip_fixture.h"

namespace bridge::macos {
namespace {
namespace fs = std::filesystem;
using app_updates::AppEvidence;
using app_updates::Architecture;
using nlohmann::json;

const std::string kDigest = ravirov::sha256_hex("package");

template <typename Value>
std::string code_of(const std::variant<Value, CandidateError>& result) {
    const auto* failure = std::get_if<CandidateError>(&result);
    return failure == nullptr ? "ok" : failure->code;
}

// A temporary home with a test system root whose codesign, spctl and lipo
// answer as told.
class CandidateEvidence : public ::testing::Test {
  protected:
    app_updates_test::UpdateSystem system;
    bridge_test::ScopedVariable tmpdir{"TMPDIR", system.temp.tmp().c_str()};
    bridge_test::ScopedVariable root{"KALVOR_TEST_SYSTEM_ROOT", system.root.c_str()};
    fs::path bundles = system.temp.root() / "bundles";

    void SetUp() override { sign(true, true, app_updates_test::kTeam, "x86_64 arm64"); }

    void sign(bool valid, bool notarized, const std::string& team, const std::string& architectures) const {
        bridge_test::write_fixture_tool(system.root, "/usr/bin/codesign",
                                        std::string("[ \"$1\" = --verify ] && exit ") + (valid ? "0" : "1") +
                                            "\n" +
                                            (team.empty() ? "" : "echo 'TeamIdentifier=" + team + "' >&2"));
        bridge_test::write_fixture_tool(system.root, "/usr/sbin/spctl", notarized ? "exit 0" : "exit 3");
        bridge_test::write_fixture_tool(
            system.root, "/usr/bin/lipo",
            "echo \"Architectures in the fat file: $2 are: " + architectures + "\"");
    }

    AppEvidence evidence_of(const fs::path& bundle, const std::string& sha256 = kDigest) {
        auto result = app_update_candidate_evidence(bundle, sha256);
        EXPECT_EQ(code_of(result), "ok");
        return std::holds_alternative<AppEvidence>(result) ? std::get<AppEvidence>(result) : AppEvidence{};
    }
};

TEST_F(CandidateEvidence, BundleIdentityVersionAndSigning) {
    const auto bundle = bridge_test::write_bundle(bundles, "Foo.app",
                                                  {{"CFBundleIdentifier", "com.example.foo"},
                                                   {"CFBundleDisplayName", "Foo Pro"},
                                                   {"CFBundleName", "Foo"},
                                                   {"CFBundleShortVersionString", "2.1"},
                                                   {"CFBundleVersion", "210"}});
    std::string upper = kDigest;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto evidence = evidence_of(bundle, upper);
    EXPECT_EQ(evidence.bundle_id, "com.example.foo");
    EXPECT_EQ(evidence.name, "Foo Pro");
    EXPECT_EQ(evidence.version, "2.1");
    EXPECT_EQ(evidence.team_id, app_updates_test::kTeam);
    EXPECT_EQ(evidence.package_sha256, kDigest);
    EXPECT_TRUE(evidence.code_signature_valid);
    EXPECT_TRUE(evidence.notarized);
    EXPECT_EQ(evidence.architecture, Architecture::universal);

    sign(false, false, "OTHERTEAM1", "arm64");
    const auto unsigned_one = evidence_of(bridge_test::write_bundle(
        bundles, "Plain.app", {{"CFBundleIdentifier", "com.example.plain"}, {"CFBundleVersion", "7"}}));
    EXPECT_EQ(unsigned_one.name, "Plain") << "named by its file name";
    EXPECT_EQ(unsigned_one.version, "7");
    EXPECT_EQ(unsigned_one.team_id, "OTHERTEAM1");
    EXPECT_FALSE(unsigned_one.code_signature_valid);
    EXPECT_FALSE(unsigned_one.notarized);
    EXPECT_EQ(unsigned_one.architecture, Architecture::arm64);
}

TEST_F(CandidateEvidence, BundlesThatShowNoEvidence) {
    const std::map<std::string, std::string> complete = {{"CFBundleIdentifier", "com.example.foo"},
                                                         {"CFBundleShortVersionString", "2.0"}};
    const auto good = bridge_test::write_bundle(bundles, "Good.app", complete);
    const auto no_id =
        bridge_test::write_bundle(bundles, "NoId.app", {{"CFBundleShortVersionString", "2.0"}});
    const auto no_version =
        bridge_test::write_bundle(bundles, "NoVersion.app", {{"CFBundleIdentifier", "com.example.foo"}});
    const auto blank_name = bridge_test::write_bundle(bundles, " .app", complete);
    const auto deep = bundles / "Deep.app";
    bridge_test::write_bytes(deep / "Contents/Info.plist",
                             bridge_test::nested_arrays_plist(100000, bridge_test::PlistFormat::binary));
    const auto linked_info = bundles / "Linked.app";
    fs::create_directories(linked_info / "Contents");
    fs::create_symlink(good / "Contents/Info.plist", linked_info / "Contents/Info.plist");
    fs::create_directories(bundles / "Empty.app");
    fs::create_directory_symlink(good, bundles / "Alias.app");
    fs::create_directory_symlink(bundles / "NotAnApp", bundles / "Dangling.app");
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {good, "ok"},
        {bundles / "Alias.app", "ok"},
        {no_id, "update_candidate_bundle_id_missing"},
        {deep, "update_candidate_bundle_id_missing"},
        {no_version, "update_candidate_version_missing"},
        {blank_name, "update_candidate_name_missing"},
        {linked_info, "update_candidate_info_unsafe"},
        {bundles / "Empty.app", "update_candidate_info_missing"},
        {bundles / "Dangling.app", "update_candidate_unavailable"},
        {bundles / "Good", "update_candidate_not_app_bundle"},
    };
    for (const auto& [bundle, expected] : cases)
        EXPECT_EQ(code_of(app_update_candidate_evidence(bundle, kDigest)), expected) << bundle;
    EXPECT_EQ(code_of(app_update_candidate_evidence(good, "abc")), "update_package_hash_invalid");
    sign(true, true, "", "x86_64");
    EXPECT_EQ(code_of(app_update_candidate_evidence(good, kDigest)), "update_candidate_team_id_missing");
}

TEST_F(CandidateEvidence, PackageDigestInBlocksWithinItsLimit) {
    const auto package = system.temp.root() / "package.zip";
    const std::string bytes(3 * 1048576 + 5, 'p');
    bridge_test::write_bytes(package, bytes);
    const auto digest = ravirov::sha256_hex(bytes);
    std::string upper = digest;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& expected : {std::string(), digest, upper}) {
        const auto result = verified_downloaded_package_sha256(package, expected);
        ASSERT_EQ(code_of(result), "ok") << expected;
        EXPECT_EQ(std::get<std::string>(result), digest);
    }
    EXPECT_EQ(code_of(verified_downloaded_package_sha256(package, kDigest)), "update_package_hash_mismatch");
    EXPECT_EQ(code_of(verified_downloaded_package_sha256(package, "xyz")), "update_package_hash_invalid");
    EXPECT_EQ(code_of(verified_downloaded_package_sha256(system.temp.root() / "gone.zip", "")),
              "update_package_unavailable");
    EXPECT_EQ(code_of(verified_downloaded_package_sha256(system.temp.root(), "")),
              "update_package_unavailable");
    // Sparse: eight gibibytes and one byte cost nothing on disk.
    const auto huge = system.temp.root() / "huge.zip";
    bridge_test::write_bytes(huge, "");
    fs::resize_file(huge, kPackageHashLimit + 1);
    EXPECT_EQ(code_of(verified_downloaded_package_sha256(huge, "")), "update_package_too_large");
}

class PackageEvidence : public CandidateEvidence {
  protected:
    fs::path work = system.temp.tmp() / "kalvor-update-engine";

    void SetUp() override {
        CandidateEvidence::SetUp();
        fs::create_directories(work);
        fs::permissions(work, fs::perms::owner_all);
    }

    // Entries of the work directory other than the mount root (which stays).
    std::vector<std::string> left_in_work() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(work)) {
            if (item.path().filename() != "mounts") names.push_back(item.path().filename());
        }
        if (!fs::exists(work / "mounts")) return names;
        for (const auto& item : fs::directory_iterator(work / "mounts"))
            names.push_back(item.path().filename());
        return names;
    }
};

TEST_F(PackageEvidence, ZipPackageGivesTheExtractedAppsEvidenceAndLeavesNoFolder) {
    const auto package = system.temp.root() / "Foo.zip";
    bridge_test::write_bundle(
        system.temp.root() / "made", "Foo.app",
        {{"CFBundleIdentifier", "com.example.foo"}, {"CFBundleShortVersionString", "3.0"}});
    std::ifstream plist(system.temp.root() / "made/Foo.app/Contents/Info.plist");
    const std::string plist_text{std::istreambuf_iterator<char>(plist), {}};
    app_updates_test::write_zip(
        package, json::array({app_updates_test::zip_file("__MACOSX/._Foo.app"),
                              app_updates_test::zip_file("Foo.app/Contents/Info.plist", plist_text)}));
    const auto result = app_update_zip_candidate_evidence(package, "Foo.app", "");
    ASSERT_EQ(code_of(result), "ok");
    EXPECT_EQ(std::get<AppEvidence>(result).version, "3.0");
    EXPECT_EQ(std::get<AppEvidence>(result).package_sha256,
              std::get<std::string>(verified_downloaded_package_sha256(package, "")));
    EXPECT_TRUE(left_in_work().empty());

    // A verified download keeps no extension; the plan says it is a ZIP.
    fs::copy_file(package, system.temp.root() / "package.verified");
    EXPECT_EQ(
        code_of(app_update_zip_candidate_evidence(system.temp.root() / "package.verified", "Foo.app", "")),
        "ok");
    fs::copy_file(package, system.temp.root() / "Foo.tar");
    const std::vector<std::tuple<fs::path, std::string, std::string, std::string>> cases = {
        {package, "Bar.app", "", "update_zip_unexpected_app_root"},
        {package, "app", "", "update_zip_expected_app_invalid"},
        {package, "Foo.app", kDigest, "update_package_hash_mismatch"},
        {system.temp.root() / "Foo.tar", "Foo.app", "", "update_zip_invalid_path"},
        {system.temp.root() / "Gone.zip", "Foo.app", "", "update_package_unavailable"},
    };
    for (const auto& [path, name, sha256, expected] : cases)
        EXPECT_EQ(code_of(app_update_zip_candidate_evidence(path, name, sha256)), expected) << path << name;
    app_updates_test::write_zip(package, json::array({app_updates_test::zip_file("Foo.app/x")}));
    EXPECT_EQ(code_of(app_update_zip_candidate_evidence(package, "Foo.app", "")),
              "update_candidate_info_missing");
    EXPECT_TRUE(left_in_work().empty());
}

TEST_F(PackageEvidence, DiskImageThroughThisMachinesHdiutil) {
    const auto package = system.temp.root() / "Foo.dmg";
    bridge_test::write_bytes(package, "image");
    // No system root: hdiutil is this machine's stand-in, which cannot attach an image.
    bridge_test::ScopedVariable no_root("KALVOR_TEST_SYSTEM_ROOT", nullptr);
    EXPECT_EQ(code_of(app_update_dmg_candidate_evidence(package, "Foo.app", "")), "update_dmg_mount_failed");
    EXPECT_TRUE(left_in_work().empty());
    EXPECT_EQ(code_of(app_update_dmg_candidate_evidence(package, ".ap", "")),
              "update_dmg_expected_app_invalid");
}

TEST_F(PackageEvidence, DiskImageThroughAFixtureHdiutil) {
    const auto package = system.temp.root() / "Foo.dmg";
    const auto tree = system.temp.root() / "image";
    const auto log = system.temp.root() / "hdiutil.log";
    bridge_test::write_bytes(package, "image");
    system.write_app(tree, "Foo", "4.0");
    bridge_test::write_fixture_tool(system.root, "/usr/bin/hdiutil",
                                    "echo \"$1\" >> '" + log.string() + "'\ncase \"$1\" in\nattach) cp -a '" +
                                        tree.string() +
                                        "/.' \"$6\"/ ;;\ndetach) find \"$2\" -mindepth 1 -delete ;;\nesac");
    const auto result = app_update_dmg_candidate_evidence(package, "Foo.app", "");
    ASSERT_EQ(code_of(result), "ok");
    EXPECT_EQ(std::get<AppEvidence>(result).version, "4.0");
    EXPECT_EQ(std::get<AppEvidence>(result).bundle_id, "com.example.Foo");
    fs::create_directory_symlink("/Applications", tree / "Applications");
    EXPECT_EQ(code_of(app_update_dmg_candidate_evidence(package, "Foo.app", "")),
              "update_dmg_symlink_not_allowed");
    std::ifstream logged(log);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(logged), {}), "attach\ndetach\nattach\ndetach\n");
    EXPECT_TRUE(left_in_work().empty());
}

}  // namespace
}  // namespace bridge::macos
