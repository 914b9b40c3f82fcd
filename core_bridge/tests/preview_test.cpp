/*
 * Checks the preview command for the temporary files, user cache and user log rules, and which
 * home folder their roots come from. Each test builds a small tree in a temporary home and runs
 * the bridge inside the test process. The first two tests compare the complete output line, so
 * sizes, order, counts of skipped entries and key order are all fixed; the others look only at the
 * items. Because the runs share the process, a test that changes the working folder has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

// One expected row. The readable size is written out by hand beside the byte count, so the
// rounding is checked too.
struct Item {
    fs::path path;
    std::string size;
    std::uint64_t bytes;
};

// Builds the expected line for a successful preview. The total is passed in, not summed from the
// items, so each test states it on its own.
std::string preview_line(const std::string& rule, const std::string& category, std::uint64_t total,
                         std::uint64_t skipped, bool truncated, const std::vector<Item>& items) {
    // Ordered JSON keeps the keys as inserted; plain json would sort them and the text comparison
    // would fail.
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "ok";
    answer["source"] = "core";
    answer["rule_id"] = rule;
    answer["total_bytes"] = total;
    answer["skipped"] = skipped;
    answer["truncated"] = truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& item : items) {
        answer["items"].push_back({{"category", category},
                                   {"path", item.path.string()},
                                   {"size", item.size},
                                   {"size_bytes", item.bytes},
                                   {"risk", "low"}});
    }
    return answer.dump() + "\n";
}

class Preview : public ::testing::Test {
  protected:
    TempHome home;

    void expect_answer(const std::vector<std::string>& args, const std::string& line) {
        auto run = answer_in_process(home, args);
        EXPECT_EQ(run.out, line);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
};

// Files of equal size are ordered by path, as with a.log and small.txt. The link to docs counts as
// the one skipped entry and is not followed, or the two files in docs would appear twice.
TEST_F(Preview, TemporaryFilesLargestFirstWithLinksSkipped) {
    // The answer holds resolved paths, so the expected ones start from the canonical folder as
    // well.
    const fs::path tmp = fs::canonical(home.tmp());
    home.write_file("tmp/a.log", 10);
    home.write_file("tmp/small.txt", 10);
    home.write_file("tmp/docs/report.pdf", 2048);
    home.write_file("tmp/docs/deep/video.bin", 3 * 1024 * 1024);
    fs::create_directory_symlink(tmp / "docs", tmp / "link");
    const std::string category = "Временные файлы пользователя";

    // The total is 3145728 + 2048 + 10 + 10 = 3147796.
    const auto everything = preview_line("user_temp", category, 3147796, 1, false,
                                         {{tmp / "docs/deep/video.bin", "3.0 МБ", 3145728},
                                          {tmp / "docs/report.pdf", "2.0 КБ", 2048},
                                          {tmp / "a.log", "10 Б", 10},
                                          {tmp / "small.txt", "10 Б", 10}});
    expect_answer({"preview", "--rule", "user_temp"}, everything);
    // The relocation words are served exactly like preview.
    expect_answer({"relocate-large-files", "--rule", "user_temp"}, everything);

    // The limit stops the walk after the first two files found, so the largest
    // files deeper in the tree are never reached.
    expect_answer({"preview", "--rule", "user_temp", "--limit", "2"},
                  preview_line("user_temp", category, 20, 1, true,
                               {{tmp / "a.log", "10 Б", 10}, {tmp / "small.txt", "10 Б", 10}}));
}

// Each direct child of the cache folder is one item: com.app holds 1000 + 500 = 1500 bytes, and
// 1500 / 1024 is shown as 1.5. An empty folder is still listed, with size 0.
TEST_F(Preview, UserCacheReportsEachFolderWithItsWholeSize) {
    const fs::path caches = fs::canonical(home.home()) / "Library/Caches";
    home.write_file("home/Library/Caches/com.app/data.bin", 1000);
    home.write_file("home/Library/Caches/com.app/sub/index", 500);
    home.write_file("home/Library/Caches/Documents/kept", 1);
    fs::create_directories(caches / "empty");
    home.write_file("home/Library/Caches/top.log", 100);
    const std::string category = "Пользовательский кэш";
    // Skipped: the two 1C cache roots that do not exist and the protected Documents folder.
    expect_answer({"preview", "--rule", "macos_user_cache"},
                  preview_line("macos_user_cache", category, 1600, 3, false,
                               {{caches / "com.app", "1.5 КБ", 1500},
                                {caches / "top.log", "100 Б", 100},
                                {caches / "empty", "0 Б", 0}}));

    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the next run. com.app grows to 2548 + 500 = 3048 bytes, and the second preview must show
    // that and not the earlier size.
    std::ofstream(caches / "com.app/data.bin", std::ios::app) << std::string(1548, 'x');
    expect_answer({"preview", "--rule", "macos_user_cache"},
                  preview_line("macos_user_cache", category, 3148, 3, false,
                               {{caches / "com.app", "3.0 КБ", 3048},
                                {caches / "top.log", "100 Б", 100},
                                {caches / "empty", "0 Б", 0}}));
}

// Both homes hold a matching log, so a single item proves that the profile was used instead of the
// home, not in addition to it.
TEST_F(Preview, UserProfileTakesPrecedenceOverHome) {
    home.write_file("profile/Library/Logs/app.log", 5);
    home.write_file("home/Library/Logs/other.log", 5);
    auto run = answer_in_process(home, {"preview", "--rule", "macos_user_logs"},
                                 {{"USERPROFILE", (home.root() / "profile").string()}});
    auto answer = nlohmann::json::parse(run.out);
    // Stops the test here if the count is wrong, because the next line reads the first item.
    ASSERT_EQ(answer["items"].size(), 1u);
    EXPECT_EQ(answer["items"][0]["path"],
              (fs::canonical(home.root()) / "profile/Library/Logs/app.log").string());
}

// An empty or relative home would put every home root below the bridge's
// working folder, whatever folder that is: no root is made from it.
TEST_F(Preview, AHomeThatIsNotAnAbsolutePathGivesNoRoots) {
    // Lies exactly where an empty home or "." would lead once the working folder is work, so a
    // root made from either would list it.
    const auto stray = home.write_file("work/Library/Caches/someapp/data", 5);
    const auto started_in = fs::current_path();
    // The working folder belongs to the whole process, and the bridge runs in it; the old one is
    // restored after the loop, before later tests and the removal of the temporary home.
    fs::current_path(home.root() / "work");
    for (const char* relative_home : {"", "."}) {
        const auto run =
            answer_in_process(home, {"preview", "--rule", "macos_user_cache"}, {{"HOME", relative_home}});
        EXPECT_EQ(nlohmann::json::parse(run.out)["items"].size(), 0u) << '"' << relative_home << '"';
    }
    fs::current_path(started_in);
    EXPECT_EQ(fs::file_size(stray), 5u);
}

}  // namespace
