/*
 * Checks that execute-cleanup moves or deletes just the files confirmed from an earlier plan. A
 * test writes files into a temporary home, asks cleanup-plan for the page and passes its digest
 * back, with a bitmap or item ids when only part of the page is meant. The plan is therefore taken
 * after the files are in place. Helpers build the expected answer and error lines, which are
 * mostly compared as whole text, and the disk is checked afterwards. The last two tests add a
 * running browser and a user without rights to a folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "bridge_runner.h"
#include "browser_system.h"
#include "ravirov_core/cleanup_plan.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::BridgeRun;
using bridge_test::TempHome;

// Used for the file owner; the setpriv options below spell the same number as text, so both must
// change together.
constexpr uid_t kNobody = 65534;

// One item of an expected answer. The displayed size and the byte count are given separately and
// not checked against each other; code is "ok" for a moved item and the error text for a failed
// one.
struct Outcome {
    fs::path path;
    std::string size;
    std::uint64_t bytes;
    std::string status;
    std::string code;
};

// Nothing is computed here, so each test states its own counts and sizes. The four counts share
// one type and a swapped pair would compile: the order is planned, moved, skipped, failed, as in
// 2, 1, 0, 1 for one file moved and one failed.
std::string execution_line(const std::string& status, const std::string& rule, const std::string& digest,
                           std::uint64_t planned, std::uint64_t moved, std::uint64_t skipped,
                           std::uint64_t failed, std::uint64_t moved_bytes, const std::string& moved_size,
                           const std::vector<Outcome>& items) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = status;
    answer["source"] = "core";
    answer["rule_id"] = rule;
    answer["digest_sha256"] = digest;
    answer["planned"] = planned;
    answer["moved"] = moved;
    answer["skipped"] = skipped;
    answer["failed"] = failed;
    answer["moved_bytes"] = moved_bytes;
    answer["moved_size"] = moved_size;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : items) {
        // The JSON library turns a braced list into an object when each element is a pair that
        // starts with a string, so each item becomes an object with these five keys in this order.
        answer["items"].push_back({{"path", item.path.string()},
                                   {"size", item.size},
                                   {"size_bytes", item.bytes},
                                   {"status", item.status},
                                   {"code", item.code}});
    }
    return answer.dump() + "\n";
}

std::string error_line(const std::string& code, const std::string& message) {
    nlohmann::ordered_json error{
        {"protocol_version", 1}, {"status", "error"}, {"code", code}, {"message", message}};
    return error.dump() + "\n";
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ExecuteCleanup : public ::testing::Test {
  protected:
    TempHome home;

    // Resolved, because it serves to build the paths expected in the answer, where a link in the
    // temporary path would break the comparison.
    fs::path tmp() const { return fs::canonical(home.tmp()); }
    fs::path trash() const { return home.home() / ".local/share/Trash"; }

    // A failed expectation does not end the test, so the answer is parsed even after a bad exit
    // status; the printed output then shows what went wrong.
    nlohmann::json plan(const std::string& rule, const std::map<std::string, std::string>& environment = {}) {
        auto run = answer_in_process(home, {"cleanup-plan", "--rule", rule}, environment);
        EXPECT_EQ(run.exit_status, 0) << run.out;
        return nlohmann::json::parse(run.out);
    }

    // Sends no selection unless the options carry one, which asks for the whole page. It also sets
    // no environment, so tests that need variables build their own call.
    BridgeRun execute(const std::string& rule, const std::string& digest,
                      std::vector<std::string> options = {}) {
        std::vector<std::string> args{"execute-cleanup", "--rule", rule, "--digest", digest};
        args.insert(args.end(), options.begin(), options.end());
        return answer_in_process(home, args);
    }
};

TEST_F(ExecuteCleanup, ByBitmapToTheTrashWithItsInfoFile) {
    home.write_file("tmp/a.log", 3);
    home.write_file("tmp/b/c.log", 4);
    const auto digest = plan("user_temp")["digest_sha256"].get<std::string>();

    // The bitmap is hexadecimal and its lowest bit stands for the first item: 01 picks a.log and
    // leaves b/c.log, the second one, where it is.
    auto run = execute("user_temp", digest, {"--selection-bitmap", "01"});
    EXPECT_EQ(run.out, execution_line("completed", "user_temp", digest, 1, 1, 0, 0, 3, "3 Б",
                                      {{tmp() / "a.log", "3 Б", 3, "moved", "ok"}}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);

    EXPECT_FALSE(fs::exists(home.tmp() / "a.log"));
    EXPECT_EQ(fs::file_size(trash() / "files/a.log"), 3u);
    const auto info = trash() / "info/a.log.trashinfo";
    // The moment of deletion is unknown to the test, so only the form of the date is checked,
    // while the path must be the one the file had before the move.
    EXPECT_TRUE(std::regex_match(read_text(info),
                                 std::regex("\\[Trash Info\\]\nPath=" + (tmp() / "a.log").string() +
                                            "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n")))
        << read_text(info);
    EXPECT_EQ(fs::status(info).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::exists(home.tmp() / "b/c.log"));
}

TEST_F(ExecuteCleanup, ByIdsPermanentlyWithoutFollowingLinks) {
    const fs::path logs = fs::canonical(home.home()) / "Library/Logs";
    home.write_file("home/Library/Logs/app/today.log", 10);
    home.write_file("home/Library/Logs/app/old/week.log", 20);
    home.write_file("home/Library/Logs/keep.log", 5);
    home.write_file("outside/precious", 7);
    // The link leads out of the folder to be deleted. Following it would destroy the file
    // precious, which is checked at the end.
    fs::create_directory_symlink(home.root() / "outside", logs / "app/old/link");
    const auto page = plan("macos_user_logs");
    // The plan lists the direct children of Logs: the folder app as one item, whatever it
    // contains, and keep.log.
    ASSERT_EQ(page["items"].size(), 2u);
    const auto digest = page["digest_sha256"].get<std::string>();
    const auto app_id = page["items"][0]["id"].get<std::string>();
    // A folder's id is made with size 0 and true as the last argument, although its size_bytes in
    // the plan is a measured value.
    EXPECT_EQ(app_id, ravirov::cleanup_item_id("macos_user_logs", logs / "app", 0, true));

    auto run = execute("macos_user_logs", digest, {"--item-id", app_id, "--destination", "permanent"});
    // Taken from the plan instead of being added up here, so the check is that the execution
    // reports the size that was previewed.
    const auto app_bytes = page["items"][0]["size_bytes"].get<std::uint64_t>();
    EXPECT_EQ(run.out,
              execution_line("completed", "macos_user_logs", digest, 1, 1, 0, 0, app_bytes,
                             std::to_string(app_bytes) + " Б",
                             {{logs / "app", std::to_string(app_bytes) + " Б", app_bytes, "moved", "ok"}}));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(fs::exists(logs / "app"));
    EXPECT_TRUE(fs::exists(logs / "keep.log"));
    EXPECT_EQ(fs::file_size(home.root() / "outside/precious"), 7u);
    // A permanent removal must not even create the trash folder.
    EXPECT_FALSE(fs::exists(trash()));
}

TEST_F(ExecuteCleanup, NamesThatAreNotUtf8AreMovedByTheirOwnBytes) {
    // The text form of "bad\xff" is the name of its neighbour; only the bytes tell them apart.
    home.write_file("tmp/bad\xff", 1);
    // These three bytes are the UTF-8 form of the replacement character, which is also what the
    // invalid byte ff is shown as. The different sizes let the test tell the two files apart in
    // the plan.
    home.write_file("tmp/bad\xef\xbf\xbd", 2);
    const auto page = plan("user_temp");
    ASSERT_EQ(page["items"].size(), 2u);
    ASSERT_EQ(page["items"][0]["path"], page["items"][1]["path"]);
    const auto digest = page["digest_sha256"].get<std::string>();
    // The order of the pair is not assumed: the item of 1 byte is the raw name, chosen with 01 if
    // it comes first and with 02 if it comes second.
    const auto raw = page["items"][0]["size_bytes"] == 1 ? "01" : "02";

    auto run = execute("user_temp", digest, {"--selection-bitmap", raw});
    EXPECT_EQ(nlohmann::json::parse(run.out)["status"], "completed") << run.out;
    EXPECT_EQ(fs::file_size(trash() / "files/bad\xff"), 1u);
    EXPECT_FALSE(fs::exists(home.tmp() / "bad\xff"));
    EXPECT_EQ(fs::file_size(home.tmp() / "bad\xef\xbf\xbd"), 2u);
    // The info file must hold the original byte in percent form, otherwise the name could not be
    // restored from it.
    EXPECT_NE(read_text(trash() / "info/bad\xff.trashinfo").find("/bad%FF\n"), std::string::npos);
}

// "a\xfe" and "a\xff" are both shown as "a\uFFFD": their ids still tell them
// apart, so the confirmation of one removes that one alone.
TEST_F(ExecuteCleanup, NamesShownAlikeKeepIdsOfTheirOwn) {
    home.write_file("tmp/a\xfe", 3);
    // Same size on purpose: with the shown path equal as well, the raw name is the one thing left
    // to make the ids differ.
    home.write_file("tmp/a\xff", 3);
    const auto page = plan("user_temp");
    ASSERT_EQ(page["items"].size(), 2u);
    ASSERT_NE(page["items"][0]["id"], page["items"][1]["id"]);
    auto run = execute("user_temp", page["digest_sha256"], {"--item-id", page["items"][0]["id"]});
    EXPECT_EQ(run.exit_status, 0) << run.out;
    EXPECT_FALSE(fs::exists(home.tmp() / "a\xfe"));
    EXPECT_EQ(read_text(home.tmp() / "a\xff"), "xxx");
}

TEST_F(ExecuteCleanup, EveryRefusalInItsOrderLeavesEveryFile) {
    home.write_file("tmp/a.log", 3);
    home.write_file("tmp/b.log", 4);
    const auto page = plan("user_temp");
    const auto digest = page["digest_sha256"].get<std::string>();
    const auto id = page["items"][0]["id"].get<std::string>();
    // The same digest in capitals has to be refused as a changed plan, so the comparison is exact.
    std::string upper = digest;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string bad_bitmap_message = "The selected item bitmap is invalid";
    const std::string bad_ids_message = "The selected item identifiers are invalid";

    // A full command line with the first refusal it must meet. The first case has no digest, a
    // duplicate rule and a bitmap beyond the page, and is answered for the digest. With two items
    // on the page, bitmap 04 points at a third and 00 at none. An id cut to 63 characters is
    // malformed, while 64 letters that match no item count as a changed selection.
    struct Case {
        std::vector<std::string> args;
        std::string code;
        std::string message;
    };
    // Each request also carries the faults that are tested after its own.
    const std::vector<Case> cases = {
        {{"execute-cleanup", "--rule", "temp_duplicates", "--selection-bitmap", "ff"},
         "missing_digest",
         "A confirmation digest is required"},
        {{"execute-cleanup", "--rule", "temp_duplicates", "--digest", digest, "--offset", "1"},
         "invalid_rule_for_command",
         "Duplicate groups require an explicit original selection"},
        {{"execute-cleanup", "--rule", "downloads_large_files", "--digest", "0", "--offset", "1"},
         "invalid_offset",
         "Large-file plans do not support pagination"},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", upper, "--selection-bitmap", "ff"},
         "plan_changed",
         "Files changed after preview; scan and confirm the new plan"},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--offset", "1"},
         "plan_changed",
         "Files changed after preview; scan and confirm the new plan"},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--selection-bitmap", "01",
          "--item-id", id, "--destination", "bin"},
         "invalid_selection",
         bad_bitmap_message},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--selection-bitmap", "04"},
         "invalid_selection",
         bad_bitmap_message},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--selection-bitmap", "00"},
         "invalid_selection",
         bad_bitmap_message},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--item-id", id, "--item-id", id},
         "invalid_selection",
         bad_ids_message},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--item-id", id.substr(1)},
         "invalid_selection",
         bad_ids_message},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--item-id", id, "--item-id",
          std::string(64, 'a'), "--destination", "bin"},
         "selection_changed",
         "The selected files changed; scan and confirm again"},
        {{"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--item-id", id, "--destination",
          "bin"},
         "invalid_destination",
         "Cleanup destination must be trash or permanent"},
    };
    // All requests run on the same files, so one that wrongly moved something would also upset the
    // cases after it.
    for (const auto& c : cases) {
        auto run = answer_in_process(home, c.args);
        EXPECT_EQ(run.out, error_line(c.code, c.message)) << c.code;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 2);
    }
    EXPECT_EQ(fs::file_size(home.tmp() / "a.log"), 3u);
    EXPECT_EQ(fs::file_size(home.tmp() / "b.log"), 4u);
    EXPECT_FALSE(fs::exists(trash()));
}

TEST_F(ExecuteCleanup, AnEmptyPageWithoutSelectionCompletes) {
    const auto digest = plan("user_temp")["digest_sha256"].get<std::string>();
    // Without a selection option an empty page is a completed run of zero items. A bitmap that is
    // given but empty is a different request and is refused below.
    auto run = execute("user_temp", digest);
    EXPECT_EQ(run.out, execution_line("completed", "user_temp", digest, 0, 0, 0, 0, 0, "0 Б", {}));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(execute("user_temp", digest, {"--selection-bitmap", ""}).out,
              error_line("invalid_selection", "The selected item bitmap is invalid"));
}

TEST_F(ExecuteCleanup, BrowserDataWaitsUntilNoBrowserRuns) {
    const auto cookies = home.write_file("home/Library/Application Support/Google/Chrome/Default/Cookies", 8);
    // The process source shows only this test's browser, whatever else runs on the machine.
    bridge_test::BrowserSystem system(home.root());
    const std::map<std::string, std::string> root{{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}};
    // The plan is made before the browser starts, and its digest serves both runs below: the
    // refusal changes no file, so it still fits.
    const auto digest = plan("browser_cookies", root)["digest_sha256"].get<std::string>();
    const std::vector<std::string> args{"execute-cleanup", "--rule", "browser_cookies", "--digest", digest};
    {
        // Lives only to the end of this block, so the same request that is refused inside it goes
        // through after it.
        const bridge_test::BrowserSleeper firefox(home.tmp() / "firefox", false);
        system.show(firefox.pid());
        // No using declaration names run_bridge; the compiler finds it in bridge_test through the
        // type of home.
        EXPECT_EQ(run_bridge(home, args, root).out,
                  error_line("browser_busy", "Close the running browser before cleaning its data"));
        EXPECT_TRUE(fs::exists(cookies));
    }
    auto run = run_bridge(home, args, root);
    EXPECT_EQ(nlohmann::json::parse(run.out)["status"], "completed") << run.out;
    EXPECT_FALSE(fs::exists(cookies));
}

TEST_F(ExecuteCleanup, PermissionFailuresOfAnUnprivilegedUser) {
    // The user owns the home and the temporary folder, not the folder "locked" in it.
    fs::permissions(home.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // Created by the test process, which keeps the folder locked. The other user can list it but
    // not take a file out of it.
    const auto locked = home.write_file("tmp/locked/held.log", 6);
    const auto own = home.write_file("tmp/own.log", 2);
    // The folder locked is left out of this list on purpose. Handing files to another user needs a
    // privileged test process, hence the assert.
    for (const auto& path : {home.home(), home.tmp(), own})
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    // Runs the bridge through setpriv as the other user, since root would not be stopped by the
    // folder's permissions.
    auto as_nobody = [&](std::vector<std::string> args) {
        std::vector<std::string> setpriv{"--reuid=65534", "--regid=65534", "--clear-groups",
                                         bridge_test::bridge_path()};
        setpriv.insert(setpriv.end(), args.begin(), args.end());
        return bridge_test::run_program("/usr/bin/setpriv", setpriv,
                                        {{"HOME", home.home().string()}, {"TMPDIR", home.tmp().string()}});
    };
    // Asked anew before each run and as the same user: the first run moves own.log away, which
    // changes the plan.
    auto digest_now = [&] {
        auto run = as_nobody({"cleanup-plan", "--rule", "user_temp"});
        return nlohmann::json::parse(run.out)["digest_sha256"].get<std::string>();
    };

    auto to_trash = as_nobody({"execute-cleanup", "--rule", "user_temp", "--digest", digest_now()});
    // Two planned, one moved, one failed; moved_bytes is 2 because the 6 bytes of the failed file
    // do not count. The digest is read from the answer itself, as the one sent was not kept.
    EXPECT_EQ(
        to_trash.out,
        execution_line("partial", "user_temp",
                       nlohmann::json::parse(to_trash.out)["digest_sha256"].get<std::string>(), 2, 1, 0, 1, 2,
                       "2 Б",
                       {{tmp() / "locked/held.log", "6 Б", 6, "failed", "Permission denied (os error 13)"},
                        {tmp() / "own.log", "2 Б", 2, "moved", "ok"}}));
    // A partial result still exits with 0; only the status and the items tell of the failure.
    EXPECT_EQ(to_trash.exit_status, 0);
    EXPECT_TRUE(fs::exists(locked));
    // The info file made for the item that could not move is gone again.
    std::vector<std::string> infos;
    for (const auto& entry : fs::directory_iterator(trash() / "info"))
        infos.push_back(entry.path().filename());
    EXPECT_EQ(infos, std::vector<std::string>{"own.log.trashinfo"});

    auto permanent = as_nobody(
        {"execute-cleanup", "--rule", "user_temp", "--digest", digest_now(), "--destination", "permanent"});
    // With own.log gone, held.log is the first item. A permanent removal puts remove_failed:
    // before the system's text, while the move to the trash gave the bare text.
    EXPECT_EQ(nlohmann::json::parse(permanent.out)["items"][0]["code"],
              "remove_failed:Permission denied (os error 13)");
    EXPECT_TRUE(fs::exists(locked));
}

}  // namespace
