/*
 * Runs the large file scan over temporary trees and checks both what it reports and the progress
 * it announces on the way. A helper builds a rule that matches every file, so the size floor, the
 * number of files to keep, the depth and the entry budget decide the outcome. Another helper runs
 * the scan and stores each progress update next to the final report, which lets a test compare the
 * whole sequence at once. The last test calls the trimming of a file list directly, without a
 * walk.
 */
#include "ravirov_core/large_file_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::kLargeFileMinimumSize;
using ravirov_test::TempFolder;

// The pattern matches files at any depth, so a file missing from a report was left out by one of
// the limits and not by its name.
ravirov::CleanupRule large_file_rule(std::vector<fs::path> roots) {
    ravirov::CleanupRule rule;
    rule.id = "downloads_large_files";
    rule.kind = ravirov::RuleKind::large_files;
    rule.roots = std::move(roots);
    rule.patterns = {"**/*"};
    return rule;
}

// A sparse file: its size costs no disk space.
fs::path sparse_file(const TempFolder& tree, const fs::path& relative, std::uintmax_t size) {
    const auto path = tree.file(relative);
    fs::resize_file(path, size);
    return path;
}

// Holds the root as text and the counters by value, so an update can be compared after the scan
// has ended. The defaulted comparison is what lets whole vectors go into EXPECT_EQ.
struct Progress {
    std::string root;
    std::uint64_t index;
    std::uint64_t total;
    std::uint64_t entries;
    bool operator==(const Progress&) const = default;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same namespace as Progress. Without it a failed comparison would not show readable fields.
void PrintTo(const Progress& p, std::ostream* out) {
    *out << "{" << p.root << ", " << p.index << "/" << p.total << ", " << p.entries << "}";
}

struct Recorded {
    ravirov::ScanReport report;
    std::vector<Progress> progress;
};

// The callback writes into the local result by reference, which works because the scan calls it
// before returning. Updates are therefore stored in the order they were sent.
Recorded walk(const ravirov::CleanupRule& rule, std::uint64_t minimum, std::uint64_t keep,
              std::uint32_t depth, std::uint64_t budget) {
    Recorded recorded;
    recorded.report = ravirov::scan_large_files_with_progress_options(
        rule, minimum, keep, depth, budget, false, [&](const ravirov::LargeFileScanProgress& p) {
            recorded.progress.push_back(
                {p.current_root.string(), p.root_index, p.roots_total, p.entries_scanned});
        });
    return recorded;
}

std::vector<std::pair<fs::path, std::uint64_t>> listed(const ravirov::ScanReport& report) {
    std::vector<std::pair<fs::path, std::uint64_t>> files;
    for (const auto& file : report.files) files.emplace_back(file.path, file.size);
    return files;
}

TEST(LargeFileScan, ReportsRootsAndKeepsFilesFromTheSizeFloorUp) {
    TempFolder tree;
    const auto first = tree.folder("first");
    // The floor is inclusive: a file of exactly the minimum size is kept, while below.bin, one
    // byte smaller, is not.
    const auto exact = sparse_file(tree, "first/Documents/exact.bin", kLargeFileMinimumSize);
    sparse_file(tree, "first/below.bin", kLargeFileMinimumSize - 1);
    const auto big = sparse_file(tree, "first/deep/big.iso", 3 * kLargeFileMinimumSize);
    fs::create_symlink(big, first / "link.iso");
    tree.folder("real");
    fs::create_directory_symlink(tree.path() / "real", tree.path() / "via-link");
    const auto linked_root = tree.path() / "via-link";
    const auto in_linked = sparse_file(tree, "real/movie.mkv", 2 * kLargeFileMinimumSize);
    const auto missing = tree.path() / "missing";

    const auto rule = large_file_rule({first, missing, linked_root});
    const auto result = walk(rule, kLargeFileMinimumSize, 500, 12, 250000);

    // first: Documents, below.bin, deep, link.iso; Documents/exact.bin; deep/big.iso. Then real/movie.mkv.
    const std::vector<Progress> expected = {
        {first.string(), 1, 3, 0},       {first.string(), 1, 3, 1},
        {first.string(), 1, 3, 6},       {missing.string(), 2, 3, 6},
        {linked_root.string(), 3, 3, 6}, {(tree.path() / "real").string(), 3, 3, 7},
    };
    // The entry count runs on across roots instead of starting again. The missing root is
    // announced but adds nothing, so the count stays at 6. The linked root is announced by its
    // link path, and the update after its one entry names the folder it resolves to.
    EXPECT_EQ(result.progress, expected);
    EXPECT_EQ(listed(result.report),
              (std::vector<std::pair<fs::path, std::uint64_t>>{{big, 3 * kLargeFileMinimumSize},
                                                               {in_linked, 2 * kLargeFileMinimumSize},
                                                               {exact, kLargeFileMinimumSize}}));
    // 3 + 2 + 1 times the minimum size, one term for each listed file.
    EXPECT_EQ(result.report.total_bytes, 6 * kLargeFileMinimumSize);
    EXPECT_EQ(result.report.skipped, 2u);  // the link and the missing root
    EXPECT_FALSE(result.report.truncated);

    // The plain walk finds the same.
    const auto plain = ravirov::scan_large_files(rule, kLargeFileMinimumSize, 500, 12, 250000);
    EXPECT_EQ(listed(plain), listed(result.report));
    EXPECT_EQ(plain.skipped, 2u);
}

TEST(LargeFileScan, KeepsTheLargestWithTiesBrokenByPath) {
    TempFolder tree;
    tree.file("b/same", 20);
    tree.file("a/same", 20);
    tree.file("c/larger", 30);
    tree.file("small", 10);

    // The floor of 10 admits all four files, but only two may be kept. The file of 30 bytes comes
    // first, then a/same wins over b/same because its path sorts first.
    const auto report = walk(large_file_rule({tree.path()}), 10, 2, 12, 1000).report;
    EXPECT_EQ(listed(report), (std::vector<std::pair<fs::path, std::uint64_t>>{
                                  {tree.path() / "c/larger", 30}, {tree.path() / "a/same", 20}}));
    // The total covers the kept files, 30 + 20, and not the ones that were cut. Dropping files
    // that passed the floor marks the report as truncated.
    EXPECT_EQ(report.total_bytes, 50u);
    EXPECT_TRUE(report.truncated);
}

TEST(LargeFileScan, EntryBudgetEndsTheWholeWalk) {
    TempFolder tree;
    const auto first = tree.folder("first");
    // 1030 files pass the 512 mark twice and leave a remainder, so updates are due at 512, at 1024
    // and at the end of the root.
    for (int i = 0; i < 1030; ++i) tree.file("first/f" + std::to_string(10000 + i), 1);
    const auto second = tree.folder("second");
    tree.file("second/late", 5);

    const auto rule = large_file_rule({first, second});
    const auto whole = walk(rule, 1, 5000, 12, 5000);
    EXPECT_EQ(whole.progress, (std::vector<Progress>{{first.string(), 1, 2, 0},
                                                     {first.string(), 1, 2, 1},
                                                     {first.string(), 1, 2, 512},
                                                     {first.string(), 1, 2, 1024},
                                                     {first.string(), 1, 2, 1030},
                                                     {second.string(), 2, 2, 1030},
                                                     {second.string(), 2, 2, 1031}}));

    // The budget of 1000 runs out inside the first root. The last update is therefore the one at
    // 512: the root gets no closing update and the second root is not announced.
    const auto cut = walk(rule, 1, 5000, 12, 1000);
    EXPECT_EQ(cut.progress,
              (std::vector<Progress>{
                  {first.string(), 1, 2, 0}, {first.string(), 1, 2, 1}, {first.string(), 1, 2, 512}}));
    EXPECT_EQ(cut.report.files.size(), 1000u);
    EXPECT_TRUE(cut.report.truncated);
}

TEST(LargeFileScan, NothingToKeepOrNoBudgetReportsNothing) {
    TempFolder tree;
    tree.file("a", 50);
    // Either limit at zero ends the scan before the first root is announced, and the report says
    // truncated because the tree was not looked at.
    for (const auto& [keep, budget] : {std::pair{0, 10}, std::pair{10, 0}}) {
        const auto result = walk(large_file_rule({tree.path()}), 1, keep, 12, budget);
        EXPECT_TRUE(result.progress.empty());
        EXPECT_TRUE(result.report.files.empty());
        EXPECT_TRUE(result.report.truncated);
    }
    // Without roots there is nothing left unread, so the empty report counts as complete.
    const auto no_roots = walk(large_file_rule({}), 1, 10, 12, 10);
    EXPECT_TRUE(no_roots.progress.empty());
    EXPECT_FALSE(no_roots.report.truncated);
}

TEST(LargeFileScan, FoldersBelowTheDepthLimitAreNotRead) {
    TempFolder tree;
    tree.file("one/shallow", 5);
    tree.file("one/two/deep", 5);
    // With a depth of 1 the folder one is read but one/two is not. The unread folder is counted as
    // one skipped entry.
    const auto report = walk(large_file_rule({tree.path()}), 1, 10, 1, 1000).report;
    EXPECT_EQ(listed(report),
              (std::vector<std::pair<fs::path, std::uint64_t>>{{tree.path() / "one/shallow", 5}}));
    EXPECT_EQ(report.skipped, 1u);
}

TEST(LargeFileScan, KeepLargestFilesDropsSmallOnesAndCutsToTheLimit) {
    std::vector<ravirov::ScannedFile> files = {{"/a", kLargeFileMinimumSize},
                                               {"/b", kLargeFileMinimumSize - 1},
                                               {"/c", 2 * kLargeFileMinimumSize},
                                               {"/d", kLargeFileMinimumSize}};
    // /b falls below the floor, and /d ties with /a in size but loses on path, so the limit of 2
    // cuts it. The second call finds nothing left to cut and returns false.
    EXPECT_TRUE(ravirov::keep_largest_files(files, 2));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "/c");
    EXPECT_EQ(files[1].path, "/a");
    EXPECT_FALSE(ravirov::keep_largest_files(files, 2));
}

}  // namespace
