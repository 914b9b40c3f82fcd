/*
 * Runs the bridge's duplicates command on temporary home folders and compares its whole JSON
 * answer, as text, with one built by the test. A test first writes small files with a fixed
 * modification time, then runs the command with a rule, and a helper turns the expected groups
 * into the line that should be printed, using the core library's own digest and id functions.
 * Covered are the order and limit of groups, which folder counts as home, answers without groups,
 * a rule of the wrong kind and files above the size limit.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "duplicates/duplicate_scan.h"
#include "ravirov_core/cleanup_plan.h"
#include "ravirov_core/duplicate_finder.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

constexpr std::int64_t kSeconds = 1700000000;
constexpr long kNanoseconds = 123456789;
// The same instant in milliseconds, with the rest cut off: 1700000000 * 1000 + 123456789 / 1000000
// = 1700000000123. Change it together with the two constants above.
constexpr std::uint64_t kModifiedMs = 1700000000123;

fs::path write_text(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    // The first entry leaves the access time alone and the second sets the modification time. The
    // stream above is a temporary that closes at the end of its statement, so no late write can
    // move the time again.
    const timespec times[2] = {{0, UTIME_OMIT}, {kSeconds, kNanoseconds}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

struct Group {
    std::string content;
    std::vector<fs::path> paths;
};

// The keys keep the order in which they are assigned here, and the answer is compared as text, so
// these lines must follow the order the command prints. Groups and paths are not sorted either:
// the caller lists them as it expects them.
std::string duplicates_line(const std::string& rule, std::uint64_t skipped, bool truncated,
                            const std::vector<Group>& groups) {
    std::vector<ravirov::DuplicateGroup> sealed;
    for (const auto& group : groups) {
        sealed.push_back({ravirov::sha256_hex(group.content), group.content.size(), group.paths});
    }
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "ok";
    answer["source"] = "core";
    answer["rule_id"] = rule;
    answer["digest_sha256"] = bridge::duplicates_digest(rule, sealed);
    answer["skipped"] = skipped;
    answer["truncated"] = truncated;
    answer["groups"] = nlohmann::ordered_json::array();
    for (const auto& group : sealed) {
        nlohmann::ordered_json item;
        item["sha256"] = group.content_digest;
        item["size"] = std::to_string(group.size) + " Б";
        item["size_bytes"] = group.size;
        item["paths"] = nlohmann::ordered_json::array();
        item["item_ids"] = nlohmann::ordered_json::array();
        item["modified_at_ms"] = nlohmann::ordered_json::array();
        for (const auto& path : group.paths) {
            item["paths"].push_back(path.string());
            item["item_ids"].push_back(ravirov::cleanup_item_id(rule, path, group.size, false));
            item["modified_at_ms"].push_back(kModifiedMs);
        }
        answer["groups"].push_back(item);
    }
    return answer.dump() + "\n";
}

TEST(DuplicatesCommand, ListsGroupsOfTheUserFoldersLargestFirst) {
    TempHome home;
    // Links in the temporary path are resolved first, because the expected paths are compared as
    // text with the printed ones.
    const auto base = fs::canonical(home.home());
    const std::string eight = "abcdefgh";
    const std::string four = "wxyz";
    write_text(base / "Music/sub/a.bin", eight);
    write_text(base / "Downloads/a.bin", eight);
    write_text(base / "Movies/a.bin", eight);
    write_text(base / "Downloads/other.bin", "abcdefgX");  // same size, other content
    write_text(base / "Downloads/b2", four);
    write_text(base / "Downloads/b1", four);
    // Two empty files have equal content, yet no expected group names them: empty files are not
    // reported as duplicates.
    write_text(base / "Downloads/empty1", "");
    write_text(base / "Downloads/empty2", "");
    write_text(base / "Documents/c.bin", four);  // outside the rule's folders

    // Eight bytes come before four, and paths are sorted inside a group. b2 was written before b1,
    // and Music before Downloads, so the order of creation cannot pass for sorting.
    const Group first{eight, {base / "Downloads/a.bin", base / "Movies/a.bin", base / "Music/sub/a.bin"}};
    const Group second{four, {base / "Downloads/b1", base / "Downloads/b2"}};
    auto run = answer_in_process(home, {"duplicates", "--rule", "user_duplicates"});
    EXPECT_EQ(run.out, duplicates_line("user_duplicates", 0, false, {first, second}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);

    // The limit stops the search once it holds that many groups; the scan was complete.
    run = answer_in_process(home, {"duplicates", "--rule", "user_duplicates", "--limit", "1"});
    EXPECT_EQ(run.out, duplicates_line("user_duplicates", 0, false, {first}));
}

TEST(DuplicatesCommand, UserProfileTakesPrecedenceOverHome) {
    TempHome home;
    TempHome profile;
    // This pair would form a group of its own if the folder from HOME were still searched.
    write_text(home.home() / "Downloads/x1", "home");
    write_text(home.home() / "Downloads/x2", "home");
    const auto other = fs::canonical(profile.home());
    write_text(other / "Music/y1", "profile");
    write_text(other / "Movies/y2", "profile");

    const auto run = answer_in_process(home, {"duplicates", "--rule", "user_duplicates"},
                                       {{"USERPROFILE", profile.home().string()}});
    // Downloads is missing below the profile.
    EXPECT_EQ(run.out, duplicates_line("user_duplicates", 1, false,
                                       {{"profile", {other / "Movies/y2", other / "Music/y1"}}}));
    EXPECT_EQ(run.exit_status, 0);
}

TEST(DuplicatesCommand, NothingToGroupAnswersAnEmptyListSealedByTheRuleAlone) {
    TempHome home;
    write_text(home.tmp() / "unique1", "one");
    write_text(home.tmp() / "unique2", "two!");

    // No folder of the rule exists.
    auto run = answer_in_process(home, {"duplicates", "--rule", "user_duplicates"});
    // Each absent folder adds one to the skipped count: all three are missing here, while the
    // profile test lacks one and expects 1.
    EXPECT_EQ(run.out, duplicates_line("user_duplicates", 3, false, {}));
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length. Without it the string would end at the zero
    // byte and the rule name would drop out of the hash.
    EXPECT_EQ(nlohmann::json::parse(run.out)["digest_sha256"],
              ravirov::sha256_hex("kalvor-duplicates-v1\0user_duplicates"s));

    // No home at all: the rule has no folders.
    run = bridge_test::run_program(bridge_test::bridge_path(), {"duplicates", "--rule", "user_duplicates"},
                                   {{"TMPDIR", home.tmp().string()}});
    EXPECT_EQ(run.out, duplicates_line("user_duplicates", 0, false, {}));

    // The two files in the temporary folder hold 3 and 4 bytes, so they cannot be duplicates.
    run = answer_in_process(home, {"duplicates", "--rule", "temp_duplicates"});
    EXPECT_EQ(run.out, duplicates_line("temp_duplicates", 0, false, {}));
    EXPECT_EQ(run.exit_status, 0);

    run = answer_in_process(home, {"duplicates", "--rule", "user_temp"});
    EXPECT_EQ(
        run.out,
        R"({"protocol_version":1,"status":"error","code":"invalid_rule_for_command","message":"Duplicates requires a duplicate rule"})"
        "\n");
    EXPECT_EQ(run.exit_status, 2);
}

TEST(DuplicatesCommand, FilesAboveTheSizeLimitAreNeverOpened) {
    TempHome home;
    const auto base = fs::canonical(home.home());
    std::vector<fs::path> large;
    for (const auto* name : {"Downloads/huge1.img", "Movies/huge2.img"}) {
        large.push_back(write_text(base / name, ""));
        // One byte over the limit is the smallest size that must be left out. Both files get the
        // same size and read as zeros, so they would be a matching pair if the limit did not hold.
        fs::resize_file(large.back(), ravirov::kDuplicateMaximumFileSize + 1);
        const timespec times[2] = {{0, UTIME_OMIT}, {kSeconds, kNanoseconds}};
        ::utimensat(AT_FDCWD, large.back().c_str(), times, 0);
    }
    write_text(base / "Downloads/small1", "same");
    write_text(base / "Music/small2", "same");

    // Non-blocking, so that the read at the end returns at once when no event is waiting instead
    // of hanging the test.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watches start after the files are made, so the test's own opens are not recorded.
    for (const auto& path : large) ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);

    const auto run = answer_in_process(home, {"duplicates", "--rule", "user_duplicates"});
    EXPECT_EQ(run.out, duplicates_line("user_duplicates", 0, false,
                                       {{"same", {base / "Downloads/small1", base / "Music/small2"}}}));

    char events[4096];
    // Events stay queued until they are read, so one read after the run is enough. It gives -1 if
    // nothing was opened and a positive byte count otherwise.
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "a file above the limit was opened";
    ::close(watch);
}

}  // namespace
