#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app_updates/download.h"
#include "applications/installed_applications.h"
#include "browser_system.h"
#include "commands/verified_app_update.h"
#include "install_fixtures.h"
#include "local_https_server.h"
#include "ravirov_core/sha256.h"
#include "update_fixtures.h"

namespace bridge {
namespace {
namespace fs = std::filesystem;
namespace updates = app_updates;
using install_test::bundle_version;
using install_test::file_bytes;
using install_test::team_proof;
using install_test::tree_snapshot;
using install_test::write_team_bundle;
using nlohmann::json;

// A missing folder counts as 0, so an assertion of no entries holds whether the folder was never
// made or was emptied. Only direct children count.
std::size_t entries_in(const fs::path& folder) {
    return fs::exists(folder) ? static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}))
                              : 0;
}

// Foo 1.0 in the home Applications, signed and with a Sparkle feed on the
// local HTTPS server offering Foo 2.0 as a ZIP archive. The download is the
// engine's own over loopback; the bundle proof tells teams apart by a file.
class VerifiedUpdate : public ::testing::Test {
  protected:
    // The archive has to exist before the routes are set, because the feed states its byte count
    // and the server hands out the same bytes. The snapshot comes last, once Foo 1.0 is in place.
    void SetUp() override {
        updates_system.write_signature_tools();
        bridge_test::write_fixture_tool(updates_system.root, "/usr/bin/sw_vers", "echo 14.1");
        fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "ditto", updates_system.root / "usr/bin/ditto");
        fs::create_directories(updates_system.system_applications());
        const auto release = write_team_bundle(temp().root() / "release", "Foo", "2.0", "TEAM1");
        install_test::write_bundle_zip(release, temp().root() / "Foo-2.0.zip");
        const auto archive = file_bytes(temp().root() / "Foo-2.0.zip");
        server.route("/Foo-2.0.zip", archive);
        // The package is named under the host dl.feed.localhost while the feed is read from
        // server.origin(), which lets a test count package requests separately. The length comes
        // from the real archive, so it follows changes to the release.
        server.route("/Foo.xml",
                     "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                     "<channel><item><enclosure url=\"" +
                         server.origin("dl.feed.localhost") +
                         "/Foo-2.0.zip\" sparkle:version=\"2.0\" "
                         "length=\"" +
                         std::to_string(archive.size()) +
                         "\" sparkle:edSignature=\"c2lnbmF0dXJl\"/></item></channel></rss>");
        installed = install_app(updates_system.home_applications());
        original = tree_snapshot(installed);
    }

    const bridge_test::TempHome& temp() const { return updates_system.temp; }

    fs::path install_app(const fs::path& folder, const std::string& team = "TEAM1") {
        return write_team_bundle(folder, "Foo", "1.0", team,
                                 {{"SUFeedURL", server.origin() + "/Foo.xml"}, {"SUPublicEDKey", "a2V5"}});
    }

    // Matches on the full install path, because Foo can sit in both Applications folders. No match
    // gives an empty string without a failure here, so a bundle the scan misses shows up later as
    // an unexpected answer.
    std::string id_of(const fs::path& bundle) {
        ToolRuns tools;
        for (const auto& record : installed_applications(500, tools)) {
            if (record.install_location == bundle.string()) return record.id;
        }
        return "";
    }

    VerifiedUpdateSteps steps() {
        VerifiedUpdateSteps given;
        // Downloads for real but leaves out the signature check, so tests can go on to
        // installation although the feed's signature cannot be proven. A download error is
        // returned as its code string, which ends up as the code in the command's answer.
        given.download_and_verify = [](updates::PreparedUpdate prepared)
            -> std::variant<updates::VerifiedUpdatePackage, std::string> {
            auto download = updates::download_package(prepared.download_url, prepared.allowed_domains,
                                                      prepared.expected_sha256, 1 << 20);
            if (auto* error = std::get_if<updates::DownloadError>(&download))
                return std::string(updates::download_error_code(*error));
            // The release's own evidence, as the package proof would have read it.
            updates::AppEvidence evidence;
            evidence.version = "2.0";
            return updates::VerifiedUpdatePackage{
                std::move(prepared), std::get<updates::DownloadedPackage>(std::move(download)), evidence};
        };
        // Hashes the archive SetUp wrote, not the downloaded copy; the two agree only while the
        // route serves those bytes.
        given.candidate_proof = [this](const updates::PreparedUpdate&) {
            return team_proof("TEAM1", ravirov::sha256_hex(file_bytes(temp().root() / "Foo-2.0.zip")));
        };
        // Records the pause asked for but sleeps only 200 ms: a request for 2000 ms is logged as
        // 2000 and takes a tenth of that. Some real sleep is needed to give a process that was
        // asked to end time to exit.
        given.wait = [this](std::chrono::milliseconds pause) {
            waits.push_back(pause);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        };
        return given;
    }

    json run(std::vector<std::string> args) {
        args.insert(args.begin(), "execute-verified-app-update");
        const ProgressSink progress = [](const Answer&) {};
        const auto answer = execute_verified_app_update(Request{args[0], args, 500, progress}, steps());
        return json::parse(answer.line());
    }

    void expect_refusal(const json& answer, const std::string& code, const std::string& message) {
        EXPECT_EQ(answer["status"], "error") << answer;
        EXPECT_EQ(answer["code"], code) << answer;
        EXPECT_EQ(answer["message"], message) << answer;
    }

    fs::path downloads() const { return temp().tmp() / "kalvor-update-engine/downloads"; }

    // Must stay first: the members below are initialized from its temporary folders, and ca in
    // turn needs the server. As members, the environment variables are set before SetUp runs.
    app_updates_test::UpdateSystem updates_system;
    bridge_test::BrowserSystem processes{updates_system.temp.root()};
    app_updates_test::LocalHttpsServer server{updates_system.temp.root() / "server"};
    bridge_test::ScopedVariable home{"HOME", updates_system.temp.home().c_str()};
    bridge_test::ScopedVariable tmpdir{"TMPDIR", updates_system.temp.tmp().c_str()};
    bridge_test::ScopedVariable ca{"KALVOR_TEST_CA_FILE", server.ca_file().c_str()};
    fs::path installed;
    std::map<std::string, std::string> original;
    std::vector<std::chrono::milliseconds> waits;
};

TEST_F(VerifiedUpdate, InstallsTheVerifiedReleaseAndLeavesOnlyEmptyTransactionFolders) {
    const auto id = id_of(installed);
    const auto answer = run({"--id", id});
    // Compares the whole object, so an added field fails as well as a changed one.
    // installed_version is the version from before the update, 1.0, although the bundle on disk is
    // already at 2.0.
    EXPECT_EQ(answer,
              (json{{"protocol_version", 1},
                    {"status", "completed"},
                    {"source", "core"},
                    {"application_id", id},
                    {"installed_version", "1.0"},
                    {"latest_version", "2.0"},
                    {"package_sha256", ravirov::sha256_hex(file_bytes(temp().root() / "Foo-2.0.zip"))},
                    {"rollback_available", false}}));
    EXPECT_EQ(bundle_version(installed), "2.0");
    EXPECT_EQ(entries_in(downloads()), 0u);
    const auto applications = updates_system.home_applications();
    // One run leaves one transaction folder in staging, and the loop below requires it and those
    // in backups to be empty. Iterating over a missing folder throws, so both parents must exist.
    EXPECT_EQ(entries_in(applications / ".kalvor-update-staging"), 1u);
    for (const auto& folder :
         {applications / ".kalvor-update-staging", applications / ".kalvor-update-backups"}) {
        for (const auto& transaction : fs::directory_iterator(folder)) EXPECT_TRUE(fs::is_empty(transaction));
    }
    const auto journals =
        temp().home() / "Library/Application Support/Kalvor Ravirov/app-update-transactions";
    ASSERT_EQ(entries_in(journals), 1u);
    const auto text = file_bytes(fs::directory_iterator(journals)->path());
    // The journal has to be compact JSON. The search covers string values too, so a journal that
    // stored text containing a space would also fail here.
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos) << text;
    EXPECT_EQ(json::parse(text)["state"]["stage"], "completed");
    EXPECT_TRUE(waits.empty());
}

TEST_F(VerifiedUpdate, RefusesBeforeAnyDownloadWhatItMayNotUpdate) {
    // This copy has the same feed and team as the one in the home folder, which leaves its
    // location as the reason for the refusal.
    const auto system_bundle = install_app(updates_system.system_applications());
    const auto manual = write_team_bundle(updates_system.home_applications(), "Plain", "1.0", "TEAM1");
    expect_refusal(run({}), "missing_application_update_id", "An application update identifier is required");
    expect_refusal(run({"--id", std::string(64, 'a')}), "application_changed",
                   "The application changed; scan again");
    expect_refusal(run({"--id", "not-an-id"}), "application_changed", "The application changed; scan again");
    expect_refusal(run({"--id", id_of(system_bundle)}), "update_requires_administrator",
                   "This application is in /Applications and needs the verified privileged installer");
    expect_refusal(run({"--id", id_of(manual)}), "update_prepare_manual_backend",
                   "No verified update is available");
    // Checked last so that it covers all the runs above, and it counts feed requests as well as
    // package requests.
    EXPECT_TRUE(server.hosts().empty()) << "no request reaches the server";
    EXPECT_EQ(tree_snapshot(installed), original);
}

// The product's own steps download the release and refuse it: the feed's
// key cannot prove the Sparkle signature. Without a download step the
// command stops before any request.
TEST_F(VerifiedUpdate, TheProductStepsRefuseAnUnprovenReleaseAndAMissingStepStopsBeforeTheDownload) {
    const auto id = id_of(installed);
    const Arguments args = {"execute-verified-app-update", "--id", id};
    const ProgressSink progress = [](const Answer&) {};
    const auto run_with = [&](const VerifiedUpdateSteps& given) {
        return json::parse(execute_verified_app_update(Request{args[0], args, 500, progress}, given).line());
    };
    auto without_download = steps();
    without_download.download_and_verify = nullptr;
    expect_refusal(run_with(without_download), "not_implemented",
                   "The command execute-verified-app-update is not available in this build");
    // Counts package requests only, by the host and port in the server's log. The log is not reset
    // between runs, so the expected count goes from 0 after the first run to 1 after the second.
    const auto downloaded = [&] {
        const auto hosts = server.hosts();
        return std::count(hosts.begin(), hosts.end(), "dl.feed.localhost:" + std::to_string(server.port()));
    };
    EXPECT_EQ(downloaded(), 0) << "the package is not requested";
    expect_refusal(run_with(default_verified_update_steps()), "sparkle_signature_public_key_invalid",
                   "Downloaded package verification failed");
    EXPECT_EQ(downloaded(), 1);
    EXPECT_EQ(entries_in(downloads()), 0u);
    EXPECT_EQ(tree_snapshot(installed), original);
}

TEST_F(VerifiedUpdate, ARunningApplicationIsClosedOnlyWithConsent) {
    // The sleeper's program takes the place of Foo's executable, so the old file goes first. The
    // bundle then no longer matches the snapshot in original, which is why a new one is taken
    // below.
    fs::remove(installed / "Contents/MacOS/Foo");
    bridge_test::BrowserSleeper running(installed / "Contents/MacOS/Foo", false,
                                        bridge_test::BrowserSleeper::Placement::copied);
    processes.show(running.pid());
    const auto bundle = tree_snapshot(installed);
    const auto id = id_of(installed);
    expect_refusal(run({"--id", id}), "update_app_close_required",
                   "Close the running application and confirm before installation");
    // Two requests mean that consent is asked for only after the download, so the refusal also has
    // to remove the package.
    EXPECT_EQ(server.hosts().size(), 2u) << "the feed and the package were fetched";
    EXPECT_EQ(entries_in(downloads()), 0u);
    EXPECT_EQ(tree_snapshot(installed), bundle);
    EXPECT_FALSE(running.ended());

    const auto answer = run({"--id", id, "--confirm-close"});
    EXPECT_EQ(answer["status"], "completed") << answer;
    EXPECT_TRUE(running.ended());
    // One entry after two runs: the refused run did not wait, and the confirmed one paused once
    // for 2000 ms.
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2000)});
    EXPECT_EQ(bundle_version(installed), "2.0");
}

TEST_F(VerifiedUpdate, AnApplicationThatIgnoresTheRequestToEndIsNotReplaced) {
    fs::remove(installed / "Contents/MacOS/Foo");
    bridge_test::BrowserSleeper stubborn(installed / "Contents/MacOS/Foo", true,
                                         bridge_test::BrowserSleeper::Placement::copied);
    processes.show(stubborn.pid());
    const auto bundle = tree_snapshot(installed);
    expect_refusal(run({"--id", id_of(installed), "--confirm-close"}), "update_app_still_running",
                   "The application did not close. It was not replaced.");
    // The application gets a single pause before the command gives up; there is no second round.
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_FALSE(stubborn.ended());
    EXPECT_EQ(entries_in(downloads()), 0u);
    EXPECT_EQ(tree_snapshot(installed), bundle);
}

TEST_F(VerifiedUpdate, ADownloadOrInstallationFailureIsReportedWithItsStepsMessage) {
    // Replaces the route from SetUp, so the feed still offers 2.0 but the package answers 404. The
    // message is the same as for a refused signature; only the code tells the two apart.
    server.route("/Foo-2.0.zip", "not the archive", 404);
    expect_refusal(run({"--id", id_of(installed)}), "update_download_http_status",
                   "Downloaded package verification failed");
    EXPECT_EQ(tree_snapshot(installed), original);
}

}  // namespace
}  // namespace bridge
