/*
 * Calls download_and_verify_prepared_update against a local HTTPS server and checks both its
 * result and what it leaves on disk. The fixture zips a small Foo 2.0, serves the bytes and
 * describes them in a PreparedUpdate that either pins their SHA-256 or carries a Sparkle
 * signature. The tests change that description, then read the outcome as a short code and look for
 * leftovers in the work directory. The server and key pair are shared by the suite, while folders,
 * environment variables and package bytes are made anew for each test.
 */
#include "app_updates/verified_download.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app_updates/base64url.h"
#include "application_bundles.h"
#include "bridge_runner.h"
#include "catalog_key_pair.h"
#include "local_https_server.h"
#include "ravirov_core/sha256.h"
#include "update_fixtures.h"
#include "zip_fixture.h"

namespace bridge::app_updates {
namespace {
namespace fs = std::filesystem;
using app_updates_test::LocalHttpsServer;

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string standard_base64(std::string_view bytes) {
    // Four characters for each started group of three bytes: a 32-byte key gives 4 * (34 / 3) =
    // 44. EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator
    // and needs no extra room.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return text;
}

std::string code(const std::variant<VerifiedUpdatePackage, PackageVerificationError>& result) {
    const auto* error = std::get_if<PackageVerificationError>(&result);
    return error == nullptr ? "ok" : std::string(error->code());
}

// One server and one Sparkle key for the suite; each test has its own home,
// system root with signing tools, and the Foo 2.0 package as a ZIP.
class VerifiedDownload : public ::testing::Test {
  protected:
    // Runs before the first fixture object is built, which the member initialisers below rely on
    // when they dereference server_. The server's folder lies inside the home, so the home comes
    // first here and goes last in the teardown.
    static void SetUpTestSuite() {
        server_home_ = new bridge_test::TempHome();
        server_ = new LocalHttpsServer(server_home_->root() / "server");
        key_pair_ = new app_updates_test::CatalogKeyPair();
    }
    static void TearDownTestSuite() {
        delete key_pair_;
        delete server_;
        delete server_home_;
    }

    static inline app_updates_test::CatalogKeyPair* key_pair_ = nullptr;
    // Declared ahead of tmpdir, root and work because their initialisers read its paths; members
    // are initialised in declaration order.
    app_updates_test::UpdateSystem system;
    bridge_test::ScopedVariable ca{"KALVOR_TEST_CA_FILE", server_->ca_file().c_str()};
    bridge_test::ScopedVariable tmpdir{"TMPDIR", system.temp.tmp().c_str()};
    bridge_test::ScopedVariable root{"KALVOR_TEST_SYSTEM_ROOT", system.root.c_str()};
    fs::path work = system.temp.tmp() / "kalvor-update-engine";
    std::string package_bytes;

    void SetUp() override {
        system.write_signature_tools();
        const auto made = system.write_app(system.temp.root() / "made", "Foo", "2.0");
        const auto archive = system.temp.root() / "Foo.zip";
        // The single entry sits under Foo.app, the root that catalog_release() names in
        // app_bundle_name.
        app_updates_test::write_zip(
            archive, nlohmann::json::array({app_updates_test::zip_file(
                         "Foo.app/Contents/Info.plist", read_file(made / "Contents/Info.plist"))}));
        package_bytes = read_file(archive);
    }

    // Serves the bytes at a path of this test's own and gives its URL.
    std::string serve(const std::string& bytes) {
        // The server outlives each test and one test serves several packages, so the path joins
        // the test's name with a counter. The counter restarts at 0 with every new fixture object,
        // and the name keeps tests apart.
        const auto path = "/" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                          std::to_string(served_++) + ".zip";
        server_->route(path, bytes);
        return server_->origin() + path;
    }

    // A catalog release of Foo 2.0 over an installed 1.0, pinned by SHA-256.
    PreparedUpdate catalog_release() {
        PreparedUpdate prepared;
        prepared.app_id = std::string(64, 'a');
        prepared.bundle_id = "com.example.Foo";
        prepared.installed_version = "1.0";
        prepared.latest_version = "2.0";
        prepared.download_url = serve(package_bytes);
        prepared.allowed_domains = {"feed.localhost"};
        // Taken from the very bytes being served, so the pin holds until a test replaces it.
        prepared.expected_sha256 = ravirov::sha256_hex(package_bytes);
        prepared.expected_team_id = app_updates_test::kTeam;
        prepared.expected_app_name = "Foo";
        prepared.app_bundle_name = "Foo.app";
        prepared.architecture = Architecture::x86_64;
        prepared.package_type = PackageType::zip;
        return prepared;
    }

    // The same release from a Sparkle feed: signed, no digest.
    PreparedUpdate sparkle_release() {
        auto prepared = catalog_release();
        // With the digest gone, the signature is the only proof left. The key pair gives its
        // public key as base64url, while the Sparkle field takes standard base64, hence the
        // decoding and encoding again.
        prepared.expected_sha256.clear();
        prepared.sparkle_public_ed_key = standard_base64(*decode_base64url(key_pair_->public_key()));
        prepared.ed_signature = standard_base64(key_pair_->sign(package_bytes));
        return prepared;
    }

    // Anything in the work directory beyond its standing folders.
    std::vector<std::string> left_behind() const {
        std::vector<std::string> names;
        // recursive_directory_iterator throws on a missing folder, so a work directory that was
        // never made counts as empty.
        if (!fs::exists(work)) return names;
        for (const auto& item : fs::recursive_directory_iterator(work)) {
            const auto relative = fs::relative(item.path(), work).string();
            if (relative != "downloads" && relative != "mounts") names.push_back(relative);
        }
        return names;
    }

  private:
    static inline bridge_test::TempHome* server_home_ = nullptr;
    static inline LocalHttpsServer* server_ = nullptr;
    int served_ = 0;
};

TEST_F(VerifiedDownload, CatalogAndSparkleReleasesPassEachByItsOwnProof) {
    // The list's elements are const, so each is copied into prepared before its length is set.
    for (auto prepared : {catalog_release(), sparkle_release()}) {
        prepared.declared_length = package_bytes.size();
        const auto result = download_and_verify_prepared_update(prepared);
        ASSERT_EQ(code(result), "ok");
        const auto& verified = std::get<VerifiedUpdatePackage>(result);
        EXPECT_EQ(verified.prepared.download_url, prepared.download_url);
        EXPECT_EQ(verified.package.sha256, ravirov::sha256_hex(package_bytes));
        EXPECT_EQ(read_file(verified.package.path), package_bytes);
        EXPECT_EQ(verified.evidence.version, "2.0");
        EXPECT_EQ(verified.evidence.package_sha256, verified.package.sha256);
        EXPECT_EQ(left_behind().size(), 2u) << "only the download's folder and file remain";
        // After a success the file belongs to the caller: it stays on disk until this call, which
        // must take its enclosing folder away too.
        discard_downloaded_package(verified.package);
        EXPECT_TRUE(left_behind().empty());
    }
}

TEST_F(VerifiedDownload, EveryRefusalAfterTheDownloadDiscardsIt) {
    using Change = std::function<void(PreparedUpdate&)>;
    // Each case starts from a fresh valid release and alters one field, so the code can be traced
    // to that change. A declared length one byte above the real size is a mismatch, while a
    // declared length of 0 is refused as too large, so zero acts as a limit and not as "unknown".
    const std::vector<std::pair<Change, std::string>> cases = {
        {[&](auto& p) { p.declared_length = package_bytes.size() + 1; },
         "update_package_declared_size_mismatch"},
        {[](auto& p) { p.declared_length = 0; }, "update_download_too_large"},
        {[](auto& p) { p.sparkle_public_ed_key.clear(); }, "sparkle_signature_public_key_missing"},
        {[&](auto& p) { p.ed_signature = standard_base64(key_pair_->sign("other")); },
         "sparkle_signature_mismatch"},
        {[](auto& p) { p.package_type = PackageType::pkg; }, "update_package_type_not_supported"},
        {[](auto& p) { p.app_bundle_name = "Bar.app"; }, "update_zip_unexpected_app_root"},
        {[](auto& p) { p.installed_version = "2.0"; }, "version_not_newer"},
        {[](auto& p) { p.expected_team_id = "OTHERTEAM1"; }, "team_id_mismatch"},
    };
    for (const auto& [change, expected] : cases) {
        auto prepared = sparkle_release();
        change(prepared);
        EXPECT_EQ(code(download_and_verify_prepared_update(prepared)), expected);
        EXPECT_TRUE(left_behind().empty()) << expected;
    }
    {
        // This machine's hdiutil stand-in cannot attach an image.
        bridge_test::ScopedVariable no_root("KALVOR_TEST_SYSTEM_ROOT", nullptr);
        auto image = sparkle_release();
        // The bytes are still the correctly signed ZIP. Only the stated type changes, so the
        // signature holds and the refusal comes from mounting.
        image.package_type = PackageType::dmg;
        EXPECT_EQ(code(download_and_verify_prepared_update(image)), "update_dmg_mount_failed");
        EXPECT_TRUE(left_behind().empty());
    }
    // The cases above have an empty expected_sha256, so a wrong digest needs the catalog release.
    auto pinned = catalog_release();
    pinned.expected_sha256 = ravirov::sha256_hex("other bytes");
    EXPECT_EQ(code(download_and_verify_prepared_update(pinned)), "update_download_hash_mismatch");
    EXPECT_TRUE(left_behind().empty());
}

}  // namespace
}  // namespace bridge::app_updates
