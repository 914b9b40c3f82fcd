/*
 * Compares the answers of five commands when their folder walks use one thread and when they use
 * two, four or eight. The fixture builds one large home, and each request is then run repeatedly
 * over it with only KALVOR_WALK_THREADS changed. The single-threaded answer is the reference, so
 * the test needs no expected values of its own. It depends on the tree staying unchanged between
 * runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "application_commands.h"

namespace {
namespace fs = std::filesystem;

// A home whose caches, downloads, browser profile and leftovers hold more
// folders than the readers read ahead at once, with links and deep chains.
class WalkThreadAnswers : public bridge_test::ApplicationCommandTest {
  protected:
    void SetUp() override {
        const fs::path home = temp.home();
        // Three trees of 12 tops with 30 folders and 3 files each, 3240 files in all.
        for (int top = 0; top < 12; ++top) {
            for (int folder = 0; folder < 30; ++folder) {
                const auto sub = "f" + std::to_string(folder) + "/inner";
                for (int file = 0; file < 3; ++file) {
                    const auto name = sub + "/file" + std::to_string(file);
                    // Sizes repeat across folders, so the order among equals matters too: file1 of
                    // top0 and file0 of top1 both hold 1 byte.
                    temp.write_file("home/Library/Caches/top" + std::to_string(top) + "/" + name, top + file);
                    temp.write_file("home/Downloads/d" + std::to_string(top) + "/" + name, folder + file);
                    temp.write_file(
                        "home/Library/Application Support/Google/Chrome/Default/IndexedDB/https_site" +
                            std::to_string(top) + ".example_0.indexeddb.leveldb/" + name,
                        folder);
                }
            }
        }
        // A chain of 40 folders, one inside the other, gives a walk depth instead of breadth.
        fs::path chain = home / "Documents";
        for (int level = 0; level < 40; ++level) chain /= "level" + std::to_string(level);
        fs::create_directories(chain);
        temp.write_file("home/Documents/level0/level1/note.txt", 12);
        for (int index = 0; index < 3; ++index) {
            const auto large = home / "Downloads" / ("d" + std::to_string(index)) / "big.iso";
            // truncate stretches a one-byte file to 100, 101 or 102 MiB without writing that much
            // data. write_file takes a path below the temporary root, hence the relative path.
            ASSERT_EQ(::truncate(temp.write_file(large.lexically_relative(temp.root()), 1).c_str(),
                                 (100 + index) * 1024 * 1024),
                      0);
        }
        // Following this link would bring all of Downloads into the size of one cache folder.
        fs::create_directory_symlink(home / "Downloads", home / "Library/Caches/top0/link");
        bridge_test::write_bundle(home / "Applications", "Foo.app",
                                  {{"CFBundleIdentifier", "com.example.foo"}, {"CFBundleName", "Foo"}});
        // The folder carries the bundle identifier of Foo.app, which ties these 80 entries to the
        // application that the uninstall plan is asked about.
        for (int folder = 0; folder < 80; ++folder) {
            temp.write_file("home/Library/Caches/com.example.foo/c" + std::to_string(folder) + "/entry",
                            folder);
        }
    }

    // Standard output and status of a request walked with `threads` threads.
    std::string answer_with(const std::vector<std::string>& args, const std::string& threads) {
        const auto run = bridge(args, {{"KALVOR_WALK_THREADS", threads}});
        // Status and output are joined so that one comparison covers both.
        return std::to_string(run.exit_status) + " " + run.out;
    }
};

TEST_F(WalkThreadAnswers, AreTheSameWithOneThreadAndWithSeveral) {
    const std::vector<std::vector<std::string>> requests = {
        {"preview", "--rule", "macos_user_cache", "--limit", "500"},
        {"storage-map", "--scope", "home"},
        {"cleanup-plan-progress", "--rule", "downloads_large_files"},
        {"browser-domain-inventory", "--limit", "500"},
        {"application-uninstall-plan", "--id", first_application_id()},
    };
    for (const auto& request : requests) {
        const std::string alone = answer_with(request, "1");
        // Without this check, a request that failed the same way with every thread count would
        // pass.
        ASSERT_TRUE(alone.starts_with("0 {")) << alone;
        for (const char* threads : {"2", "4", "8"}) {
            EXPECT_EQ(answer_with(request, threads), alone) << request.front() << " with " << threads;
        }
    }
}

}  // namespace
