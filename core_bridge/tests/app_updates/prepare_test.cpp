/*
 * Runs prepare_update on a plan and the inspection of an installed app, and checks either the
 * error code or the prepared update. The first two tests need no server: they cover plans refused
 * by backend or identity, and direct releases whose data stands in the plan itself. The last one
 * serves Sparkle feeds from LocalHttpsServer, since there the version, package type and signature
 * come from the feed. Most steps change one field of a plan that was good before, so the code
 * names that change.
 */
#include "app_updates/prepare.h"

#include <gtest/gtest.h>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "local_https_server.h"

namespace bridge::app_updates {
namespace {
using app_updates_test::LocalHttpsServer;

std::string code(const PrepareResult& result) {
    const auto* error = std::get_if<PrepareUpdateError>(&result);
    return error == nullptr ? "ok" : error->code;
}

// An app at version 1.0 with a Sparkle key; an empty feed makes it an app without a feed address.
AppUpdateInspection installed(const std::string& feed) {
    AppUpdateInspection inspection;
    inspection.id = std::string(64, 'a');
    inspection.bundle_id = "com.example.viewer";
    inspection.installed_version = "1.0";
    inspection.sparkle_feed_url = feed;
    inspection.sparkle_public_ed_key = "a2V5";
    return inspection;
}

// Copies the identity from the inspection, so the two agree until a test changes one of them.
// Version, download and feed are left for the test to fill in.
ResolvedUpdatePlan plan_for(const AppUpdateInspection& inspection, UpdateBackend backend) {
    ResolvedUpdatePlan plan;
    plan.app_id = inspection.id;
    plan.bundle_id = inspection.bundle_id;
    plan.allowed_domains = {"feed.localhost"};
    plan.expected_team_id = "AB12CD34EF";
    plan.expected_app_name = "Viewer";
    plan.app_bundle_name = "Viewer.app";
    plan.backend = backend;
    return plan;
}

TEST(PrepareUpdate, PlansThatAreNeverPrepared) {
    const auto inspection = installed("");
    auto plan = plan_for(inspection, UpdateBackend::homebrew);
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_backend_not_implemented");
    plan.backend = UpdateBackend::mac_app_store;
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_manual_backend");
    plan.manual = true;
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_manual_backend");
    // A fresh plan clears the manual flag set above; only the bundle id now disagrees with the
    // inspection.
    plan = plan_for(inspection, UpdateBackend::direct_download);
    plan.bundle_id = "com.example.other";
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_catalog_inconsistent");
}

TEST(PrepareUpdate, DirectReleases) {
    const auto inspection = installed("");
    auto plan = plan_for(inspection, UpdateBackend::direct_download);
    plan.download_url = "https://dl.feed.localhost/Viewer.pkg";
    plan.expected_sha256 = std::string(64, 'b');
    // Equal to the installed 1.0, and equal is not newer; 1.1 below passes.
    plan.latest_version = "1.0";
    plan.package_type = PackageType::pkg;
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_version_not_newer");
    plan.latest_version = "1.1";
    const auto prepared = prepare_update(plan, inspection, "14.0");
    // This must stop the test on failure, because std::get throws when the result holds the error.
    ASSERT_EQ(code(prepared), "ok");
    // The plan's package is a pkg, which needs an administrator, and a plan without a size gives
    // no declared length.
    EXPECT_TRUE(std::get<PreparedUpdate>(prepared).requires_admin);
    EXPECT_FALSE(std::get<PreparedUpdate>(prepared).declared_length);
    // A macOS version of "0" does not reach the minimum of 11.0.
    plan.minimum_macos = "11.0";
    EXPECT_EQ(code(prepare_update(plan, inspection, "0")), "update_prepare_macos_not_supported");
    // Back on macOS 14.0, only the host is wrong. The earlier dl.feed.localhost passed because it
    // lies below the allowed feed.localhost; this one does not.
    plan.download_url = "https://elsewhere.example/Viewer.pkg";
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_catalog_inconsistent");
}

TEST(PrepareUpdate, SparkleFeedsMatchAsUrlsAndTheirItemsAsPlanned) {
    bridge_test::TempHome temp;
    LocalHttpsServer server(temp.root() / "server");
    // Makes the client accept the certificate that the server's own CA signed for this run.
    bridge_test::ScopedVariable ca("KALVOR_TEST_CA_FILE", server.ca_file().c_str());
    // The prefix s is bound to a namespace of its own, so the attributes are found without the
    // usual sparkle prefix. Of the two enclosures 2.0 wins, and the unsigned 1.5 does not spoil
    // the feed.
    server.route("/cast.xml",
                 "<rss xmlns:s=\"urn:s\"><enclosure url=\"" + server.origin() +
                     "/Viewer.zip\" s:version=\"2.0\" s:edSignature=\"c2ln\"/><enclosure url=\"" +
                     server.origin() + "/Viewer.dmg\" s:version=\"1.5\"/></rss>");
    const auto port = std::to_string(server.port());
    // The installed feed differs from the plan's only in the host's letter case.
    const auto inspection = installed("https://FEED.LOCALHOST:" + port + "/cast.xml");
    auto plan = plan_for(inspection, UpdateBackend::sparkle);
    plan.feed_url = server.origin() + "/cast.xml";
    const auto prepared = prepare_update(plan, inspection, "14.0");
    ASSERT_EQ(code(prepared), "ok");
    EXPECT_EQ(std::get<PreparedUpdate>(prepared).latest_version, "2.0");
    EXPECT_EQ(std::get<PreparedUpdate>(prepared).package_type, PackageType::zip);
    EXPECT_EQ(std::get<PreparedUpdate>(prepared).sparkle_public_ed_key, "a2V5");
    EXPECT_EQ(server.hosts().back(), "feed.localhost:" + port);

    // The feed still offers a zip, so a plan that insists on a dmg contradicts it.
    plan.package_type = PackageType::dmg;
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_catalog_inconsistent");
    // Lifts the demand for a type again, so that the next refusal is due to the feed address
    // alone: a query makes it another address than the installed one.
    plan.package_type = PackageType::none;
    plan.feed_url = server.origin() + "/cast.xml?moved";
    EXPECT_EQ(code(prepare_update(plan, inspection, "14.0")), "update_prepare_catalog_inconsistent");
    // The app has a public key but the enclosure carries no signature, which is refused.
    server.route("/unsigned.xml",
                 "<rss><enclosure url=\"" + server.origin() + "/Viewer.zip\" version=\"2.0\"/></rss>");
    auto unsigned_app = installed(server.origin() + "/unsigned.xml");
    plan = plan_for(unsigned_app, UpdateBackend::sparkle);
    plan.feed_url = unsigned_app.sparkle_feed_url;
    EXPECT_EQ(code(prepare_update(plan, unsigned_app, "14.0")), "sparkle_appcast_missing_signature");
    // An empty feed shares its code with one that is too large. Both addresses are set together so
    // that the comparison of feeds passes and the body is reached.
    server.route("/empty.xml", "");
    unsigned_app.sparkle_feed_url = plan.feed_url = server.origin() + "/empty.xml";
    EXPECT_EQ(code(prepare_update(plan, unsigned_app, "14.0")), "sparkle_appcast_too_large");
}

}  // namespace
}  // namespace bridge::app_updates
