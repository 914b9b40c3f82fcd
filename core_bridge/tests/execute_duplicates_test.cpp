/*
 * Checks that execute-duplicates removes the chosen copies only while one named original stays in
 * each group it changes, and that a refused request touches nothing. Before each test the fixture
 * writes five small files, runs the duplicates listing and keeps its digest and the id of each
 * path. The tests build their requests from these values, so the files have to match that listing
 * when a request is sent. Answers are compared as whole lines and the remaining files by content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::BridgeRun;
using bridge_test::TempHome;

// A missing file reads as an empty string, so a content check fails for a removed file as well as
// for a changed one.
std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string error_line(const std::string& code, const std::string& message) {
    nlohmann::ordered_json error{
        {"protocol_version", 1}, {"status", "error"}, {"code", code}, {"message", message}};
    return error.dump() + "\n";
}

// Used to send digests and ids in capitals. The lambda takes an unsigned char because toupper is
// undefined for negative values.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Three copies of one text across the rule's folders and a pair of another.
class ExecuteDuplicates : public ::testing::Test {
  protected:
    // Serves both to create the files and to check them later. It yields two groups: three files
    // of 12 bytes and two of 4.
    const std::map<std::string, std::string> kFiles = {
        {"Downloads/one.txt", "same-content"},
        {"Movies/two.txt", "same-content"},
        {"Music/three.txt", "same-content"},
        {"Downloads/p1", "pair"},
        {"Downloads/p2", "pair"},
    };
    TempHome home;
    fs::path base;
    std::string digest;
    std::map<std::string, std::string> ids;  // by relative path

    void SetUp() override {
        base = fs::canonical(home.home());
        for (const auto& [relative, content] : kFiles) {
            fs::create_directories((base / relative).parent_path());
            std::ofstream(base / relative, std::ios::binary) << content;
        }
        const auto run = answer_in_process(home, {"duplicates", "--rule", "user_duplicates"});
        // A failed assert here ends the set-up, and the test body is then not run with an empty
        // digest or missing ids.
        ASSERT_EQ(run.exit_status, 0) << run.out;
        const auto listing = nlohmann::json::parse(run.out);
        digest = listing["digest_sha256"];
        for (const auto& group : listing["groups"]) {
            // Paths and item_ids are parallel lists: the id at position i belongs to the path at
            // position i.
            for (std::size_t i = 0; i < group["paths"].size(); ++i) {
                const auto path = fs::path(group["paths"][i].get<std::string>());
                // Works on the text of the paths alone, so base has to be resolved like the listed
                // ones. The key for the second file is then Movies/two.txt.
                ids[path.lexically_relative(base).string()] = group["item_ids"][i];
            }
        }
        // Each file must be listed. Without this check a lookup such as ids["Downloads/p1"] would
        // quietly insert an empty id and the test would send that.
        ASSERT_EQ(ids.size(), kFiles.size());
    }

    // The rule and digest come from the caller too, so that a refusal test can leave them out or
    // spoil them.
    BridgeRun execute(const std::vector<std::string>& options) {
        std::vector<std::string> args{"execute-duplicates"};
        args.insert(args.end(), options.begin(), options.end());
        return answer_in_process(home, args);
    }

    void expect_all_files_intact() {
        for (const auto& [relative, content] : kFiles)
            EXPECT_EQ(read_text(base / relative), content) << relative;
    }
};

TEST_F(ExecuteDuplicates, RefusalsComeInTheirOrderAndTouchNothing) {
    // All three belong to one group. Naming both one and three as originals therefore gives that
    // group two, which is refused just like naming none.
    const auto one = ids["Downloads/one.txt"];
    const auto two = ids["Movies/two.txt"];
    const auto three = ids["Music/three.txt"];
    // Has the length of a real id but belongs to no file, so it passes the check of form and fails
    // only when it is looked up.
    const std::string unknown(64, 'a');
    // The digest with an added 0 is a character too long, and the id without its first character
    // is one too short. Capitals do pass the checks of form: the case with a capital digest and
    // item id is refused for its repeated original, and the next one, with a valid selection, for
    // a changed plan.
    struct Case {
        std::vector<std::string> options;
        std::string code;
        std::string message;
    };
    // The cases follow the order of the checks, and many also carry faults that are tested later.
    // The third has a malformed digest and a malformed original, but is answered for having no
    // item to remove.
    const std::vector<Case> cases = {
        {{"--rule", "temp_duplicates"},
         "invalid_rule_for_command",
         "Duplicate execution requires user_duplicates"},
        {{"--rule", "user_duplicates", "--original-id", "zz"},
         "missing_digest",
         "A confirmation digest is required"},
        {{"--rule", "user_duplicates", "--digest", "zz", "--original-id", "zz"},
         "empty_selection",
         "Select at least one duplicate copy"},
        {{"--rule", "user_duplicates", "--digest", digest + "0", "--item-id", "zz"},
         "invalid_digest",
         "The confirmation digest is malformed"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two, "--item-id", two,
          "--original-id", "zz"},
         "invalid_selection",
         "The selected item identifiers are invalid"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two.substr(1)},
         "invalid_selection",
         "The selected item identifiers are invalid"},
        {{"--rule", "user_duplicates", "--digest", upper(digest), "--item-id", upper(two), "--original-id",
          one, "--original-id", one},
         "invalid_original_selection",
         "The selected original identifiers are invalid"},
        {{"--rule", "user_duplicates", "--digest", upper(digest), "--item-id", two, "--original-id", one},
         "plan_changed",
         "Duplicate files changed; scan and confirm again"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two, "--destination", "Trash"},
         "original_required",
         "Exactly one selected original must remain in every changed duplicate group"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two, "--original-id", one,
          "--original-id", three},
         "original_required",
         "Exactly one selected original must remain in every changed duplicate group"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", ids["Downloads/p1"], "--item-id",
          ids["Downloads/p2"], "--original-id", ids["Downloads/p1"]},
         "original_selected_for_removal",
         "The selected original cannot be removed"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two, "--item-id", unknown,
          "--original-id", one, "--original-id", unknown, "--destination", "Trash"},
         "selection_changed",
         "The selected duplicate files changed; scan again"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two, "--original-id", one,
          "--original-id", unknown, "--destination", "Trash"},
         "original_selection_changed",
         "The selected original files changed; scan again"},
        {{"--rule", "user_duplicates", "--digest", digest, "--item-id", two, "--original-id", one,
          "--destination", "Trash"},
         "invalid_destination",
         "Duplicate destination must be trash, permanent or secure"},
    };
    for (const auto& c : cases) {
        const auto run = execute(c.options);
        EXPECT_EQ(run.out, error_line(c.code, c.message)) << c.code;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 2);
    }
    // One look after all requests is enough, since nothing in between restores a file.
    expect_all_files_intact();
    EXPECT_FALSE(fs::exists(home.home() / ".local/share/Trash/files"));
}

// Fits only runs in which each planned copy was removed: planned and moved are both the length of
// the list, and the bytes are summed from the contents. Items are written in the given order,
// which must be that of the answer.
std::string execution_line(const std::string& digest,
                           const std::vector<std::pair<fs::path, std::string>>& moved) {
    std::uint64_t bytes = 0;
    for (const auto& item : moved) bytes += item.second.size();
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "completed";
    answer["source"] = "core";
    answer["rule_id"] = "user_duplicates";
    answer["digest_sha256"] = digest;
    answer["planned"] = moved.size();
    answer["moved"] = moved.size();
    answer["skipped"] = 0;
    answer["failed"] = 0;
    answer["moved_bytes"] = bytes;
    answer["moved_size"] = std::to_string(bytes) + " Б";
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& [path, content] : moved) {
        answer["items"].push_back({{"path", path.string()},
                                   {"size", std::to_string(content.size()) + " Б"},
                                   {"size_bytes", content.size()},
                                   {"status", "moved"},
                                   {"code", "ok"}});
    }
    return answer.dump() + "\n";
}

// The same request runs four times, with the destination left out and then with each accepted
// value. Leaving it out must act like trash.
TEST_F(ExecuteDuplicates, RemovesTheCopiesAndKeepsTheOriginalToEveryDestination) {
    const auto trash = home.home() / ".local/share/Trash/files";
    struct Case {
        std::vector<std::string> destination;
        bool in_trash;
    };
    for (const auto& c : std::vector<Case>{{{}, true},
                                           {{"--destination", "trash"}, true},
                                           {{"--destination", "permanent"}, false},
                                           {{"--destination", "secure"}, false}}) {
        // The original of the untouched pair is accepted and changes nothing.
        std::vector<std::string> options{
            "--rule",        "user_duplicates",     "--digest",      digest,
            "--item-id",     ids["Movies/two.txt"], "--original-id", ids["Downloads/one.txt"],
            "--original-id", ids["Downloads/p2"]};
        options.insert(options.end(), c.destination.begin(), c.destination.end());
        const auto run = execute(options);
        EXPECT_EQ(run.out, execution_line(digest, {{base / "Movies/two.txt", "same-content"}}));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);

        EXPECT_FALSE(fs::exists(base / "Movies/two.txt"));
        for (const auto* kept : {"Downloads/one.txt", "Music/three.txt", "Downloads/p1", "Downloads/p2"}) {
            EXPECT_EQ(read_text(base / kept), kFiles.at(kept)) << kept;
        }
        // Permanent and secure must leave no copy in the trash.
        EXPECT_EQ(fs::exists(trash / "two.txt"), c.in_trash);

        // Puts the start state back for the next round. An old two.txt in the trash would spoil
        // the check above. The rewritten file has a new modification time, but the listing's
        // digest is built from the rule and each group's content hash, size and paths, so the
        // saved digest and ids still fit.
        fs::remove_all(home.home() / ".local");
        std::ofstream(base / "Movies/two.txt", std::ios::binary) << "same-content";
    }
}

TEST_F(ExecuteDuplicates, SeveralGroupsAtOnceKeepOneFileOfEach) {
    // The copies are named out of path order and the originals after them, so the answer cannot
    // just repeat the request. Two groups lose files, each with its own original: p2 stays for p1,
    // one.txt for the other two. The removed bytes are 4 + 12 + 12 = 28.
    const auto run = execute({"--rule", "user_duplicates", "--digest", digest, "--item-id",
                              ids["Music/three.txt"], "--item-id", ids["Downloads/p1"], "--item-id",
                              ids["Movies/two.txt"], "--original-id", ids["Downloads/p2"], "--original-id",
                              ids["Downloads/one.txt"], "--destination", "permanent"});
    // The plan puts the copies in path order.
    EXPECT_EQ(run.out, execution_line(digest, {{base / "Downloads/p1", "pair"},
                                               {base / "Movies/two.txt", "same-content"},
                                               {base / "Music/three.txt", "same-content"}}));
    EXPECT_EQ(read_text(base / "Downloads/one.txt"), "same-content");
    EXPECT_EQ(read_text(base / "Downloads/p2"), "pair");
    EXPECT_FALSE(fs::exists(base / "Movies/two.txt"));
    EXPECT_FALSE(fs::exists(base / "Music/three.txt"));
    EXPECT_FALSE(fs::exists(base / "Downloads/p1"));

    // The listing changed: the old confirmation no longer holds.
    const auto again = execute({"--rule", "user_duplicates", "--digest", digest, "--item-id",
                                ids["Music/three.txt"], "--original-id", ids["Downloads/one.txt"]});
    // The id of three.txt no longer names a file either, but the digest is checked first, so the
    // answer is about the changed plan and not the selection.
    EXPECT_EQ(again.out, error_line("plan_changed", "Duplicate files changed; scan and confirm again"));
}

}  // namespace
