/*
 * Checks the way from an installed application to its cleaned cache: a profile is chosen by name
 * and publisher, turned into a cleanup rule, planned, and carried out by moving files to the
 * trash. The first two tests call the profile functions directly, the others run the bridge.
 * Execution needs the digest of a plan taken earlier, and the bridge refuses when the files no
 * longer match it, when the selection does not fit or when the application is running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "application_commands.h"
#include "applications/cache_profiles.h"
#include "ravirov_core/cleanup_plan.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BrowserSleeper;
using bridge_test::write_bytes;
using nlohmann::json;
using nlohmann::ordered_json;

// The publisher can outweigh the name: Slack published by JetBrains gets the JetBrains profile.
// Names are matched without regard to case or outer blanks, but a mere prefix is not enough, so
// python3 matches and pythonista does not. The two byte escapes are the small and the capital
// Cyrillic letter that looks like a Latin c.
TEST(ApplicationCacheProfiles, ChosenByNameAndPublisher) {
    struct Case {
        std::string name;
        std::string publisher;
        std::string profile;  // empty: none
    };
    const std::vector<Case> cases{
        {"Docker Desktop", "Docker", "docker-cache"},
        {"telegram-desktop", "", "telegram-cache"},
        {"Node.js Runtime", "", "npm-cache"},
        {"python3", "", "pip-cache"},
        {"Python 3.12", "", "pip-cache"},
        {"pythonista", "", "none"},
        {"VSCodium", "", "none"},
        {"Visual Studio Code - Insiders", "Microsoft", "none"},
        {"Visual Studio Code", "Microsoft", "vscode-cache"},
        {"Slack", "JetBrains", "jetbrains-cache"},
        {" Slack\t", "", "slack-cache"},
        {"1c:Предприятие", "", "onec-cache"},
        {"1\xD1\x81:Предприятие", "", "onec-cache"},
        {"1\xD0\xA1:Предприятие", "", "none"},  // a capital Cyrillic Es is not lowered
        {"zoom.us", "", "none"},
        {"Zoom Workplace", "Zoom", "zoom-logs"},
    };
    for (const auto& [name, publisher, expected] : cases) {
        // The result is a pointer and null when no profile fits; the comparison below writes that
        // as the word none.
        const auto* profile = bridge::cache_profile_for(name, publisher);
        EXPECT_EQ(profile == nullptr ? "none" : std::string(profile->id), expected) << name;
    }
}

TEST(ApplicationCacheProfiles, RuleOfAProfile) {
    // Stands in the place of an application id. It becomes the last part of the rule id, so two
    // applications with the same profile get different rules.
    const std::string id(64, 'c');
    const auto slack = bridge::cache_profile_rule(*bridge::cache_profile_for("slack", ""), id, "/home/u");
    EXPECT_EQ(slack.id, "application:slack-cache:" + id);
    EXPECT_EQ(slack.label, "Кэш Slack");
    // Roots are built from the given home path alone; the folder does not have to exist.
    EXPECT_EQ(slack.roots, std::vector<fs::path>{"/home/u/Library/Application Support/Slack"});
    EXPECT_EQ(slack.patterns, (std::vector<std::string>{"**/Cache/**", "**/Code Cache/**", "**/logs/**"}));
    // The plan shows this number as a word: 1 appears as medium in the plan test below.
    EXPECT_EQ(slack.risk, 1);
    // Only a profile taking everything below its roots is scanned one child per item.
    EXPECT_FALSE(slack.aggregate);
    EXPECT_TRUE(bridge::cache_profile_rule(*bridge::cache_profile_for("npm", ""), id, "/home/u").aggregate);
    const auto zoom = bridge::cache_profile_rule(*bridge::cache_profile_for("zoom", ""), id, "/home/u");
    EXPECT_EQ(zoom.roots, std::vector<fs::path>{"/home/u/Library/Logs/zoom.us"});
    EXPECT_EQ(zoom.risk, 0);
}

// Slack.app in the temporary home's Applications with its data folder; the
// test system root lists only the test's own processes.
class ApplicationCleanup : public bridge_test::ApplicationCommandTest {
  protected:
    // The base class is built before this initializer runs, so the temporary home already exists
    // here.
    fs::path slack = temp.home() / "Library/Application Support/Slack";
    fs::path bundle;

    void SetUp() override {
        bundle = fs::canonical(bridge_test::write_bundle(
            temp.home() / "Applications", "Slack.app",
            {{"CFBundleIdentifier", "com.tinyspeck.slackmacgap"}, {"CFBundleName", "Slack"}}));
        // The sizes 3, 5 and 7 differ so that the total tells which files were taken: cache and
        // log make 8, and the local storage would raise it to 15.
        write_bytes(slack / "Cache/a", "123");
        write_bytes(slack / "logs/b.log", "12345");
        write_bytes(slack / "Local Storage/leveldb/c", "1234567");
    }

    std::string application_id() { return first_application_id(); }

    ordered_json plan() { return answer({"application-cleanup-plan", "--id", application_id()}); }

    // Only builds the arguments, so a test can spoil one before running them. The digest sits at
    // index 4. Without ids the whole plan is carried out.
    std::vector<std::string> execution(const ordered_json& confirmed,
                                       const std::vector<std::string>& ids = {}) {
        std::vector<std::string> args{"execute-application-cleanup", "--id", application_id(), "--digest",
                                      confirmed["digest_sha256"]};
        for (const auto& id : ids) args.insert(args.end(), {"--item-id", id});
        return args;
    }
};

TEST_F(ApplicationCleanup, PlanTakesTheCachesAndLogsOnlyAndExecutionMovesThem) {
    const auto confirmed = plan();
    std::vector<std::string> keys;
    // The ordered JSON type keeps the keys as printed, so this checks their order as well as their
    // presence.
    for (const auto& [key, value] : confirmed.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"protocol_version", "status", "source", "application", "profile_id",
                                        "profile_title", "risk", "requires_application_close", "may_sign_out",
                                        "digest_sha256", "total_bytes", "items", "busy_objects"}));
    EXPECT_EQ(confirmed["profile_id"], "slack-cache");
    EXPECT_EQ(confirmed["profile_title"], "Кэш Slack");
    EXPECT_EQ(confirmed["risk"], "medium");
    EXPECT_EQ(confirmed["may_sign_out"], true);
    EXPECT_EQ(confirmed["requires_application_close"], true);
    EXPECT_EQ(confirmed["total_bytes"], 8);
    EXPECT_EQ(confirmed["busy_objects"], json::array());
    const auto canonical = fs::canonical(slack);
    const auto rule_id = "application:slack-cache:" + application_id();
    // Stops the test here if the count is wrong, because the next lines index into the items.
    ASSERT_EQ(confirmed["items"].size(), 2u) << confirmed["items"];
    EXPECT_EQ(confirmed["items"][0]["path"], (canonical / "Cache/a").string());
    // The item id is derived from the rule, the canonical path and the size of 3 bytes, so the
    // expected value can be computed without the bridge.
    EXPECT_EQ(confirmed["items"][0]["id"],
              ravirov::cleanup_item_id(rule_id, canonical / "Cache/a", 3, false));
    EXPECT_EQ(confirmed["items"][1]["path"], (canonical / "logs/b.log").string());

    const auto done = answer(execution(confirmed));
    EXPECT_EQ(done["status"], "completed") << done;
    EXPECT_EQ(done["profile_id"], "slack-cache");
    EXPECT_EQ(done["moved"], 2);
    EXPECT_EQ(done["moved_bytes"], 8);
    EXPECT_FALSE(fs::exists(slack / "Cache/a"));
    EXPECT_FALSE(fs::exists(slack / "logs/b.log"));
    EXPECT_TRUE(fs::exists(slack / "Local Storage/leveldb/c"));
    // The log is moved to the trash folder of the home and not deleted.
    EXPECT_TRUE(fs::exists(temp.home() / ".local/share/Trash/files/b.log"));
    // The same digest does not work twice: the files are gone, so a fresh plan no longer matches
    // the confirmed one.
    EXPECT_EQ(error_code(execution(confirmed)), "application_cleanup_plan_changed");
}

TEST_F(ApplicationCleanup, RefusalsMoveNothing) {
    const auto confirmed = plan();
    const std::string first = confirmed["items"][0]["id"];
    // Naming an item twice is refused outright and not reduced to one.
    EXPECT_EQ(error_code(execution(confirmed, {first, first})), "invalid_selection");
    // One unknown id spoils the whole request; the valid item beside it is not moved either.
    EXPECT_EQ(error_code(execution(confirmed, {first, std::string(64, 'a')})),
              "application_cleanup_selection_changed");
    auto malformed = execution(confirmed);
    malformed[4] = "xyz";
    EXPECT_EQ(error_code(malformed), "invalid_digest");

    // Optional, so that the process can be ended in the middle of the test by reset().
    std::optional<BrowserSleeper> running;
    running.emplace(bundle / "Contents/MacOS/Slack", false, BrowserSleeper::Placement::copied);
    system.show(running->pid());
    const auto busy_plan = plan();
    EXPECT_EQ(busy_plan["busy_objects"].size(), 1u);
    // Busy processes are reported in the plan but left out of its digest. A plan confirmed before
    // the application was started therefore still holds after it is closed, and the busy check is
    // made separately at execution.
    EXPECT_EQ(busy_plan["digest_sha256"], confirmed["digest_sha256"]);
    EXPECT_EQ(error_code(execution(confirmed)), "application_busy");
    EXPECT_TRUE(fs::exists(slack / "Cache/a"));
    EXPECT_TRUE(fs::exists(slack / "logs/b.log"));

    // Only the one selected item goes once the application is closed.
    running.reset();
    // The digest covers the whole plan and not the selection, so the first confirmation still
    // serves for a single item.
    const auto done = answer(execution(confirmed, {first}));
    EXPECT_EQ(done["moved"], 1);
    EXPECT_FALSE(fs::exists(slack / "Cache/a"));
    EXPECT_TRUE(fs::exists(slack / "logs/b.log"));
}

TEST_F(ApplicationCleanup, ApplicationsWithoutAProfileOrAHomeAreRefused) {
    // This Slack.app would match a profile by name; what is absent is a home folder to look for
    // its data in.
    const auto other = bridge_test::write_bundle(
        system.root() / "Applications", "Slack.app",
        {{"CFBundleIdentifier", "com.tinyspeck.slackmacgap"}, {"CFBundleName", "Slack"}});
    // Carries no HOME. The listing and the plan both use it, so the id comes from the same
    // inventory that later resolves it.
    const std::map<std::string, std::string> homeless{{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}};
    const auto listed =
        bridge_test::run_program(bridge_test::bridge_path(), {"installed-applications"}, homeless);
    const std::string id = json::parse(listed.out)["items"].at(0)["id"];
    const auto run = bridge_test::run_program(bridge_test::bridge_path(),
                                              {"application-cleanup-plan", "--id", id}, homeless);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(json::parse(run.out)["code"], "application_cleanup_not_supported");
    EXPECT_EQ(json::parse(run.out)["message"], "No verified cleanup profile exists for this application");

    // The Slack.app from SetUp is still in the temporary home and has a profile. The last check
    // takes the first listed item, so it relies on Notes coming before Slack.
    fs::remove_all(other);
    bridge_test::write_bundle(temp.home() / "Applications", "Notes.app", {{"CFBundleName", "Notes"}});
    const auto items = answer({"installed-applications"})["items"];
    EXPECT_EQ(error_code({"application-cleanup-plan", "--id", items.at(0)["id"]}),
              "application_cleanup_not_supported");
}

}  // namespace
