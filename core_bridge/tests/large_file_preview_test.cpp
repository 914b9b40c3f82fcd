/*
 * Drives the bridge's `preview` command in process and compares its one output line, byte for
 * byte, with JSON assembled here. Sparse files in a temporary home supply the sizes. The expected
 * text comes from ordered_json, so field order is part of what is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

constexpr std::uint64_t kMiB = 1024 * 1024;

// The file is created empty and then extended, so its length is exact while a file system with
// sparse files stores next to no data.
fs::path sparse_file(const TempHome& home, const fs::path& relative, std::uintmax_t size) {
    const auto path = home.write_file(relative, 0);
    fs::resize_file(path, size);
    return path;
}

// The total is summed from the expected items, so it covers just the files listed in the answer,
// not those a limit leaves out.
std::string preview_line(std::uint64_t skipped, bool truncated,
                         const std::vector<std::tuple<fs::path, std::string, std::uint64_t>>& items) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "ok";
    answer["source"] = "core";
    answer["rule_id"] = "downloads_large_files";
    std::uint64_t total = 0;
    for (const auto& item : items) total += std::get<2>(item);
    answer["total_bytes"] = total;
    answer["skipped"] = skipped;
    answer["truncated"] = truncated;
    answer["items"] = nlohmann::ordered_json::array();
    for (const auto& [path, size, bytes] : items) {
        answer["items"].push_back(
            {{"category", "Крупные файлы на пользовательских и локальных подключённых дисках"},
             {"path", path.string()},
             {"size", size},
             {"size_bytes", bytes},
             {"risk", "medium"}});
    }
    return answer.dump() + "\n";
}

TEST(LargeFilePreview, ListsTheLargestFilesFromTheSizeFloorUp) {
    TempHome home;
    const auto base = fs::canonical(home.home());
    const auto iso = sparse_file(home, "home/Downloads/disk.iso", 200 * kMiB);
    sparse_file(home, "home/Documents/exact.bin", 100 * kMiB);
    // One byte under the 100 MiB floor: it is neither listed nor counted as skipped.
    sparse_file(home, "home/Movies/below.bin", 100 * kMiB - 1);
    fs::create_directories(home.home() / "Music");
    fs::create_symlink(iso, home.home() / "Music/link.iso");

    // Desktop and Pictures do not exist; the link is passed over.
    auto run = answer_in_process(home, {"preview", "--rule", "downloads_large_files"});
    // Skipped is 3: the two missing folders plus the link.
    EXPECT_EQ(run.out, preview_line(3, false,
                                    {{base / "Downloads/disk.iso", "200.0 МБ", 200 * kMiB},
                                     {base / "Documents/exact.bin", "100.0 МБ", 100 * kMiB}}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);

    // With a limit of 1 the total drops from 300 to 200 MiB and truncated turns true; skipped
    // stays 3.
    run = answer_in_process(home, {"preview", "--rule", "downloads_large_files", "--limit", "1"});
    EXPECT_EQ(run.out, preview_line(3, true, {{base / "Downloads/disk.iso", "200.0 МБ", 200 * kMiB}}));
}

}  // namespace
