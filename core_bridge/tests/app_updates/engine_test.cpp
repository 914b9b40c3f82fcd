#include "app_updates/engine.h"

#include <gtest/gtest.h>

#include "app_updates/classify.h"

namespace bridge::app_updates {
namespace {

constexpr const char* kTeam = "AB12CD34EF";
constexpr const char* kFeed = "https://updates.example.com/appcast.xml";

UpdateCatalogEntry catalog_entry(const std::string& type) {
    UpdateCatalogEntry entry;
    entry.bundle_id = "com.example.viewer";
    entry.discovery = {type, kFeed, "sparkle"};
    entry.download.package_type = PackageType::zip;
    entry.download.allowed_domains = {"example.com"};
    if (type == "direct") {
        entry.download.download_url = "https://downloads.example.com/Viewer-2.0.zip";
        entry.download.latest_version = "2.0";
        entry.download.sha256 = std::string(64, 'a');
    }
    entry.verification = {kTeam,        "com.example.viewer",    "Viewer",
                          "Viewer.app", Architecture::universal, "12.0"};
    return entry;
}

AppUpdateEngine engine_with(const std::string& type) {
    UpdateCatalogPayload payload;
    payload.entries = {catalog_entry(type)};
    return AppUpdateEngine(payload);
}

// A signed, notarized Sparkle application as the inspection sees it.
AppUpdateInspection sparkle_app(const std::string& feed = kFeed) {
    AppUpdateInspection inspection;
    inspection.id = std::string(64, 'f');
    inspection.name = "Viewer";
    inspection.bundle_id = "com.example.viewer";
    inspection.installed_path = "/Users/u/Applications/Viewer.app";
    inspection.team_id = kTeam;
    inspection.code_signature_valid = true;
    inspection.notarized = true;
    inspection.architecture = Architecture::arm64;
    inspection.sparkle_feed_url = feed;
    inspection.sparkle_public_ed_key = "key";
    std::tie(inspection.source_hint, inspection.backend_hint) = classify_source(false, feed, false);
    return inspection;
}

TEST(UpdateEngine, AppStoreReceiptWinsOverTheCatalog) {
    auto inspection = sparkle_app();
    inspection.app_store_receipt = true;
    const auto plan = engine_with("sparkle").resolve(inspection);
    EXPECT_TRUE(plan.manual);
    EXPECT_EQ(plan.backend, UpdateBackend::mac_app_store);
    EXPECT_EQ(plan.package_type, PackageType::app_store);
    EXPECT_EQ(plan.reason, "app_store_handoff_required");
}

TEST(UpdateEngine, UnsignedCopyOfACataloguedAppIsAnIdentityMismatchEvenForADirectEntry) {
    auto inspection = sparkle_app();
    inspection.team_id.clear();
    for (const auto* type : {"direct", "sparkle"}) {
        const auto plan = engine_with(type).resolve(inspection);
        EXPECT_TRUE(plan.manual) << type;
        EXPECT_EQ(plan.reason, "installed_identity_mismatch") << type;
    }
}

TEST(UpdateEngine, CatalogFeedDifferingOnlyInHostCaseMatches) {
    const auto plan =
        engine_with("sparkle").resolve(sparkle_app("https://UPDATES.Example.COM:443/appcast.xml"));
    EXPECT_FALSE(plan.manual);
    EXPECT_EQ(plan.reason, "verified_catalog_rule");
    EXPECT_EQ(plan.backend, UpdateBackend::sparkle);
    EXPECT_EQ(plan.feed_url, kFeed);
    EXPECT_EQ(plan.architecture, Architecture::universal);
    EXPECT_EQ(plan.minimum_macos, "12.0");
}

TEST(UpdateEngine, CatalogFeedWithAQueryOrSlashNeverFallsToTheInstalledSparklePlan) {
    for (const auto* feed :
         {"https://updates.example.com/appcast.xml?beta=1", "https://updates.example.com/appcast.xml/"}) {
        const auto plan = engine_with("sparkle").resolve(sparkle_app(feed));
        EXPECT_TRUE(plan.manual) << feed;
        EXPECT_EQ(plan.reason, "no_verified_catalog_rule") << feed;
    }
}

TEST(UpdateEngine, DirectEntryAppliesToASparkleCopyToo) {
    const auto plan = engine_with("direct").resolve(sparkle_app());
    EXPECT_EQ(plan.backend, UpdateBackend::direct_download);
    EXPECT_EQ(plan.source, InstallSource::vendor_zip);
    EXPECT_EQ(plan.download_url, "https://downloads.example.com/Viewer-2.0.zip");
    EXPECT_EQ(plan.latest_version, "2.0");
}

TEST(UpdateEngine, VendorFeedEntryNeedsAnAdapter) {
    EXPECT_EQ(engine_with("vendor_feed").resolve(sparkle_app()).reason, "vendor_feed_adapter_required");
}

TEST(UpdateEngine, InstalledSparklePlanAllowsOnlyTheFeedHost) {
    const auto plan = AppUpdateEngine(std::nullopt).resolve(sparkle_app("https://Feed.Example.org/cast.xml"));
    EXPECT_FALSE(plan.manual);
    EXPECT_EQ(plan.reason, "installed_signed_sparkle");
    EXPECT_EQ(plan.allowed_domains, std::vector<std::string>{"feed.example.org"});
    EXPECT_EQ(plan.app_bundle_name, "Viewer.app");
    EXPECT_EQ(plan.expected_team_id, kTeam);
    EXPECT_EQ(plan.architecture, Architecture::arm64);
    EXPECT_EQ(plan.package_type, PackageType::none);
}

TEST(UpdateEngine, InstalledSparklePlanRefusals) {
    const std::vector<std::pair<std::string, std::function<void(AppUpdateInspection&)>>> cases = {
        {"no key", [](auto& i) { i.sparkle_public_ed_key = "  "; }},
        {"feed with a user", [](auto& i) { i.sparkle_feed_url = "https://me@updates.example.com/a.xml"; }},
        {"capital .APP", [](auto& i) { i.installed_path = "/Applications/Viewer.APP"; }},
        {"not notarized", [](auto& i) { i.notarized = false; }},
        {"unsigned", [](auto& i) { i.code_signature_valid = false; }},
    };
    for (const auto& [name, change] : cases) {
        auto inspection = sparkle_app();
        inspection.bundle_id = "com.example.other";
        change(inspection);
        const auto plan = AppUpdateEngine(std::nullopt).resolve(inspection);
        EXPECT_TRUE(plan.manual) << name;
        EXPECT_EQ(plan.reason, "no_verified_catalog_rule") << name;
        EXPECT_EQ(plan.source, inspection.source_hint) << name;
    }
}

TEST(UpdateEngine, EmptyBundleIdMatchesNoEntry) {
    auto inspection = sparkle_app();
    inspection.bundle_id.clear();
    auto entry = catalog_entry("direct");
    entry.bundle_id.clear();
    UpdateCatalogPayload payload;
    payload.entries = {entry};
    EXPECT_EQ(AppUpdateEngine(payload).resolve(inspection).reason, "installed_signed_sparkle");
}

TEST(ClassifySource, RulesInOrder) {
    EXPECT_EQ(classify_source(true, kFeed, true),
              std::pair(InstallSource::mac_app_store, UpdateBackend::mac_app_store));
    EXPECT_EQ(classify_source(false, "  https://a.example/f.xml \n", true),
              std::pair(InstallSource::sparkle, UpdateBackend::sparkle));
    EXPECT_EQ(classify_source(false, "http://a.example/f.xml", true),
              std::pair(InstallSource::homebrew_cask, UpdateBackend::homebrew));
    EXPECT_EQ(classify_source(false, "https://u:p@a.example/f.xml", false),
              std::pair(InstallSource::unknown, UpdateBackend::manual));
}

}  // namespace
}  // namespace bridge::app_updates
