/*
 * Runs the rule scanners over real temporary trees. The helpers build a rule in memory, scan_rule
 * reports single files, scan_rule_aggregated reports each child of a root as one item, and
 * found_paths reduces a report to its paths for comparison. The tests tell two outcomes apart:
 * skipped counts entries that were refused or could not be walked, while truncated says that a
 * limit or budget cut the result short.
 */
#include "ravirov_core/rule_scan.h"

#include <gtest/gtest.h>

#include "ravirov_core/large_file_scan.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::ScannedKind;
using ravirov_test::TempFolder;

// The defaults describe a plain, non-aggregated rule that takes every file. Callers that pass
// another kind also pass a matching id, because both are set independently here.
ravirov::CleanupRule rule_over(std::vector<fs::path> roots, std::vector<std::string> patterns = {"**/*"},
                               std::string id = "user_temp", bool aggregate = false,
                               ravirov::RuleKind kind = ravirov::RuleKind::temporary) {
    ravirov::CleanupRule rule;
    rule.id = std::move(id);
    rule.kind = kind;
    rule.roots = std::move(roots);
    rule.patterns = std::move(patterns);
    rule.aggregate = aggregate;
    return rule;
}

// Sets the aggregate flag, without which scan_rule_aggregated falls back to a plain scan.
ravirov::CleanupRule aggregated_rule(std::vector<fs::path> roots) {
    return rule_over(std::move(roots), {"**/*"}, "macos_user_cache", true, ravirov::RuleKind::cache);
}

std::vector<fs::path> found_paths(const ravirov::ScanReport& report) {
    std::vector<fs::path> paths;
    for (const auto& file : report.files) paths.push_back(file.path);
    return paths;
}

// Covers a limit of zero in both scanners and, in the third report, an entry budget of zero. In
// each case the tree does hold a file, so truncated has to be set.
TEST(ScanRule, LimitZeroReturnsAnEmptyTruncatedReport) {
    TempFolder tree;
    tree.file("a");
    for (const auto& report : {ravirov::scan_rule(rule_over({tree.path()}), 0, 10),
                               ravirov::scan_rule_aggregated(aggregated_rule({tree.path()}), 0, 32, 10),
                               ravirov::scan_rule_aggregated(aggregated_rule({tree.path()}), 10, 32, 0)}) {
        EXPECT_TRUE(report.files.empty());
        EXPECT_TRUE(report.truncated);
        EXPECT_EQ(report.skipped, 0u);
    }
}

TEST(ScanRule, TheLimitCutsTheWalkOnlyWhenSomethingIsLeft) {
    TempFolder tree;
    for (const char* name : {"a.log", "b.log", "c.log"}) tree.file(name, 1);

    // Three files match and the limit is three. Reaching the limit alone is not truncation,
    // because nothing is left to look at.
    auto exact = ravirov::scan_rule(rule_over({tree.path()}, {"**/*.log"}), 3, 10);
    EXPECT_EQ(exact.files.size(), 3u);
    EXPECT_FALSE(exact.truncated);

    tree.file("d.txt");  // does not match, but is still an entry left to examine
    auto cut = ravirov::scan_rule(rule_over({tree.path()}, {"**/*.log"}), 3, 10);
    EXPECT_EQ(cut.files.size(), 3u);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.skipped, 0u);
}

// Files directly in a folder come before those in its subfolders, so sub/y precedes sub/deeper/z.
// Names compare as bytes, which puts "B" before "a".
TEST(ScanRule, WalksBreadthFirstInByteOrderOfNames) {
    TempFolder tree;
    tree.file("sub/deeper/z", 1);
    tree.file("sub/y", 2);
    tree.file("b", 3);
    tree.file("a", 4);
    tree.file("B", 5);
    // This name is not valid UTF-8, so the file system under the temporary folder must accept
    // arbitrary bytes. The scan has to report it unchanged.
    tree.file("name\xFF", 6);

    auto report = ravirov::scan_rule(rule_over({tree.path()}), 100, 10);

    const auto& root = tree.path();
    EXPECT_EQ(found_paths(report),
              (std::vector<fs::path>{root / "B", root / "a", root / "b", root / "name\xFF", root / "sub/y",
                                     root / "sub/deeper/z"}));
    // The files are 1 to 6 bytes long, and 1+2+3+4+5+6 = 21.
    EXPECT_EQ(report.total_bytes, 21u);
    EXPECT_EQ(report.skipped, 0u);
    EXPECT_FALSE(report.truncated);
}

TEST(ScanRule, SymbolicLinksAreCountedNotFollowed) {
    TempFolder tree;
    tree.file("root/sub/inner", 1);
    tree.file("outside/secret", 1);
    fs::create_directory_symlink(tree.path() / "root/sub", tree.path() / "root/link-to-sub");
    fs::create_directory_symlink(tree.path() / "outside", tree.path() / "root/link-out");
    fs::create_symlink(tree.path() / "outside/secret", tree.path() / "root/link-file");
    fs::create_directory_symlink(tree.path() / "root", tree.path() / "root-link");

    // The root itself may be a link: it is resolved and walked.
    auto report = ravirov::scan_rule(rule_over({tree.path() / "root-link"}), 100, 10);

    // The path comes back below "root" and not below "root-link", since the root is resolved
    // before the walk.
    EXPECT_EQ(found_paths(report), std::vector<fs::path>{tree.path() / "root/sub/inner"});
    // One each for link-to-sub, link-out and link-file. The link given as the root is not counted.
    EXPECT_EQ(report.skipped, 3u);
}

TEST(ScanRule, RootsThatCannotBeWalkedCountAsSkipped) {
    TempFolder tree;
    tree.file("a-file", 1);
    auto report = ravirov::scan_rule(
        rule_over({tree.path() / "missing", tree.path() / "a-file", tree.path() / "Desktop"}), 10, 10);
    EXPECT_TRUE(report.files.empty());
    EXPECT_EQ(report.skipped, 3u);
    // A root that cannot be walked is a skip and not a cut: no limit was reached.
    EXPECT_FALSE(report.truncated);

    auto nothing = ravirov::scan_rule(rule_over({}), 10, 10);
    EXPECT_TRUE(nothing.files.empty());
    EXPECT_EQ(nothing.skipped, 0u);
    EXPECT_FALSE(nothing.truncated);
}

TEST(ScanRule, FoldersBelowTheMaximumDepthAreSkipped) {
    TempFolder tree;
    tree.file("one/f1", 1);
    tree.file("one/two/f2", 1);
    tree.file("one/two/three/f3", 1);
    // Depth 1: the root and "one" are listed, so files one level below "one" are the deepest found.
    auto report = ravirov::scan_rule(rule_over({tree.path()}), 100, 1);
    EXPECT_EQ(found_paths(report), std::vector<fs::path>{tree.path() / "one/f1"});
    EXPECT_EQ(report.skipped, 1u);  // "two" would be listed deeper than allowed

    // One more level admits "two" and its file f2, while "three" is now the folder that lies too
    // deep.
    auto deeper = ravirov::scan_rule(rule_over({tree.path()}), 100, 2);
    EXPECT_EQ(found_paths(deeper),
              (std::vector<fs::path>{tree.path() / "one/f1", tree.path() / "one/two/f2"}));
}

// The same tree is scanned three ways to show that the refusal depends on the kind of rule as well
// as on the folder name.
TEST(ScanRule, ProtectedFoldersAreRefusedExceptForLargeFiles) {
    TempFolder tree;
    tree.file("cache/Documents/kept", 1);
    tree.file("cache/desktop-old/found", 1);
    tree.file("cache/WINDOWS/system", 1);

    auto cache = ravirov::scan_rule(rule_over({tree.path() / "cache"}), 100, 10);
    // Protection compares the whole name and ignores letter case: WINDOWS is refused, while
    // desktop-old only begins like a protected name and is walked.
    EXPECT_EQ(found_paths(cache), std::vector<fs::path>{tree.path() / "cache/desktop-old/found"});
    EXPECT_EQ(cache.skipped, 2u);

    auto large = ravirov::scan_rule(rule_over({tree.path() / "cache"}, {"**/*"}, "downloads_large_files",
                                              false, ravirov::RuleKind::large_files),
                                    100, 10);
    // Rules for large files may enter Documents, but the Windows folder stays closed to them as
    // well.
    EXPECT_EQ(found_paths(large), (std::vector<fs::path>{tree.path() / "cache/Documents/kept",
                                                         tree.path() / "cache/desktop-old/found"}));
    EXPECT_EQ(large.skipped, 1u);

    auto aggregated = ravirov::scan_rule_aggregated(aggregated_rule({tree.path() / "cache"}), 100, 32, 100);
    // The item here is the child folder itself, not the file inside it. Refused folders are not
    // offered as items either.
    EXPECT_EQ(found_paths(aggregated), std::vector<fs::path>{tree.path() / "cache/desktop-old"});
    EXPECT_EQ(aggregated.skipped, 2u);
}

TEST(ScanRuleAggregated, EachChildOfARootIsOneItem) {
    TempFolder tree;
    tree.file("root/b/one", 10);
    tree.file("root/b/sub/two", 20);
    fs::create_symlink(tree.path() / "root/b/one", tree.path() / "root/b/sub/link");
    tree.folder("root/c");
    tree.file("root/a.log", 5);

    auto report = ravirov::scan_rule_aggregated(aggregated_rule({tree.path() / "root"}), 100, 32, 250000);

    ASSERT_EQ(report.files.size(), 3u);
    const auto& root = tree.path() / "root";
    EXPECT_EQ(report.files[0].path, root / "a.log");
    EXPECT_EQ(report.files[0].kind, ScannedKind::file);
    EXPECT_EQ(report.files[1].path, root / "b");
    // The size of a folder item is the sum of the files below it, 10 + 20 = 30. The link adds
    // nothing.
    EXPECT_EQ(report.files[1].size, 30u);
    EXPECT_EQ(report.files[1].kind, ScannedKind::directory);
    EXPECT_EQ(report.files[2].path, root / "c");
    // An empty folder is still an item, with size 0.
    EXPECT_EQ(report.files[2].size, 0u);
    // 5 for a.log, 30 for b and 0 for c.
    EXPECT_EQ(report.total_bytes, 35u);
    EXPECT_EQ(report.skipped, 1u);  // the link inside b
    EXPECT_FALSE(report.truncated);
}

TEST(ScanRuleAggregated, BudgetAndDepthLeaveOutOneFolderAndGoOn) {
    TempFolder tree;
    for (const char* name : {"big/1", "big/2", "big/3", "big/4"}) tree.file(name, 1);
    tree.file("deep/1/2/3/file", 1);
    tree.file("fits/1/2/file", 7);

    // Depth 2 and a budget of 3 entries. "big" holds 4 entries and exceeds the budget, and "deep"
    // has a folder at depth 3. "fits" holds exactly 3 entries, the folders 1 and 2 and the file,
    // and reaches depth 2, so it just passes.
    auto report = ravirov::scan_rule_aggregated(aggregated_rule({tree.path()}), 100, 2, 3);

    // "fits" sorts after the two rejected folders and is still measured in full, so the budget
    // applies to each folder separately.
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].path, tree.path() / "fits");
    EXPECT_EQ(report.files[0].size, 7u);
    // A rejected folder counts as one skip, however many entries it holds.
    EXPECT_EQ(report.skipped, 2u);
    EXPECT_TRUE(report.truncated);
}

TEST(ScanRuleAggregated, ARuleWithoutTheFlagIsAPlainScan) {
    TempFolder tree;
    tree.file("folder/file", 3);
    auto report = ravirov::scan_rule_aggregated(rule_over({tree.path()}), 100, 32, 1);
    // rule_over leaves the aggregate flag off, so the file is reported instead of its folder.
    EXPECT_EQ(found_paths(report), std::vector<fs::path>{tree.path() / "folder/file"});
}

// A rule root that is its own file system holds the Trash of what was removed
// from it; offering the Trash's files would make earlier removals unrecoverable.
TEST(ScanRule, NeverEntersATrashBelowARoot) {
    TempFolder tree;
    const auto kept = tree.file("kept/a.tmp", 3);
    for (const char* trashed : {".Trash-1000/files/b.tmp", ".Trash-1000/info/b.tmp.trashinfo", ".Trash/c.tmp",
                                "home/.local/share/Trash/files/d.tmp"}) {
        tree.file(trashed, 5);
    }
    const auto plain = ravirov::scan_rule(rule_over({tree.path()}), 100, 10);
    EXPECT_EQ(found_paths(plain), std::vector<fs::path>{kept});
    // One skip for each Trash folder: .Trash-1000, .Trash and the one below home/.local/share. The
    // two files in .Trash-1000 are not counted separately because the folder is never opened.
    EXPECT_EQ(plain.skipped, 3u);

    const auto aggregated = ravirov::scan_rule_aggregated(aggregated_rule({tree.path()}), 100, 32, 1000);
    // The root's own Trash folders are not offered as folders to remove either.
    EXPECT_EQ(found_paths(aggregated), (std::vector<fs::path>{tree.path() / "home", tree.path() / "kept"}));
}

// Downloads linked to Music: the same folder named twice must not count its files twice.
TEST(ScanRule, ARootReachedAgainThroughALinkIsWalkedOnce) {
    TempFolder tree;
    const auto file = tree.file("music/song.bin", 7);
    fs::create_directory_symlink(tree.path() / "music", tree.path() / "downloads");
    const auto rule = rule_over({tree.path() / "music", tree.path() / "downloads"});

    const auto plain = ravirov::scan_rule(rule, 100, 10);
    EXPECT_EQ(found_paths(plain), std::vector<fs::path>{file});
    // Dropping the repeated root is not a skip, since nothing was left unexamined.
    EXPECT_EQ(plain.skipped, 0u);
    // The same two roots again through the other scanners, because each of them must recognise the
    // repeated root.
    auto aggregated = rule;
    aggregated.aggregate = true;
    EXPECT_EQ(ravirov::scan_rule_aggregated(aggregated, 100, 32, 1000).files.size(), 1u);
    const auto large = ravirov::scan_large_files(rule, 1, 10, 10, 1000);
    EXPECT_EQ(found_paths(large), std::vector<fs::path>{file});
    // 7 bytes and not 14, which is what counting the song through both roots would give.
    EXPECT_EQ(large.total_bytes, 7u);
}

}  // namespace
