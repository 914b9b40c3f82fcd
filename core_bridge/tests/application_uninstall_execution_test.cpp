/*
 * Runs the uninstall command against throwaway bundles and compares both its JSON answer and what
 * is left on disk. A test writes a bundle, asks for a plan, and passes the plan's application id,
 * digest and chosen row ids back to the execute command, which refuses if they no longer match.
 * The plan therefore has to be taken after the files are laid out, since its digest covers them.
 * The outcomes covered are a move to the Trash, a skip, a failure, a refusal and the administrator
 * move, the last through a replaced osascript.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "application_commands.h"
#include "applications/administrator_script.h"
#include "home_bait.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::write_bytes;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::string_view kFooIdentifier = "com.example.foo";
constexpr std::string_view kStillInstalled =
    "Приложение по-прежнему находится в папке «Программы». Обновите список и повторите попытку.";

// Foo.app in the temporary home's Applications with two cached files; the
// test system root has the stand-ins, and only the test's processes.
class UninstallExecution : public bridge_test::ApplicationCommandTest {
  protected:
    // The folder is named after the bundle identifier, which is how the plan connects it with
    // Foo.app.
    fs::path cache = temp.home() / "Library/Caches" / kFooIdentifier;
    fs::path trash_files = temp.home() / ".local/share/Trash/files";

    // Returns the canonical path because the commands report resolved locations; a temporary
    // folder reached through a link would otherwise break the string comparisons in the tests.
    fs::path write_foo(const fs::path& folder, const std::string& bundle_name = "Foo.app") {
        const auto bundle = bridge_test::write_bundle(
            folder, bundle_name,
            {{"CFBundleIdentifier", std::string(kFooIdentifier)}, {"CFBundleName", "Foo"}});
        return fs::canonical(bundle);
    }

    // The cache is 3 + 5 = 8 bytes, the figure the removed_bytes check adds to the bundle's own
    // size. Tests that need a plan with the bundle alone remove this folder first.
    void SetUp() override {
        write_bytes(cache / "a", "123");
        write_bytes(cache / "b", "12345");
    }

    // Takes the first listed application, so a test should have just one bundle in place when it
    // calls this.
    ordered_json plan() { return answer({"application-uninstall-plan", "--id", first_application_id()}); }

    // execute-application-uninstall of the plan with its digest and the given residuals.
    std::vector<std::string> execution(const ordered_json& confirmed,
                                       const std::vector<std::size_t>& selected,
                                       const std::vector<std::string>& more = {}) {
        // The positions matter to callers that alter the result: the command word is element 0,
        // the id is element 2 and the digest is element 4.
        std::vector<std::string> args{"execute-application-uninstall", "--id", confirmed["application"]["id"],
                                      "--digest", confirmed["digest_sha256"]};
        // The numbers are positions in the plan's residuals. Row 0 is the bundle and the leftovers
        // follow it, so {0, 1} selects Foo.app and its cache. An index past the end is not checked
        // here.
        for (const auto index : selected) {
            args.insert(args.end(), {"--item-id", confirmed["residuals"][index]["id"]});
        }
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // A regular file where the Trash folder belongs keeps its files and info folders from being
    // created, so a move to the home Trash has to fail.
    void block_home_trash() { write_bytes(temp.home() / ".local/share/Trash", "not a folder"); }
};

TEST_F(UninstallExecution, BundleAndCacheGoToTheTrashWhateverOfficialSays) {
    // The second round repeats the uninstall while the Trash still holds the first round's items,
    // which also puts the handling of name collisions to the test.
    for (const auto* official : {"true", "false"}) {
        const auto bundle = write_foo(temp.home() / "Applications");
        const auto confirmed = plan();
        ASSERT_EQ(confirmed["residuals"].size(), 2u);
        const auto done = answer(execution(confirmed, {0, 1}, {"--official", official, "--limit", "100"}));
        // Row 0 is the bundle, whose size depends on what write_bundle puts there, so it is read
        // from the plan; 8 is the size of the two cached files.
        const std::uint64_t bytes = confirmed["residuals"][0]["size_bytes"].get<std::uint64_t>() + 8;
        // Comparing dumps of ordered JSON checks the order of the keys as well as their values.
        // The removed_size text is copied from the answer itself, so only its presence and place
        // are checked.
        EXPECT_EQ(done.dump(), ordered_json({{"protocol_version", 1},
                                             {"status", "completed"},
                                             {"source", "core"},
                                             {"application_id", confirmed["application"]["id"]},
                                             {"digest_sha256", confirmed["digest_sha256"]},
                                             {"official_uninstaller_started", false},
                                             {"official_exit_code", 0},
                                             {"removed", 2},
                                             {"skipped", 0},
                                             {"failed", 0},
                                             {"removed_bytes", bytes},
                                             {"removed_size", done["removed_size"]},
                                             {"msi_registration_cleaned", false},
                                             {"uninstall_registration_cleaned", false},
                                             {"service_registration_cleaned", false},
                                             {"messages", json::array()}})
                                   .dump())
            << official;
        EXPECT_FALSE(fs::exists(bundle));
        EXPECT_FALSE(fs::exists(cache));
        EXPECT_EQ(answer({"installed-applications"})["items"], json::array());
        // Put back for the next round: the Trash holds the first round's items.
        write_bytes(cache / "a", "123");
        write_bytes(cache / "b", "12345");
    }
    // The first round keeps the plain names and the second gets the suffix .2 after the whole
    // name, extension included. Each item in files needs its .trashinfo partner in info under the
    // same name.
    for (const auto* name : {"Foo.app", "Foo.app.2", "com.example.foo", "com.example.foo.2"}) {
        EXPECT_TRUE(fs::exists(trash_files / name)) << name;
        EXPECT_TRUE(fs::exists(trash_files.parent_path() / "info" / (std::string(name) + ".trashinfo")))
            << name;
    }
}

TEST_F(UninstallExecution, NothingSelectedMovesNothing) {
    const auto bundle = write_foo(temp.home() / "Applications");
    // An empty selection is not an error: the command answers normally, reports a partial result
    // and tells the user that the application is still there. The skipped count is 1 although the
    // plan has two rows.
    const auto done = answer(execution(plan(), {}));
    EXPECT_EQ(done["status"], "partial");
    EXPECT_EQ(done["removed"], 0);
    EXPECT_EQ(done["skipped"], 1);
    EXPECT_EQ(done["messages"], json({kStillInstalled}));
    EXPECT_TRUE(fs::exists(bundle));
    EXPECT_TRUE(fs::exists(cache / "a"));
}

TEST_F(UninstallExecution, RefusalsComeBeforeAnyMove) {
    const auto bundle = write_foo(temp.home() / "Applications");
    const auto confirmed = plan();
    auto upper = execution(confirmed, {0});
    // Element 4 is the digest. In upper case it still has the form of a digest, so it gets past
    // the format check that stops "xyz", but the exact comparison with the new plan fails.
    std::transform(upper[4].begin(), upper[4].end(), upper[4].begin(), ::toupper);
    auto outside = execution(confirmed, {0});
    // An id of 64 hexadecimal characters is well formed, yet no row of the plan has it. One
    // unknown id refuses the whole request, even though the valid row 0 is selected beside it.
    outside.insert(outside.end(), {"--item-id", std::string(64, 'a')});
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals{
        {{"execute-application-uninstall", "--id", confirmed["application"]["id"]}, "missing_digest"},
        {{"execute-application-uninstall", "--id", confirmed["application"]["id"], "--digest", "xyz"},
         "invalid_digest"},
        {upper, "application_plan_changed"},
        {outside, "application_selection_changed"},
        {execution(confirmed, {0, 1}, {"--force-broken", "true", "--official", "false"}),
         "invalid_forced_uninstall"},
        {execution(confirmed, {0, 1}, {"--cleanup-msi", "true"}), "windows_only"},
    };
    // All cases run against the same bundle and cache, and the files are checked once at the end.
    // That works only because no refusal may move anything: a move by one case would also spoil
    // the plan for the next.
    for (const auto& [args, code] : refusals) EXPECT_EQ(error_code(args), code);
    EXPECT_TRUE(fs::exists(bundle));
    EXPECT_TRUE(fs::exists(cache / "a"));
}

TEST_F(UninstallExecution, TheProtectedApplicationIsNeverMoved) {
    const auto own = fs::canonical(bridge_test::write_bundle(temp.home() / "Applications", "Own.app",
                                                             {{"CFBundleIdentifier", "com.kalvor.ravirov"}}));
    // A plan for the protected application is still answered; the refusal comes at execution.
    const auto confirmed = plan();
    EXPECT_EQ(error_code(execution(confirmed, {0})), "application_protected");
    EXPECT_TRUE(fs::exists(own));
}

TEST_F(UninstallExecution, ALeftoverGoneAfterThePlanIsSkipped) {
    const auto bundle = write_foo(temp.home() / "Applications");
    // The cache lives inside the bundle: once the bundle is moved, it is gone.
    fs::remove_all(cache);
    write_bytes(bundle / "Contents/cache/a", "123");
    // The link holds the absolute path of a folder in the bundle. When the plan is made it
    // resolves and the cache is listed; after row 0 has moved to the Trash the path leads nowhere,
    // so row 1 counts as skipped and not as failed. SetUp's real folder had to be removed first to
    // free the name.
    fs::create_directory_symlink(bundle / "Contents/cache", cache);
    const auto done = answer(execution(plan(), {0, 1}));
    EXPECT_EQ(done["status"], "partial");
    EXPECT_EQ(done["removed"], 1);
    EXPECT_EQ(done["skipped"], 1);
    EXPECT_EQ(done["failed"], 0);
}

TEST_F(UninstallExecution, AHomeBundleTheTrashRefusesFailsWithoutThePrompt) {
    const auto bundle = write_foo(temp.home() / "Applications");
    block_home_trash();
    const auto prompted = temp.root() / "prompted";
    // The replacement leaves a marker file when it runs, so a missing marker at the end proves
    // that no prompt was asked for.
    system.replace_tool("/usr/bin/osascript", "touch '" + prompted.string() + "'");
    const auto done = answer(execution(plan(), {0}));
    EXPECT_EQ(done["status"], "partial");
    EXPECT_EQ(done["failed"], 1);
    // The failure of the row comes first, prefixed with its path, and the notice about the
    // remaining application comes last.
    ASSERT_EQ(done["messages"].size(), 2u);
    EXPECT_TRUE(done["messages"][0].get<std::string>().starts_with(bundle.string() + ": "))
        << done["messages"];
    EXPECT_EQ(done["messages"][1], kStillInstalled);
    EXPECT_FALSE(fs::exists(prompted));
    EXPECT_TRUE(fs::exists(bundle));
}

TEST_F(UninstallExecution, SystemBundleFallsBackToTheAdministratorMove) {
    // The name has an apostrophe, double quotes, a backslash and spaces, so an error in either the
    // shell or the AppleScript quoting would make the move miss the bundle.
    const auto bundle = write_foo(system.root() / "Applications", "It's \"Q\" \\ 1.app");
    fs::remove_all(cache);
    block_home_trash();
    const auto trash = temp.home() / ".Trash";
    // Occupies the bundle's name in .Trash, the folder the administrator move uses. The move must
    // pick a free name and not put the bundle inside the existing folder.
    fs::create_directories(trash / bundle.filename());

    // The stand-in has no administrator prompt to show.
    const auto refused = answer(execution(plan(), {0}));
    EXPECT_EQ(refused["failed"], 1);
    EXPECT_EQ(
        refused["messages"][0],
        bundle.string() +
            ": macos_authorized_trash_failed:execution error: The authorization was denied since no user "
            "interaction was possible. (-60007)");

    // A prompt the user accepts: the script's literal, un-escaped, runs in a shell.
    system.replace_tool("/usr/bin/osascript",
                        "script=\"${2#do shell script \\\"}\"\n"
                        "script=\"${script%\\\" with administrator privileges}\"\n"
                        "exec /bin/sh -c \"$(printf '%s' \"$script\" | sed -e 's/\\\\\\(.\\)/\\1/g')\"");
    // A new plan is taken, and the bundle is its only row because the cache was removed, so one
    // move is enough for the status completed.
    const auto done = answer(execution(plan(), {0}));
    EXPECT_EQ(done["status"], "completed") << done;
    EXPECT_EQ(done["removed"], 1);
    EXPECT_FALSE(fs::exists(bundle));
    // The number goes before the extension here: "1.app" is taken, so the bundle arrives as "1
    // 2.app". The home Trash in the earlier test appends its suffix after the extension instead.
    EXPECT_TRUE(fs::exists(trash / "It's \"Q\" \\ 1 2.app/Contents/Info.plist"));
}

TEST_F(UninstallExecution, ASystemBundleWhosePathIsNotUtf8GetsNoAdministratorMove) {
    // The shell line names paths as text: it would name another file.
    const auto bundle = write_foo(system.root() / "Applications", "Foo\xff.app");
    fs::remove_all(cache);
    block_home_trash();
    fs::create_directories(temp.home() / ".Trash");
    const auto prompted = temp.root() / "prompted";
    system.replace_tool("/usr/bin/osascript", "touch '" + prompted.string() + "'");
    const auto done = answer(execution(plan(), {0}));
    EXPECT_EQ(done["failed"], 1);
    // The administrator move reports its errors with a macos_ prefix, as in
    // macos_authorized_trash_failed. Its absence shows that the message comes from the ordinary
    // Trash attempt, and the missing marker file that osascript was not started.
    EXPECT_EQ(done["messages"][0].get<std::string>().find("macos_"), std::string::npos) << done["messages"];
    EXPECT_FALSE(fs::exists(prompted));
    EXPECT_TRUE(fs::exists(bundle));
}

// A link named like a bundle may lead to any folder of the user's: an
// uninstall moves the link itself to the Trash and leaves the folder it
// leads to where it is.
TEST_F(UninstallExecution, ABundleListedThroughALinkLeavesAsTheLink) {
    const auto taxes = temp.home() / "Documents/Taxes";
    write_bytes(taxes / "2024.pdf", "keep me");
    const auto link = temp.home() / "Applications/Taxes.app";
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(taxes, link);

    const auto confirmed = plan();
    // The plan shows the folder the link resolves to, while the move has to act on the link. Using
    // install_location as the path to move would send the user's documents to the Trash.
    EXPECT_EQ(confirmed["application"]["install_location"], fs::canonical(taxes).string());
    ASSERT_EQ(confirmed["residuals"].size(), 1u);
    const auto done = answer(execution(confirmed, {0}));
    EXPECT_EQ(done["status"], "completed") << done;
    EXPECT_EQ(done["removed"], 1);
    // symlink_status looks at the link itself. A plain exists would follow it and also report
    // false if the link had stayed and its folder had vanished.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::is_symlink(trash_files / "Taxes.app"));
    EXPECT_EQ(fs::read_symlink(trash_files / "Taxes.app"), taxes);
    std::string kept;
    std::getline(std::ifstream(taxes / "2024.pdf"), kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(answer({"installed-applications"})["items"], json::array());
}

// Without a home folder only the bundle in /Applications is listed, with none
// of the leftovers in the working folder or in a home an empty USERPROFILE
// hides, and what a careless reader listed there is refused.
TEST_F(UninstallExecution, WithoutAHomeFolderNoLeftoverIsListedOrMoved) {
    const auto bundle = write_foo(system.root() / "Applications");
    const bridge_test::HomeBait bait(temp);
    bait.place(fs::path("Library/Caches") / kFooIdentifier / "bait", "bait");
    bait.place("Applications/Bar.app/Contents/MacOS/Bar", "bait");
    // A snapshot of the bait, compared after each environment to show that nothing in it was moved
    // or changed.
    const auto before = bait.tree();
    for (const auto& home : bait.environments()) {
        auto environment = home.set;
        environment["KALVOR_TEST_SYSTEM_ROOT"] = system.root().string();
        // Runs a command in the environment under test, which has no usable home. Only the output
        // is parsed, so refusals can be read through their code field.
        const auto in = [&](const std::vector<std::string>& args) {
            const auto run = bridge_test::run_bridge(temp, args, environment, home.unset);
            return json::parse(run.out);
        };
        const auto items = in({"installed-applications"})["items"];
        ASSERT_EQ(items.size(), 1u) << home.name;
        EXPECT_EQ(items[0]["install_location"], bundle.string()) << home.name;
        const auto residuals = in({"application-uninstall-plan", "--id", items[0]["id"]})["residuals"];
        ASSERT_EQ(residuals.size(), 1u) << home.name;
        EXPECT_EQ(residuals[0]["kind"], "application") << home.name;

        // Sets HOME to the folder a careless reader would take for the home. These runs yield the
        // ids and digests such a reader would have shown, which are then sent to a run without a
        // home.
        const auto careless_home = std::map<std::string, std::string>{
            {"HOME", home.careless_home.string()}, {"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}};
        const auto careless = [&](const std::vector<std::string>& args) {
            return ordered_json::parse(bridge_test::run_bridge(temp, args, careless_home).out);
        };
        const auto confirmed = careless({"application-uninstall-plan", "--id", items[0]["id"]});
        ASSERT_EQ(confirmed["residuals"].size(), 2u) << home.name;
        // The digest covers two rows, the bundle and the bait cache, while the plan made without a
        // home has only the bundle. The digests differ, so the request stops before row 1 is
        // considered.
        EXPECT_EQ(in(execution(confirmed, {1}, {"--official", "false"}))["code"], "application_plan_changed")
            << home.name;
        const auto careless_items = careless({"installed-applications"})["items"];
        ASSERT_EQ(careless_items.size(), 2u) << home.name;
        for (const auto& listed : careless_items) {
            if (listed["install_location"] == bundle.string()) continue;
            // Bar.app is listed only when the bait counts as a home. Without one its id belongs to
            // no listed application, so even a plan is refused.
            EXPECT_EQ(in({"application-uninstall-plan", "--id", listed["id"]})["code"], "application_changed")
                << home.name;
        }
        EXPECT_EQ(bait.tree(), before) << home.name;
    }
}

// A path passes through two layers. shell_quote ends the single-quoted text, adds an escaped
// apostrophe and opens it again, so It's becomes 'It'\''s'. applescript_string then puts a
// backslash before each backslash and double quote, and administrator_shell_script wraps the
// finished command.
TEST(AdministratorScript, QuotingLayers) {
    EXPECT_EQ(bridge::shell_quote("It's"), "'It'\\''s'");
    EXPECT_EQ(bridge::applescript_string("a\\\"b"), "\"a\\\\\\\"b\"");
    EXPECT_EQ(bridge::administrator_shell_script("/bin/mv -- 'a' 'b'"),
              "do shell script \"/bin/mv -- 'a' 'b'\" with administrator privileges");
}

}  // namespace
