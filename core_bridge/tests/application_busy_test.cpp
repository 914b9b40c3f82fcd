/*
 * Runs the bridge's busy listing and close commands against real sleeping processes and checks
 * what is listed, what gets signalled and what the answer says. The fixture writes a bundle,
 * starts copies of a sleeper inside or outside it and shows their pids to the test's process
 * source. A test takes ids from the listing, or computes them from pid and command, and hands them
 * to the close command. Tests then look at the sleepers themselves as well as at the counts,
 * because a counted request does not prove that the process ended.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "application_commands.h"
#include "applications/busy_processes.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BrowserSleeper;
using nlohmann::json;

constexpr std::string_view kReason =
    "Процесс использует файлы приложения. Перед удалением требуется явное подтверждение завершения.";

// Foo.app in the temporary home's Applications, and real programs started from
// copies of a sleeper; the test system root's process source shows only those,
// ps is the real stand-in and kill the system's own.
class ApplicationBusy : public bridge_test::ApplicationCommandTest {
  protected:
    // Canonical, because the paths built from it are compared as text with the paths the bridge
    // prints.
    fs::path bundle;
    // In start order, so tests address them by index. The pointers keep the references returned by
    // start() valid when the vector grows.
    std::vector<std::unique_ptr<BrowserSleeper>> sleepers;

    void SetUp() override {
        bundle = fs::canonical(
            bridge_test::write_bundle(temp.home() / "Applications", "Foo.app",
                                      {{"CFBundleIdentifier", "com.example.foo"}, {"CFBundleName", "Foo"}}));
        // Creating a link fails if the name is already taken, so whatever stands there has to go
        // first.
        fs::remove(system.root() / "bin/kill");
        fs::create_symlink("/bin/kill", system.root() / "bin/kill");
    }

    fs::path executable() const { return bundle / "Contents/MacOS/Foo"; }

    // Starts a copy of the sleeper at the given path, as another user if one is named. Without
    // show() the process would run but stay out of the listing.
    BrowserSleeper& start(const fs::path& program, bool ignores_terminate = false,
                          std::optional<uid_t> user = std::nullopt) {
        sleepers.push_back(std::make_unique<BrowserSleeper>(program, ignores_terminate,
                                                            BrowserSleeper::Placement::copied, user));
        system.show(sleepers.back()->pid());
        return *sleepers.back();
    }

    std::string application_id() { return first_application_id(); }

    // The answer's ids of the busy processes, in order.
    std::vector<std::string> busy_ids() {
        std::vector<std::string> ids;
        const auto listed = answer({"application-busy", "--id", application_id()});
        for (const auto& record : listed["busy_objects"]) ids.push_back(record["id"]);
        return ids;
    }

    // Each id gets its own --item-id. An empty list sends none, which the bridge treats as nothing
    // chosen and not as everything: a busy process is then counted as skipped.
    json close(const std::vector<std::string>& ids) {
        std::vector<std::string> args{"close-application-busy", "--id", application_id()};
        for (const auto& id : ids) args.insert(args.end(), {"--item-id", id});
        return answer(args);
    }
};

// The id is made from the pid together with the command text as listed, arguments included, so
// tests can name a process without asking the bridge first.
std::string busy_id(std::uint32_t pid, const std::string& command) {
    return bridge::busy_id("process", pid, command);
}

TEST_F(ApplicationBusy, ListsOnlyProgramsInsideTheBundleWithKeysInByteOrder) {
    const auto& inside = start(executable());
    const auto& outside = start(temp.root() / "elsewhere/Foo");
    start(temp.root() / "Foo.app-copy/Contents/MacOS/Foo");  // shares the bundle path as a prefix only
    const auto id = application_id();
    const auto first = bridge({"application-busy", "--id", id});
    const auto path = executable().string();
    // Compared as raw text, since parsing would hide the key order and the closing line break.
    EXPECT_EQ(first.out,
              R"({"application_id":")" + id + R"(","busy_objects":[{"close_supported":true,"id":")" +
                  busy_id(inside.pid(), path) + R"(","kind":"process","name":")" + path + R"(","path":")" +
                  path + R"(","pid":)" + std::to_string(inside.pid()) + R"(,"reason":")" +
                  std::string(kReason) +
                  R"(","state":"running"}],"protocol_version":1,"source":"core","status":"validated"})"
                  "\n");
    EXPECT_EQ(bridge({"application-busy", "--id", id}).out, first.out);

    // The second id is well formed and belongs to a live process, but that process is not busy for
    // this application. It is dropped without being counted, which is why closed is 1 and skipped
    // is 0.
    const auto closed = close(
        {busy_id(inside.pid(), path), busy_id(outside.pid(), (temp.root() / "elsewhere/Foo").string())});
    EXPECT_EQ(closed["status"], "completed") << closed;
    EXPECT_EQ(closed["closed"], 1);
    EXPECT_EQ(closed["skipped"], 0);
    EXPECT_EQ(closed["messages"], json::array());
    EXPECT_TRUE(sleepers[0]->ended());
    EXPECT_FALSE(sleepers[1]->ended());
    EXPECT_FALSE(sleepers[2]->ended());
}

TEST_F(ApplicationBusy, AProcessIgnoringTheRequestStaysBusy) {
    // This sleeper survives the terminate request, so both cases below can use the same process.
    start(executable(), true);
    const auto remaining = "Остался занят объект: " + executable().string();
    struct Case {
        bool selected;
        unsigned closed;
        unsigned skipped;
    };
    // The closed count is the number of requests that went through, not of processes that ended:
    // choosing the sleeper gives 1 and 0, choosing nothing gives 0 and 1. Either way it is still
    // there when the bridge looks again, so the status is partial and the message names it.
    for (const auto& [selected, closed, skipped] : {Case{true, 1, 0}, Case{false, 0, 1}}) {
        const auto closed_answer = close(selected ? busy_ids() : std::vector<std::string>{});
        EXPECT_EQ(closed_answer.dump(), json({{"protocol_version", 1},
                                              {"status", "partial"},
                                              {"source", "core"},
                                              {"application_id", application_id()},
                                              {"closed", closed},
                                              {"skipped", skipped},
                                              {"messages", {remaining}}})
                                            .dump());
    }
    EXPECT_FALSE(sleepers[0]->ended());
}

TEST_F(ApplicationBusy, NothingBusyCompletesAndUnknownIdsAreIgnored) {
    // A well-formed id that matches no process. No sleeper was started, so nothing is closed,
    // skipped or left over, and that counts as completed.
    const auto closed = close({std::string(64, 'a')});
    EXPECT_EQ(closed["status"], "completed");
    EXPECT_EQ(closed["closed"], 0);
    EXPECT_EQ(closed["skipped"], 0);
    EXPECT_EQ(answer({"application-busy", "--id", application_id()})["busy_objects"],
              nlohmann::ordered_json::array());
}

TEST_F(ApplicationBusy, FailedTerminateRequestsBecomeMessages) {
    start(executable());
    const auto name = executable().string();
    struct Case {
        const char* kill_script;  // nothing: no kill at all
        std::string message;
    };
    // Three ways for the request to fail: kill exits with 3, kill dies from its own signal 9, or
    // there is no kill to start. The process is never signalled, so it remains busy for the next
    // round.
    for (const auto& [script, message] :
         {Case{"exit 3", name + ": код exit status: 3"}, Case{"kill -KILL $$", name + ": код signal: 9"},
          Case{nullptr, name + ": No such file or directory (os error 2)"}}) {
        // Takes away the link made in SetUp or the script of the previous round. With a null
        // script this leaves the system root without a kill.
        fs::remove(system.root() / "bin/kill");
        if (script != nullptr) system.replace_tool("/bin/kill", script);
        const auto closed = close(busy_ids());
        EXPECT_EQ(closed["closed"], 0);
        // The failure comes first, then the notice that the object is still busy. A failed request
        // is not counted as closed, unlike one that was delivered and ignored.
        EXPECT_EQ(closed["messages"], json({message, "Остался занят объект: " + name}));
    }
}

TEST_F(ApplicationBusy, ProtectedApplicationIsRefusedBeforeAnySignal) {
    const auto own = fs::canonical(bridge_test::write_bundle(temp.home() / "Applications", "Own.app",
                                                             {{"CFBundleIdentifier", "com.kalvor.ravirov"}}));
    start(own / "Contents/MacOS/Own");
    const auto items = answer({"installed-applications"})["items"];
    // Foo.app from SetUp is listed too, so the protected entry is picked by its flag and not by
    // its position.
    const auto id = items[0]["protected"] == true ? items[0]["id"] : items[1]["id"];
    // No item is chosen here: the application itself is refused, with exit status 2, before the
    // selection matters.
    const auto run = bridge({"close-application-busy", "--id", id});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(json::parse(run.out)["code"], "application_protected");
    EXPECT_EQ(json::parse(run.out)["message"],
              "The protected application cannot be closed by Kalvor Ravirov");
    EXPECT_FALSE(sleepers[0]->ended());
}

TEST_F(ApplicationBusy, MissingOrMalformedIds) {
    for (const auto* word : {"application-busy", "close-application-busy"}) {
        // An option without a value is reported like an absent option. The text xyz fails the form
        // check, while 64 letters b pass it and then match no listed application, hence
        // application_changed.
        for (const auto& [args, code] : std::vector<std::pair<std::vector<std::string>, std::string>>{
                 {{word}, "missing_application_id"},
                 {{word, "--id"}, "missing_application_id"},
                 {{word, "--id", "xyz"}, "invalid_application_id"},
                 {{word, "--id", std::string(64, 'b')}, "application_changed"}}) {
            const auto run = bridge(args);
            EXPECT_EQ(run.exit_status, 2) << word;
            EXPECT_EQ(json::parse(run.out)["code"], code) << word << " " << args.size();
        }
    }
}

// An ordinary user's processes are the only ones that keep an application of
// theirs busy: another user's program running from the bundle (or named after
// it) is neither listed nor signalled.
TEST_F(ApplicationBusy, AnOrdinaryUserCountsOnlyTheirOwnProcesses) {
    // Has to agree with the numbers given to setpriv below. Starting programs as this user needs
    // root rights, so the test has to run as root.
    constexpr uid_t kNobody = 65534;
    // The other user must be able to pass through the temporary root to reach the bundle and the
    // system root.
    fs::permissions(temp.root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const auto& own = start(executable(), false, kNobody);
    const auto helper = bundle / "Contents/MacOS/Helper";
    const auto& other = start(helper);
    // Runs the bridge under the other user's id. The options end with the bridge's path, so the
    // arguments appended after it go to the bridge. HOME still names the temporary home, so that
    // Foo.app is found there.
    const auto as_nobody = [&](const std::vector<std::string>& args) {
        std::vector<std::string> setpriv{"--reuid=65534", "--regid=65534", "--clear-groups",
                                         bridge_test::bridge_path()};
        setpriv.insert(setpriv.end(), args.begin(), args.end());
        const auto run = bridge_test::run_program(
            "/usr/bin/setpriv", setpriv,
            {{"HOME", temp.home().string()}, {"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
        EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
        return json::parse(run.out);
    };
    // Taken as the administrator and then used by the other user, so the id must not depend on who
    // asks.
    const auto id = application_id();
    const auto busy = as_nobody({"application-busy", "--id", id})["busy_objects"];
    ASSERT_EQ(busy.size(), 1u) << busy;
    EXPECT_EQ(busy[0]["pid"], own.pid());
    // The administrator counts everyone's.
    EXPECT_EQ(answer({"application-busy", "--id", id})["busy_objects"].size(), 2u);

    // The helper's id is correct and the administrator's listing would include it, yet for this
    // user it is an unknown id. The status is completed although the helper still runs.
    const auto closed = as_nobody({"close-application-busy", "--id", id, "--item-id", busy[0]["id"],
                                   "--item-id", busy_id(other.pid(), helper.string())});
    EXPECT_EQ(closed["status"], "completed") << closed;
    EXPECT_EQ(closed["closed"], 1);
    EXPECT_TRUE(sleepers[0]->ended());
    EXPECT_FALSE(sleepers[1]->ended());
}

// Lines as a ps tool may print them; the fixture also lists the bridge itself
// (its parent) with the bundle's executable.
TEST_F(ApplicationBusy, PsLinesThatAreNoProcessOfTheBundleAreSkipped) {
    const auto path = executable().string();
    // A leading plus is accepted, as in +413, but x12, a lone sign, a pid without a command and an
    // empty line are dropped. 4294967295 is the largest 32-bit pid and stays, 4294967296 is one
    // too many. Blanks around the command, the carriage return included, are cut, and inner runs
    // of blanks become one space.
    system.replace_tool("/bin/ps", "printf '%s\\n' \"$PPID " + path + "\" 'x12 " + path + "' '+413   " +
                                       path + "   -x  ' '4294967296 " + path + "' '+ " + path + "' '- " +
                                       path + "' '77' '' '4294967295 " + path + "\r' '  9\t" + path + "'");
    std::vector<std::pair<unsigned long, std::string>> listed;
    const auto busy = answer({"application-busy", "--id", application_id()});
    for (const auto& record : busy["busy_objects"]) {
        listed.emplace_back(record["pid"], record["name"]);
        // The id is computed from the tidied command, so extra blanks in the ps line do not change
        // it.
        EXPECT_EQ(record["id"], busy_id(record["pid"].get<std::uint32_t>(), record["name"]));
    }
    // The records keep the order of the ps lines and are not sorted by pid.
    EXPECT_EQ(listed, (std::vector<std::pair<unsigned long, std::string>>{
                          {413, path + " -x"}, {4294967295, path}, {9, path}}));
}

}  // namespace
