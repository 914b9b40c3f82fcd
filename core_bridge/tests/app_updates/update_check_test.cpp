/*
 * Runs the bridge's app-update-check command against Sparkle feeds from a local HTTPS server and
 * checks the JSON item reported for each application. A test first writes bundles, and routes
 * their feeds on the server, then calls check(), which runs the bridge with the server's
 * certificate file in its environment and returns the items array. That order matters, because the
 * bridge looks at bundles and feeds during that one run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "application_bundles.h"
#include "local_https_server.h"
#include "update_fixtures.h"

namespace {
using app_updates_test::LocalHttpsServer;
using app_updates_test::UpdateSystem;
using nlohmann::json;

// The length of 1234 is what comes back as download_size_bytes. The extra text is pasted unescaped
// into the tag, so it must be well-formed attributes.
std::string enclosure(const std::string& url, const std::string& version, const std::string& extra = "") {
    return "<item><enclosure url=\"" + url + "\" sparkle:version=\"" + version +
           "\" length=\"1234\" sparkle:edSignature=\"c2lnbmF0dXJl\" " + extra + "/></item>";
}

std::string feed(const std::string& items) {
    return "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>" + items +
           "</channel></rss>";
}

class UpdateCheck : public ::testing::Test {
  protected:
    UpdateSystem system;
    // Must stay below system: members are initialized in declaration order, and the server's
    // folder lies under system's temporary root.
    LocalHttpsServer server{system.temp.root() / "server"};

    void SetUp() override { system.write_signature_tools(); }

    // A signed, notarized Sparkle application whose feed is served at /NAME.xml.
    void sparkle_app(const std::string& name, const std::string& feed_body) {
        server.route("/" + name + ".xml", feed_body);
        system.write_app(system.home_applications(), name, "1.0",
                         {{"SUFeedURL", server.origin() + "/" + name + ".xml"}, {"SUPublicEDKey", "a2V5"}});
    }

    // A wrong exit status is recorded with the bridge's output but does not stop the test; output
    // that is not JSON makes parse throw, which fails it.
    json check() {
        const auto run =
            system.bridge({"app-update-check"}, {{"KALVOR_TEST_CA_FILE", server.ca_file().string()}});
        EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
        return json::parse(run.out)["items"];
    }
};

TEST_F(UpdateCheck, SignedFeedsShowWhatIsAvailable) {
    // With macOS reported as 14.1, Beta's minimum of 15.0 rules its 2.0 out, so Beta counts as
    // current with an empty error.
    bridge_test::write_fixture_tool(system.root, "/usr/bin/sw_vers", "echo 14.1");
    const auto package = server.origin("dl.feed.localhost") + "/Alpha-2.0.zip";
    sparkle_app("Alpha", feed(enclosure(package, "2.0")));
    sparkle_app("Beta", feed(enclosure(package, "2.0", "sparkle:minimumSystemVersion=\"15.0\"")));
    sparkle_app("Gamma", feed(enclosure(server.origin("evil.localhost") + "/Gamma.zip", "2.0")));
    system.write_app(system.home_applications(), "Manual", "1.0");
    const auto items = check();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]["status"], "update_available");
    EXPECT_EQ(items[0]["latest_version"], "2.0");
    EXPECT_EQ(items[0]["download_size_bytes"], 1234);
    EXPECT_EQ(items[0]["package_type"], "zip");
    EXPECT_EQ(items[0]["backend"], "sparkle");
    EXPECT_EQ(items[0]["requires_app_close"], true);
    EXPECT_EQ(items[0]["requires_admin"], false);
    EXPECT_EQ(items[1]["status"], "current");
    EXPECT_EQ(items[1]["update_error"], "");
    EXPECT_EQ(items[2]["status"], "check_failed");
    EXPECT_EQ(items[2]["update_error"], "sparkle_appcast_untrusted_download_url");
    EXPECT_EQ(items[3]["status"], "unsupported");
    EXPECT_EQ(items[3]["backend"], "manual");
    EXPECT_EQ(server.hosts().size(), 3u) << "one feed request per Sparkle application, no package request";
}

TEST_F(UpdateCheck, UnknownMacosIsAFailedCheckNotCurrent) {
    // No sw_vers is written here, so even the low minimum of 11 cannot be compared and the check
    // has to fail.
    sparkle_app("Alpha", feed(enclosure(server.origin() + "/Alpha.zip", "2.0",
                                        "sparkle:minimumSystemVersion=\"11\"")));
    const auto items = check();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["status"], "check_failed");
    EXPECT_EQ(items[0]["update_error"], "update_macos_version_unavailable");
}

TEST_F(UpdateCheck, SystemApplicationsNeedAnAdministratorAndAppStoreAppsAreHandedOff) {
    const auto bundle = system.write_app(system.system_applications(), "Store", "1.0");
    // The receipt makes this an App Store application; requires_admin comes with its place in the
    // system Applications.
    bridge_test::write_bytes(bundle / "Contents/_MASReceipt/receipt", "receipt");
    const auto items = check();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["status"], "app_store");
    EXPECT_EQ(items[0]["backend"], "mac_app_store");
    EXPECT_EQ(items[0]["package_type"], "app_store");
    EXPECT_EQ(items[0]["requires_admin"], true);
}

}  // namespace
