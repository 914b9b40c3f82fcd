/*
 * Covers where updates come from: the Homebrew listing, upgrade and refresh commands, and the
 * inspection that decides each bundle's source. The Homebrew tests replace brew with a shell
 * script steered by files in a state folder, run the bridge, and then compare its JSON answer and
 * the script's log of calls. The inspection tests write bundles with particular feeds, receipts or
 * locations and read the hints the bridge gives for them. Fixture files have to be in place before
 * each bridge run, and changing them between runs changes the next answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "application_bundles.h"
#include "applications/application_id.h"
#include "update_fixtures.h"

namespace {
namespace fs = std::filesystem;
using app_updates_test::UpdateSystem;
using nlohmann::json;

json answer_of(const bridge_test::BridgeRun& run) { return json::parse(run.out); }

// Computes the id with the bridge's own function, so tests can name a cask without first listing
// it.
std::string cask_id(const std::string& token) { return bridge::application_id("homebrew", token, "cask"); }

TEST(UpdateSourcesWithoutFixtures, EveryCommandAnswersHonestly) {
    bridge_test::TempHome temp;
    // Calls run_bridge directly rather than through UpdateSystem, so no test system root is set
    // and none of the fixture tools is offered.
    const auto run = [&](const std::vector<std::string>& args) {
        return bridge_test::run_bridge(temp, args);
    };

    EXPECT_EQ(run({"app-update-inspect"}).out,
              "{\"protocol_version\":1,\"status\":\"ok\",\"source\":\"core\",\"items\":[]}\n");
    EXPECT_EQ(run({"application-updates"}).out,
              "{\"protocol_version\":1,\"status\":\"ok\",\"source\":\"core\",\"manager\":\"homebrew\","
              "\"manager_available\":false,\"platform_capability\":\"macos\",\"manager_message\":"
              "\"homebrew_missing\",\"items\":[]}\n");
    // An id of 64 hex digits is well formed but matches no listed update, so it gives
    // application_update_changed. One of 63 digits, or with a g as its 64th character, is refused
    // as invalid.
    const std::vector<std::pair<std::vector<std::string>, std::string>> failures = {
        {{"refresh-application-update-sources"}, "application_manager_missing"},
        {{"execute-application-update", "--id", std::string(64, 'a')}, "application_update_changed"},
        {{"execute-application-update"}, "missing_application_update_id"},
        {{"execute-application-update", "--id", std::string(63, 'a')}, "invalid_application_update_id"},
        {{"execute-application-update", "--id", std::string(63, 'a') + "g"}, "invalid_application_update_id"},
        {{"open-app-store-updates"}, "app_store_open_failed"},
    };
    for (const auto& [args, code] : failures) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_status, 2) << args[0];
        EXPECT_EQ(answer_of(result)["code"], code) << result.out;
    }
}

// A Homebrew that logs how it was called, prints its fixture answer, and
// exits with the status in `exit-status` or kills itself when `kill` exists.
class HomebrewFixture : public ::testing::Test {
  protected:
    UpdateSystem system;
    fs::path state = system.temp.root() / "brew";

    void SetUp() override {
        fs::create_directories(state);
        const auto s = state.string();
        // The call is logged before anything else, so a run that is killed or fails still leaves
        // its line. The kill test precedes the exit, so the process ends by a signal and has no
        // exit status. Without an exit-status file the script exits with 0.
        bridge_test::write_fixture_tool(
            system.root, "/opt/homebrew/bin/brew",
            "echo \"${HOMEBREW_NO_AUTO_UPDATE:-unset} $*\" >> " + s +
                "/log\n"
                "[ \"$1\" = outdated ] && cat " +
                s +
                "/outdated.json\n"
                "[ \"$1\" = upgrade ] && { echo 'upgraded it'; echo '  warning: slow  ' >&2; }\n"
                "[ -f " +
                s +
                "/kill ] && kill -9 $$\n"
                "exit $(cat " +
                s + "/exit-status 2>/dev/null || echo 0)");
    }

    // Writes the answer the script prints for brew outdated; each call replaces the former list.
    void outdated(const std::vector<json>& casks) {
        bridge_test::write_bytes(state / "outdated.json",
                                 json{{"formulae", json::array()}, {"casks", casks}}.dump());
    }

    // Gives an empty string when brew was not run, because the log file does not exist then.
    std::string log() const {
        std::ifstream file(state / "log");
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

// Two installed versions are listed so that a test can see which one is reported: the last, 1.1.
json cask(const std::string& token, bool pinned = false) {
    return {{"name", token},
            {"installed_versions", {"1.0", "1.1"}},
            {"current_version", "2.0"},
            {"pinned", pinned}};
}

TEST_F(HomebrewFixture, LimitCountsAcceptableCasksBeforeTheSort) {
    // The four names with a space, two dots in a row, a leading dash or a backslash are dropped.
    // The first three left are zeta, user/tap/tool@2 and alpha, which are then sorted. Sorting
    // before the limit would have given alpha, beta and gamma instead.
    outdated({cask("zeta"), cask("has space"), cask("a..b"), cask("-option"), cask("back\\slash"),
              cask("user/tap/tool@2"), cask("alpha"), cask("beta"), cask("gamma")});
    const auto answer = answer_of(system.bridge({"application-updates", "--limit", "3"}));
    EXPECT_EQ(answer["manager"], "homebrew_optional");
    EXPECT_EQ(answer["manager_available"], true);
    std::vector<std::string> names;
    for (const auto& item : answer["items"]) names.push_back(item["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "user/tap/tool@2", "zeta"}));
    EXPECT_EQ(answer["items"][0].dump(), json({{"id", cask_id("alpha")},
                                               {"name", "alpha"},
                                               {"installed_version", "1.1"},
                                               {"available_version", "2.0"},
                                               {"manager", "homebrew_optional"},
                                               {"package_id", "alpha"},
                                               {"package_kind", "cask"},
                                               {"source", "Homebrew cask"},
                                               {"can_update", true}})
                                             .dump());
    // One listing is enough for the answer, and it ran with HOMEBREW_NO_AUTO_UPDATE set to 1.
    EXPECT_EQ(log(), "1 outdated --json=v2\n");
}

TEST_F(HomebrewFixture, CasksNullOrMissingIsAnEmptyList) {
    bridge_test::write_bytes(state / "outdated.json", "{\"formulae\":[],\"casks\":null}");
    EXPECT_EQ(answer_of(system.bridge({"application-updates"}))["items"], json::array());
    bridge_test::write_bytes(state / "outdated.json", "not json");
    EXPECT_EQ(answer_of(system.bridge({"application-updates"}))["code"],
              "application_update_response_invalid");
    // The answer on disk is still not JSON, so the changed code shows that the exit status is
    // judged before the output is parsed.
    bridge_test::write_bytes(state / "exit-status", "1");
    EXPECT_EQ(answer_of(system.bridge({"application-updates"}))["code"], "application_update_scan_failed");
}

TEST_F(HomebrewFixture, PinnedCaskIsListedButNeverUpgraded) {
    outdated({cask("pinned-app", true)});
    EXPECT_EQ(answer_of(system.bridge({"application-updates"}))["items"][0]["can_update"], false);
    // The id is the right one for the listed cask; it is the pin that makes the bridge refuse,
    // before any upgrade is run.
    const auto run = system.bridge({"execute-application-update", "--id", cask_id("pinned-app")});
    EXPECT_EQ(answer_of(run)["code"], "application_update_changed");
    EXPECT_EQ(answer_of(run)["message"], "Unable to update the selected application");
    EXPECT_EQ(log().find("upgrade"), std::string::npos);
}

TEST_F(HomebrewFixture, UpgradeRunsWithoutAutoUpdateAndKeepsTrimmedOutput) {
    outdated({cask("viewer")});
    const auto run = system.bridge({"execute-application-update", "--id", cask_id("viewer")});
    // Output and error text are joined and the outer spaces go: "upgraded it" and "  warning: slow
    // " become two lines without the padding.
    EXPECT_EQ(run.out,
              "{\"protocol_version\":1,\"status\":\"completed\",\"source\":\"core\",\"manager\":"
              "\"homebrew_optional\",\"package_id\":\"viewer\",\"exit_code\":0,\"output\":\"upgraded "
              "it\\nwarning: slow\",\"restart_recommended\":false}\n");
    // The upgrade is preceded by a fresh listing, through which the id is resolved to the token
    // viewer.
    EXPECT_EQ(log(), "1 outdated --json=v2\n1 upgrade --cask viewer\n");
}

TEST_F(HomebrewFixture, UpgradeFailuresCarryTheExitCode) {
    outdated({cask("viewer")});
    bridge_test::write_bytes(state / "kill", "");
    // The kill file also ends the listing by a signal, so the bridge stops there and reports the
    // scan, not the upgrade.
    EXPECT_EQ(answer_of(system.bridge({"execute-application-update", "--id", cask_id("viewer")}))["code"],
              "application_update_scan_failed");
    fs::remove(state / "kill");
    // The listing must succeed and the upgrade fail: the fixture kills only upgrades from here.
    bridge_test::write_fixture_tool(
        system.root, "/opt/homebrew/bin/brew",
        "[ \"$1\" = outdated ] && { cat " + state.string() + "/outdated.json; exit 0; }\nkill -9 $$");
    // A process ended by a signal has no exit code of its own, so -1 stands in its place.
    EXPECT_EQ(answer_of(system.bridge({"execute-application-update", "--id", cask_id("viewer")}))["code"],
              "application_update_failed:-1");
    bridge_test::write_fixture_tool(
        system.root, "/opt/homebrew/bin/brew",
        "[ \"$1\" = outdated ] && { cat " + state.string() + "/outdated.json; exit 0; }\nexit 7");
    EXPECT_EQ(answer_of(system.bridge({"execute-application-update", "--id", cask_id("viewer")}))["code"],
              "application_update_failed:7");
}

TEST_F(HomebrewFixture, RefreshRunsUpdateWithTheInheritedEnvironment) {
    const auto run = system.bridge({"refresh-application-update-sources"});
    EXPECT_EQ(
        run.out,
        "{\"protocol_version\":1,\"status\":\"completed\",\"source\":\"core\",\"manager\":\"homebrew\"}\n");
    // Unlike the listing and the upgrade, the refresh does not set HOMEBREW_NO_AUTO_UPDATE, which
    // the script logs as unset. The word would differ if the tests' own environment passed the
    // variable on.
    EXPECT_EQ(log(), "unset update\n");
    bridge_test::write_bytes(state / "exit-status", "3");
    EXPECT_EQ(answer_of(system.bridge({"refresh-application-update-sources"}))["code"],
              "application_update_sources_refresh_failed");
}

class Inspection : public ::testing::Test {
  protected:
    UpdateSystem system;

    // Returns the items of one inspection; a wrong exit status is recorded but the answer is still
    // parsed.
    json inspect() {
        const auto run = system.bridge({"app-update-inspect"});
        EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
        return answer_of(run)["items"];
    }
};

TEST_F(Inspection, UnacceptableFeedsAreEmptyAndManual) {
    // Plain is refused for using http and Secret for carrying a user name and password in its
    // address. Both then look like bundles without a feed. Trimmed shows that surrounding spaces
    // and the line break are removed before the address is judged.
    system.write_app(system.system_applications(), "Plain", "1.0",
                     {{"SUFeedURL", "http://feed.example/a.xml"}});
    system.write_app(system.system_applications(), "Secret", "1.0",
                     {{"SUFeedURL", "https://user:pw@feed.example/a.xml"}});
    system.write_app(system.system_applications(), "Trimmed", "1.0",
                     {{"SUFeedURL", "  https://feed.example/a.xml \n"}, {"SUPublicEDKey", " key "}});
    const auto items = inspect();
    ASSERT_EQ(items.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(items[i]["sparkle_feed_url"], "") << items[i];
        EXPECT_EQ(items[i]["source_hint"], "unknown");
        EXPECT_EQ(items[i]["backend_hint"], "manual");
    }
    EXPECT_EQ(items[2]["sparkle_feed_url"], "https://feed.example/a.xml");
    EXPECT_EQ(items[2]["source_hint"], "sparkle");
    // No signature tools were written for this test, so the architecture stays unknown and the
    // signature counts as not valid.
    EXPECT_EQ(items[2]["architecture"], "unknown");
    EXPECT_EQ(items[2]["code_signature_valid"], false);
}

// A bundle whose Info.plist nests deeper than any real one is inspected as
// one whose list cannot be read, beside the others.
TEST_F(Inspection, ADeeplyNestedPropertyListReadsAsNoValues) {
    bridge_test::write_bytes(system.home_applications() / "Deep.app/Contents/Info.plist",
                             bridge_test::nested_arrays_plist(200000, bridge_test::PlistFormat::xml));
    system.write_app(system.home_applications(), "Plain", "1.0");
    const auto items = inspect();
    ASSERT_EQ(items.size(), 2u);
    // With no values read from the list, the name can only come from the bundle's folder,
    // Deep.app, while the id and version stay empty.
    EXPECT_EQ(items[0]["name"], "Deep");
    EXPECT_EQ(items[0]["bundle_id"], "");
    EXPECT_EQ(items[0]["installed_version"], "");
    EXPECT_EQ(items[1]["installed_version"], "1.0");
}

TEST_F(Inspection, ReceiptAndFeedGiveTheAppStoreWithTheFeedPrinted) {
    const auto bundle = system.write_app(system.system_applications(), "Store", "1.0",
                                         {{"SUFeedURL", "https://feed.example/a.xml"}});
    bridge_test::write_bytes(bundle / "Contents/_MASReceipt/receipt", "receipt");
    // The receipt outranks the feed when the source is chosen, but the feed address is still
    // reported.
    const auto item = inspect()[0];
    EXPECT_EQ(item["app_store_receipt"], true);
    EXPECT_EQ(item["source_hint"], "mac_app_store");
    EXPECT_EQ(item["backend_hint"], "mac_app_store");
    EXPECT_EQ(item["sparkle_feed_url"], "https://feed.example/a.xml");
}

TEST_F(Inspection, OnlyABundleInsideACaskroomCounts) {
    const auto caskroom = system.write_app(system.root / "opt/homebrew/Caskroom/cask/1.0", "Brewed", "1.0");
    // Caskroom-old begins with the same letters as Caskroom, so a plain comparison of path
    // beginnings would wrongly count Stale as a cask.
    const auto old = system.write_app(system.root / "opt/homebrew/Caskroom-old/cask/1.0", "Stale", "1.0");
    // Both bundles were written elsewhere, so the Applications folder does not exist yet and the
    // links below need it.
    fs::create_directories(system.system_applications());
    fs::create_directory_symlink(caskroom, system.system_applications() / "Brewed.app");
    fs::create_directory_symlink(old, system.system_applications() / "Stale.app");
    const auto items = inspect();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["name"], "Brewed");
    EXPECT_EQ(items[0]["homebrew_cask_receipt"], true);
    EXPECT_EQ(items[0]["source_hint"], "homebrew_cask");
    EXPECT_EQ(items[0]["backend_hint"], "homebrew");
    EXPECT_EQ(items[1]["homebrew_cask_receipt"], false);
}

TEST_F(Inspection, OrderHoldsWhenTheFirstBundleIsSlowest) {
    // Verifying Aardvark takes a second, so if bundles are examined side by side the others finish
    // first; the answer must still list it first.
    system.write_signature_tools("Aardvark");
    for (const auto* name : {"Aardvark", "Badger", "Camel", "Dingo"})
        system.write_app(system.home_applications(), name, "1.0");
    const auto items = inspect();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]["name"], "Aardvark");
    EXPECT_EQ(items[3]["name"], "Dingo");
    for (const auto& item : items) {
        EXPECT_EQ(item["team_id"], app_updates_test::kTeam);
        EXPECT_EQ(item["code_signature_valid"], true);
        EXPECT_EQ(item["notarized"], true);
        EXPECT_EQ(item["architecture"], "universal");
    }
}

}  // namespace
