/*
 * Checks which files a cleanup plan holds, in what order, and how its pages, item ids and digest
 * are formed. The fixture puts files into a temporary home, answers the command inside the test
 * process and compares the complete output line or the parsed fields. For the full page, the
 * expected digest is computed again from the rule name and from the path, size and action of each
 * item. The large-file test then passes a plan's digest to execute-cleanup to show that the two
 * commands agree.
 */
#include "ravirov_core/cleanup_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

// Keeps the raw path apart from the text shown, because a file name need not be valid UTF-8. The
// id is computed from the raw bytes, while the JSON carries the readable text.
struct PlannedFile {
    fs::path path;  // raw bytes
    std::string text;
    std::string size;
    std::uint64_t bytes;
};

// Builds the complete expected output, with its final newline. ordered_json keeps the order of
// insertion, so the order of the assignments below is part of what is checked.
std::string plan_line(const std::string& rule, const std::string& digest, const std::string& total,
                      std::uint64_t total_bytes, bool truncated, const std::vector<PlannedFile>& items,
                      std::uint64_t offset, bool has_more) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "ok";
    answer["source"] = "core";
    answer["rule_id"] = rule;
    answer["digest_sha256"] = digest;
    answer["total"] = total;
    answer["total_bytes"] = total_bytes;
    answer["requires_elevation"] = false;
    answer["skipped"] = 0;
    answer["truncated"] = truncated;
    // Set explicitly because a value that is never filled would be written as null, while a plan
    // without items has to show [].
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : items) {
        answer["items"].push_back({{"id", ravirov::cleanup_item_id(rule, item.path, item.bytes, false)},
                                   {"path", item.text},
                                   {"size", item.size},
                                   {"size_bytes", item.bytes},
                                   {"action", "move_to_recycle_bin"},
                                   {"recoverable", true}});
    }
    answer["offset"] = offset;
    answer["has_more"] = has_more;
    return answer.dump() + "\n";
}

class CleanupPlanCommand : public ::testing::Test {
  protected:
    TempHome home;

    // Requires one exact line, nothing on the error stream and status 0. The checks do not stop
    // the test, so one run shows every mismatch.
    std::string expect_answer(const std::vector<std::string>& args, const std::string& line) {
        auto run = answer_in_process(home, args);
        EXPECT_EQ(run.out, line);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
        return run.out;
    }

    // Limit and offset are passed as text, which allows malformed and very large values to be
    // tried.
    nlohmann::json page(const std::string& limit, const std::string& offset) {
        auto run = answer_in_process(
            home, {"cleanup-plan", "--rule", "user_temp", "--limit", limit, "--offset", offset});
        EXPECT_EQ(run.exit_status, 0);
        return nlohmann::json::parse(run.out);
    }
};

TEST_F(CleanupPlanCommand, APageInPathOrderWithItsIdsAndDigest) {
    // Plans name resolved paths, and a temporary folder may itself lie behind a symbolic link.
    const fs::path tmp = fs::canonical(home.tmp());
    home.write_file("tmp/b/c.log", 3);
    home.write_file("tmp/b.d/e", 5);
    home.write_file("tmp/bad\xff", 1);
    // Paths are ordered by component, not by plain bytes: "b" comes before "b.d", although "."
    // (0x2E) is smaller than "/" (0x2F). The byte 0xFF is not valid UTF-8 and is shown as U+FFFD,
    // the bytes EF BF BD.
    const std::vector<PlannedFile> items = {
        {tmp / "b/c.log", (tmp / "b/c.log").string(), "3 Б", 3},
        {tmp / "b.d/e", (tmp / "b.d/e").string(), "5 Б", 5},
        {tmp / "bad\xff", (tmp / "bad").string() + "\xEF\xBF\xBD", "1 Б", 1}};

    // The digest covers the path bytes, exactly as the item ids do, not the text shown.
    ravirov::Sha256 digest;
    digest.update("user_temp");
    for (const auto& item : items) {
        digest.update(item.path.native());
        // A zero byte ends the path, then the size follows as eight bytes with the lowest first,
        // so 3 becomes 03 and seven zeros. Only one byte is filled in here, so sizes in this test
        // must stay below 256.
        digest.update(std::string(1, '\0') + static_cast<char>(item.bytes) + std::string(7, '\0'));
        digest.update("move_to_recycle_bin");
    }
    const auto line = plan_line("user_temp", digest.hex_digest(), "9 Б", 9, false, items, 0, false);
    expect_answer({"cleanup-plan", "--rule", "user_temp"}, line);
    // Unchanged files give the same page again.
    expect_answer({"cleanup-plan", "--rule", "user_temp"}, line);
}

TEST_F(CleanupPlanCommand, PagesAreWindowsOverTheScanOrder) {
    // Created in reverse, so that the order of the answer cannot come from the order of creation.
    for (const char* name : {"e", "d", "c", "b", "a"}) home.write_file(fs::path("tmp") / name, 1);
    auto paths_of = [](const nlohmann::json& answer) {
        std::vector<std::string> names;
        for (const auto& item : answer["items"])
            names.push_back(fs::path(item["path"].get<std::string>()).filename());
        return names;
    };
    struct Case {
        std::string limit;
        std::string offset;
        std::vector<std::string> names;
        bool has_more;
        bool truncated;
    };
    // Offset 4 leaves only "e", so nothing follows it. An offset beyond the five files gives an
    // empty page and no error. With the largest 64-bit offset, adding the limit of 2 would wrap
    // round to 1 if the count did not saturate.
    const std::vector<Case> cases = {
        {"2", "0", {"a", "b"}, true, true},
        {"2", "2", {"c", "d"}, true, true},
        {"2", "4", {"e"}, false, false},
        {"5", "0", {"a", "b", "c", "d", "e"}, false, false},
        {"2", "9", {}, false, false},
        {"2", "x", {"a", "b"}, true, true},               // a malformed offset reads as 0
        {"2", "18446744073709551615", {}, false, false},  // the scan count saturates
    };
    for (const auto& c : cases) {
        const auto answer = page(c.limit, c.offset);
        EXPECT_EQ(paths_of(answer), c.names) << c.limit << " " << c.offset;
        EXPECT_EQ(answer["has_more"], c.has_more) << c.offset;
        EXPECT_EQ(answer["truncated"], c.truncated) << c.offset;
        // The answer gives back the offset as it was read. "x" is handled apart because
        // std::stoull would throw on it.
        EXPECT_EQ(answer["offset"], c.offset == "x" ? 0 : std::stoull(c.offset));
    }
    // With no items on the page, only the rule name goes into the digest.
    EXPECT_EQ(page("2", "9")["digest_sha256"], ravirov::sha256_hex("user_temp"));
}

TEST_F(CleanupPlanCommand, ARuleWithoutRootsIsSealedByItsId) {
    // A rule that finds nothing still answers ok, with a zero total and an empty list. The digest
    // is written out, so this check does not lean on the hash code under test.
    expect_answer(
        {"cleanup-plan", "--rule", "linux_user_logs"},
        plan_line("linux_user_logs", "2833f2826b5e219477a050ace3a671ea9e5a093795c8cab8325a94b7913433f2",
                  "0 Б", 0, false, {}, 0, false));
}

TEST_F(CleanupPlanCommand, LargeFilesAreChosenBySizeAndListedInPathOrder) {
    const auto base = fs::canonical(home.home());
    constexpr std::uint64_t kMiB = 1024 * 1024;
    // These paths are relative to the temporary root, which is why they start with "home/",
    // whereas base is already the home folder.
    for (const auto& [relative, size] :
         std::vector<std::pair<std::string, std::uint64_t>>{{"home/Downloads/z.iso", 300 * kMiB},
                                                            {"home/Documents/a.bin", 200 * kMiB},
                                                            {"home/Movies/m.bin", 150 * kMiB},
                                                            {"home/Music/small.bin", 99 * kMiB}}) {
        // Extending an empty file gives it the size without writing its contents, which costs
        // little space where the file system supports sparse files.
        fs::resize_file(home.write_file(relative, 0), size);
    }
    auto run = answer_in_process(home, {"cleanup-plan", "--rule", "downloads_large_files", "--limit", "2"});
    const auto answer = nlohmann::json::parse(run.out);
    ASSERT_EQ(answer["items"].size(), 2u);
    // The limit picks the two largest files, 300 and 200 MiB. They are then listed by path, so
    // Documents comes before Downloads although its file is smaller.
    EXPECT_EQ(answer["items"][0]["path"], (base / "Documents/a.bin").string());
    EXPECT_EQ(answer["items"][1]["path"], (base / "Downloads/z.iso").string());
    EXPECT_EQ(answer["total_bytes"], 500 * kMiB);
    // Movies/m.bin was left out, yet no further page is announced, because this rule refuses an
    // offset.
    EXPECT_EQ(answer["has_more"], false);
    EXPECT_EQ(answer["truncated"], false);

    // The rule and limit must be those of the plan, since its digest covers exactly the two files
    // chosen with them.
    auto executed =
        answer_in_process(home, {"execute-cleanup", "--rule", "downloads_large_files", "--limit", "2",
                                 "--digest", answer["digest_sha256"], "--destination", "permanent"});
    EXPECT_EQ(nlohmann::json::parse(executed.out)["moved"], 2) << executed.out;
    EXPECT_FALSE(fs::exists(base / "Downloads/z.iso"));
    EXPECT_TRUE(fs::exists(base / "Movies/m.bin"));
}

TEST_F(CleanupPlanCommand, DuplicateGroupsAndPagedLargeFilesAreRefused) {
    home.write_file("tmp/a", 1);
    struct Case {
        std::vector<std::string> args;
        std::string code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"cleanup-plan", "--rule", "temp_duplicates"},
         "invalid_rule_for_command",
         "Duplicate groups require an explicit original selection"},
        {{"cleanup-plan", "--rule", "downloads_large_files", "--offset", "1"},
         "invalid_offset",
         "Large-file plans do not support pagination"},
    };
    // A refusal is still one JSON line on standard output; the exit status 2 marks it as an error.
    for (const auto& c : cases) {
        auto run = answer_in_process(home, c.args);
        nlohmann::ordered_json error{
            {"protocol_version", 1}, {"status", "error"}, {"code", c.code}, {"message", c.message}};
        EXPECT_EQ(run.out, error.dump() + "\n");
        EXPECT_EQ(run.exit_status, 2);
    }
}

}  // namespace
