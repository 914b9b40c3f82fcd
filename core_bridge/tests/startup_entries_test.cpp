/*
 * Sends startup, set-startup, remove-startup and open-startup-location requests to the bridge and
 * checks the listing, the renamed or deleted job files and the commands that reach the fixture
 * tools. An entry's id is a digest of its path, so a rename gives it a new id and later requests
 * must use that one. Jobs of the user are changed directly with launchctl, while system jobs go
 * through one osascript line. The logs written by the fixture tools show what ran, and a log that
 * does not exist shows that its tool was not started.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "home_bait.h"
#include "startup_fixture.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::error_code;
using bridge_test::error_message;
using bridge_test::read_text;
using nlohmann::ordered_json;

class StartupEntries : public ::testing::Test, protected bridge_test::StartupFixture {
  protected:
    // Keeps the order of the answer, so comparing the result with a list also checks how the
    // bridge sorts its entries.
    std::vector<std::string> names(const ordered_json& answer, const std::string& source) {
        std::vector<std::string> found;
        for (const auto& item : answer["items"]) {
            if (item["source"] == source) found.push_back(item["name"]);
        }
        return found;
    }
};

// The user's files are created in a different order from the expected one, which shows that the
// listing sorts by name.
TEST_F(StartupEntries, ListsJobFilesOfTheThreeFoldersWithoutDesktopIniLinksOrFolders) {
    const auto a = job(user_agents, "a.plist");
    job(user_agents, "x.plist.disabled");
    // The disabled suffix is taken off and case is ignored before the name is compared, so this
    // still counts as desktop.ini. With another ending, as in desktop.ini.bak, the file is listed.
    job(user_agents, "DESKTOP.ini.kalvor-disabled");
    job(user_agents, "notes.txt");
    job(user_agents, "desktop.ini.bak");
    // The link and the folder both end in .plist, so they must be skipped for what they are and
    // not for their names.
    fs::create_symlink(a, user_agents / "link.plist");
    fs::create_directory(user_agents / "folder.plist");
    job(system_agents, "com.vendor.agent.plist");
    job(system_daemons, "com.APPLE.y.plist");

    const auto answer = this->answer({"startup"});
    EXPECT_EQ(names(answer, "User LaunchAgents"),
              (std::vector<std::string>{"a.plist", "desktop.ini.bak", "notes.txt", "x.plist.disabled"}));
    EXPECT_EQ(names(answer, "System LaunchAgents"), std::vector<std::string>{"com.vendor.agent.plist"});
    EXPECT_EQ(names(answer, "System LaunchDaemons"), std::vector<std::string>{"com.APPLE.y.plist"});
    EXPECT_TRUE(answer["performance"].is_null());

    const auto& first = answer["items"][0];
    // Comparing dumped text pins the order of the keys along with their values.
    EXPECT_EQ(first.dump(), ordered_json({{"id", id_of(a)},
                                          {"name", "a.plist"},
                                          {"source", "User LaunchAgents"},
                                          {"path", a.string()},
                                          {"enabled", true},
                                          {"impact", "unknown"},
                                          {"mutable", true}})
                                .dump());
    EXPECT_EQ(listed(fs::canonical(user_agents) / "x.plist.disabled")["enabled"], false);
    EXPECT_EQ(listed(fs::canonical(system_agents) / "com.vendor.agent.plist")["mutable"], true);
    // This daemon is fixed because its name starts with com.apple in any case. Being a system job
    // is not the reason, since the vendor's agent above can be changed.
    EXPECT_EQ(listed(fs::canonical(system_daemons) / "com.APPLE.y.plist")["mutable"], false);
}

// There is one file more than the cap, so the 500 items returned for a limit of 600 show the cap
// at work and not a shortage of files.
TEST_F(StartupEntries, LimitCountsZeroAsOneAndStopsAtFiveHundred) {
    for (int index = 0; index < 501; ++index) job(user_agents, "job" + std::to_string(index) + ".plist");
    EXPECT_EQ(answer({"startup", "--limit", "0"})["items"].size(), 1u);
    EXPECT_EQ(answer({"startup", "--limit", "600"})["items"].size(), 500u);
}

// An empty HOME drops the user's folder from the listing, even though a job file waits there, and
// the request still succeeds.
TEST_F(StartupEntries, WithoutAHomeOnlyTheSystemFoldersAreListed) {
    job(user_agents, "a.plist");
    job(system_daemons, "d.plist");
    environment["HOME"] = "";
    EXPECT_EQ(names(answer({"startup"}), "User LaunchAgents").size(), 0u);
    EXPECT_EQ(names(answer({"startup"}), "System LaunchDaemons"), std::vector<std::string>{"d.plist"});
}

// Disabling renames the job file and unloads it from the user's own domain.
class UserStartupChanges : public StartupEntries {
  protected:
    fs::path log = temp.root() / "launchctl.log";
    // The members are initialised in the order they are declared, and `a_disabled` is built from
    // `a`, so it has to stay below it.
    fs::path a = job(user_agents, "a.plist");
    fs::path a_disabled = fs::path(a.string() + ".kalvor-disabled");

    void SetUp() override { logging_tool("/bin/launchctl", log); }
};

// The id covers the path, so disabling answers with the id of the renamed file, and enabling has
// to be asked with that id.
TEST_F(UserStartupChanges, DisableThenEnableMovesTheIdAndBack) {
    // A program started from the desktop has no UID; a stale one must not choose the domain.
    environment["UID"] = "4242";
    const auto disabled = answer({"set-startup", "--id", id_of(a), "--enabled", "false"});
    EXPECT_EQ(disabled.dump(), ordered_json({{"protocol_version", 1},
                                             {"status", "completed"},
                                             {"source", "core"},
                                             {"id", id_of(a_disabled)},
                                             {"enabled", false}})
                                   .dump());
    EXPECT_TRUE(fs::exists(a_disabled));
    EXPECT_FALSE(fs::exists(a));
    // The unload names the path from before the rename and the real user id, not the 4242 set
    // above.
    EXPECT_EQ(read_text(log), "bootout gui/" + std::to_string(::getuid()) + " " + a.string() + "\n");

    const auto enabled = answer({"set-startup", "--id", id_of(a_disabled), "--enabled", "true"});
    EXPECT_EQ(enabled["id"], id_of(a));
    EXPECT_EQ(enabled["enabled"], true);
    EXPECT_TRUE(fs::exists(a));
}

// The tool creates its log on its first run, so a missing log proves that launchctl was not
// called.
TEST_F(UserStartupChanges, TheStateItAlreadyHasChangesNothing) {
    const auto answer = this->answer({"set-startup", "--id", id_of(a), "--enabled", "true"});
    EXPECT_EQ(answer["id"], id_of(a));
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(UserStartupChanges, RefusalsAnswerTheirCodes) {
    // A name ending in plain .disabled lacks the bridge's own suffix, so there is no name to
    // restore and the file stays as it is.
    const auto other_disabled = job(user_agents, "x.plist.disabled");
    // Both b.plist and its disabled name exist, so disabling would overwrite the second file and
    // has to be refused.
    const auto taken = job(user_agents, "b.plist");
    job(user_agents, "b.plist.kalvor-disabled");
    const auto apple = job(system_daemons, "com.apple.z.plist");
    std::string upper = id_of(a);
    // std::toupper is undefined for negative values, so each char is first converted to unsigned
    // char.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        std::vector<std::string> args;
        std::string code;
        std::string message;
    };
    // The upper-case id still has 64 hex digits, so it is well formed but matches no entry and
    // counts as changed. Cut to 63 digits, it is malformed.
    const std::vector<Case> cases = {
        {{"set-startup", "--id", id_of(other_disabled), "--enabled", "true"},
         "already_enabled",
         "Unable to change the startup entry"},
        {{"set-startup", "--id", id_of(taken), "--enabled", "false"},
         "startup_target_exists",
         "Unable to change the startup entry"},
        {{"set-startup", "--id", upper, "--enabled", "false"},
         "startup_entry_changed",
         "The startup entry changed; refresh and try again"},
        {{"set-startup", "--id", upper.substr(1), "--enabled", "false"},
         "invalid_startup_id",
         "The startup identifier is malformed"},
        {{"set-startup", "--id", id_of(a), "--enabled", "yes"},
         "invalid_enabled",
         "Use --enabled true or false"},
        {{"set-startup", "--enabled", "true"}, "missing_startup_id", "A startup identifier is required"},
        {{"remove-startup", "--id", id_of(apple)},
         "startup_entry_protected",
         "The startup entry requires administrator privileges"},
    };
    for (const auto& test : cases) {
        const auto run = bridge(test.args);
        EXPECT_EQ(error_code(run), test.code) << test.args[0] << " " << test.code;
        EXPECT_EQ(error_message(run), test.message);
    }
    EXPECT_TRUE(fs::exists(other_disabled));
    EXPECT_TRUE(fs::exists(taken));
}

// Removal answers with a whole listing, so its status is "ok" where a change answers "completed".
// The list is empty because `a` was the only job.
TEST_F(UserStartupChanges, RemoveDeletesTheUserFileAndAnswersAFreshList) {
    environment["UID"] = "4242";
    const auto answer = this->answer({"remove-startup", "--id", id_of(a)});
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["items"].size(), 0u);
    EXPECT_EQ(read_text(log), "bootout gui/" + std::to_string(::getuid()) + " " + a.string() + "\n");
}

// Without a home folder no agent of the working folder or of a home an empty
// USERPROFILE hides is listed, changed or removed, and none is written there.
TEST_F(UserStartupChanges, WithoutAHomeFolderNoUserAgentIsListedChangedOrWritten) {
    const bridge_test::HomeBait bait(temp);
    bait.place("Library/LaunchAgents/com.example.bait.plist", "<plist/>");
    const auto program = temp.root() / "tool";
    bridge_test::write_bytes(program, "#!/bin/sh\n");
    environment["KALVOR_APP_EXECUTABLE"] = program.string();
    // The snapshot is compared after each environment, so a file that is written, renamed or
    // removed there shows up under the name of the case that caused it.
    const auto before = bait.tree();
    for (const auto& home : bait.environments()) {
        // Each case works on a copy, so its variables don't leak into the next one. insert leaves
        // keys that are already present as they are.
        auto homeless = environment;
        homeless.insert(home.set.begin(), home.set.end());
        const auto in = [&](const std::vector<std::string>& args) {
            return bridge_test::answer_in_process(temp, args, homeless, home.unset);
        };
        EXPECT_EQ(names(ordered_json::parse(in({"startup"}).out), "User LaunchAgents").size(), 0u)
            << home.name;

        // The same request with HOME pointing at the bait does list it. This shows that the bait
        // can be found, so its absence above means something, and it supplies real ids for the
        // requests below.
        auto careless = environment;
        careless["HOME"] = home.careless_home.string();
        const auto listing =
            ordered_json::parse(bridge_test::answer_in_process(temp, {"startup"}, careless).out);
        const auto careless_names = names(listing, "User LaunchAgents");
        EXPECT_NE(std::find(careless_names.begin(), careless_names.end(), "com.example.bait.plist"),
                  careless_names.end())
            << home.name;
        // Without a home these ids match no listed entry, so both requests are refused as changed
        // and the files stay.
        for (const auto& item : listing["items"]) {
            const std::string id = item["id"];
            EXPECT_EQ(error_code(in({"remove-startup", "--id", id})), "startup_entry_changed") << home.name;
            EXPECT_EQ(error_code(in({"set-startup", "--id", id, "--enabled", "false"})),
                      "startup_entry_changed")
                << home.name;
        }
        // The program exists, so the missing home is the reason for this refusal.
        EXPECT_EQ(error_code(in({"add-startup", "--path", program.string()})), "home_missing") << home.name;
        // Switching a job off needs the home as well, since its agent file lives there.
        for (const auto* enabled : {"true", "false"}) {
            EXPECT_EQ(error_code(in({"set-automation", "--kind", "autostart", "--enabled", enabled})),
                      "home_missing")
                << home.name;
        }
        EXPECT_EQ(bait.tree(), before) << home.name;
    }
    EXPECT_FALSE(fs::exists(log));
}

// The job file is shown by calling open with -R. When open fails, the request fails too instead of
// reporting success.
TEST_F(UserStartupChanges, RevealShowsTheJobFileAndAnswersItsOwnId) {
    const auto open_log = temp.root() / "open.log";
    logging_tool("/usr/bin/open", open_log);
    const auto answer = this->answer({"open-startup-location", "--id", id_of(a)});
    EXPECT_EQ(answer["id"], id_of(a));
    EXPECT_EQ(answer["enabled"], true);
    EXPECT_EQ(read_text(open_log), "-R " + a.string() + "\n");

    logging_tool("/usr/bin/open", open_log, "exit 1");
    EXPECT_EQ(error_code(bridge({"open-startup-location", "--id", id_of(a)})),
              "startup_location_unavailable");
}

// System jobs change through one administrator shell line; the fixture
// osascript runs that line with /bin/sh in place of the password prompt.
class SystemStartupChanges : public StartupEntries {
  protected:
    // The name holds an apostrophe and double quotes, so it needs escaping both for the shell and
    // for the AppleScript string around the shell line.
    fs::path vendor = job(system_agents, "vendor's \"job\".plist");
    fs::path daemon = job(system_daemons, "com.vendor.daemon.plist");
    fs::path script_log = temp.root() / "osascript.log";

    void SetUp() override {
        // The fixed id 501 makes the expected domain gui/501 whoever runs the tests.
        bridge_test::write_fixture_tool(root, "/usr/bin/id", "echo 501");
        write_osascript("exec /bin/sh -c \"$line\"");
    }

    // Logs the script, strips the AppleScript wrapper and undoes its escapes, so that `then` finds
    // the bare shell line in $line. For example, `vendor'\\''s \"job\".plist` becomes `vendor'\''s
    // "job".plist`. The script is the second argument, and printf is used because some shells'
    // echo would change the backslashes.
    void write_osascript(const std::string& then) {
        bridge_test::write_fixture_tool(
            root, "/usr/bin/osascript",
            "printf '%s\\n' \"$2\" >> '" + script_log.string() +
                "'\nline=$(printf '%s' \"$2\" | sed -e 's/^do shell script \"//' -e 's/\" with administrator "
                "privileges$//' -e 's/\\\\\\\\/\\\\/g' -e 's/\\\\\"/\"/g')\n" +
                then);
    }
};

TEST_F(SystemStartupChanges, DisablingRunsTheAdministratorLine) {
    const auto answer = this->answer({"set-startup", "--id", id_of(vendor), "--enabled", "false"});
    const fs::path target = vendor.string() + ".kalvor-disabled";
    EXPECT_EQ(answer["id"], id_of(target));
    EXPECT_TRUE(fs::exists(target));
    // The shell needs `'\''` for an apostrophe inside single quotes, and AppleScript then doubles
    // the backslash and escapes the double quotes.
    const std::string source_quoted =
        "'" + fs::canonical(system_agents).string() + "/vendor'\\\\''s \\\"job\\\".plist'";
    // A failed unload is ignored through `|| true`, so the exit status of the line is that of mv
    // and a job that was not loaded can still be disabled.
    EXPECT_EQ(read_text(script_log),
              "do shell script \"/bin/launchctl bootout gui/501 " + source_quoted +
                  " >/dev/null 2>&1 || true; /bin/mv " + source_quoted + " '" +
                  fs::canonical(system_agents).string() +
                  "/vendor'\\\\''s \\\"job\\\".plist.kalvor-disabled'\" with administrator "
                  "privileges\n");
}

// Daemons are unloaded from the system domain, which has no user id. Enabling then has to bring
// back the original name and with it the original id.
TEST_F(SystemStartupChanges, DaemonsUseTheSystemDomainAndTheAnswerConfirmsTheEnable) {
    answer({"set-startup", "--id", id_of(daemon), "--enabled", "false"});
    EXPECT_NE(read_text(script_log).find("bootout system "), std::string::npos);
    const fs::path disabled = daemon.string() + ".kalvor-disabled";
    const auto enabled = answer({"set-startup", "--id", id_of(disabled), "--enabled", "true"});
    EXPECT_EQ(enabled["id"], id_of(daemon));
    EXPECT_TRUE(fs::exists(daemon));
}

// This osascript exits before the shell line runs, as when the user declines, so the file must
// keep its name.
TEST_F(SystemStartupChanges, ADeclinedPromptKeepsTheName) {
    write_osascript("exit 1");
    const auto run = bridge({"set-startup", "--id", id_of(vendor), "--enabled", "false"});
    EXPECT_EQ(error_code(run), "startup_admin_denied");
    EXPECT_EQ(error_message(run), "Unable to change the startup entry");
    EXPECT_TRUE(fs::exists(vendor));
}

TEST_F(SystemStartupChanges, TheRealStandInRefusesAdministratorLines) {
    // create_symlink fails when the name is taken, so the tool written by SetUp is removed first.
    fs::remove(root / "usr/bin/osascript");
    fs::create_symlink(fs::path(KALVOR_STAND_IN_DIR) / "osascript", root / "usr/bin/osascript");
    EXPECT_EQ(error_code(bridge({"set-startup", "--id", id_of(vendor), "--enabled", "false"})),
              "startup_admin_denied");
    EXPECT_TRUE(fs::exists(vendor));
}

TEST_F(SystemStartupChanges, AnAgentNeedsAGuiDomainAndSystemJobsAreNeverDeleted) {
    // The output is more than a number and would add a command to the administrator line. It has
    // to be refused before osascript starts, which the missing log confirms.
    bridge_test::write_fixture_tool(root, "/usr/bin/id", "echo '501; true'");
    EXPECT_EQ(error_code(bridge({"set-startup", "--id", id_of(vendor), "--enabled", "false"})),
              "startup_domain_unavailable");
    EXPECT_FALSE(fs::exists(script_log));
    // A vendor's daemon can be disabled but not deleted, and it gets a different code from the
    // protected com.apple job.
    const auto run = bridge({"remove-startup", "--id", id_of(daemon)});
    EXPECT_EQ(error_code(run), "system_startup_delete_not_supported");
    EXPECT_EQ(error_message(run), "Unable to remove the startup entry");
    EXPECT_TRUE(fs::exists(daemon));
}

}  // namespace
