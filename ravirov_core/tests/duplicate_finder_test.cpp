/*
 * Runs the duplicate search on real files: scanned entries go in, and groups of identical content
 * come out, each with a digest, a size and sorted paths. Small helpers write a file, describe it
 * as a scan would and call the search with the standard size limit. The tests cover grouping and
 * order, the cap on groups, copies that changed after the scan, files above the size limit,
 * hashing and hard links.
 */
#include "ravirov_core/duplicate_finder.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ravirov_core/file_content_hash.h"
#include "ravirov_core/sha256.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::kDuplicateMaximumFileSize;
using ravirov::ScannedFile;
using ravirov_test::TempFolder;

// TempFolder::file has already created the file and its parent folders. The unnamed stream is
// destroyed at the end of its statement, so the content is on file before a caller asks for the
// size.
fs::path write(const TempFolder& tree, const fs::path& relative, const std::string& content) {
    const auto path = tree.file(relative);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The file must exist, because file_size throws otherwise. Entries for missing or replaced files
// have to be built by hand with the size they once had.
ScannedFile scanned(const fs::path& path) { return ScannedFile{path, fs::file_size(path)}; }

std::vector<ravirov::DuplicateGroup> groups_of(const std::vector<ScannedFile>& files,
                                               std::uint64_t maximum_groups = 100) {
    return ravirov::find_duplicates(files, kDuplicateMaximumFileSize, maximum_groups);
}

TEST(FindDuplicates, GroupsIdenticalContentInPathOrderLargestFirst) {
    TempFolder tree;
    const std::string one_mib(1 << 20, 'a');
    const std::string two_mib(2 << 20, 'b');
    const auto c = write(tree, "z/c", one_mib);
    const auto a = write(tree, "a", one_mib);
    const auto b = write(tree, "m/b", one_mib);
    const auto big1 = write(tree, "big1", two_mib);
    const auto big2 = write(tree, "big2", two_mib);
    const auto other = write(tree, "other", std::string(1 << 20, 'c'));  // same size, other content
    // Two empty files have equal content, yet they must not form a group.
    const auto empty1 = write(tree, "empty1", "");
    const auto empty2 = write(tree, "empty2", "");
    const auto x1 = write(tree, "x1", "xy");
    const auto x2 = write(tree, "x2", "yx");
    // The entries are passed out of path order, c before a, so the sorted paths in the result come
    // from the search. The two folder entries share a path and a size and must be ignored.
    const auto groups = groups_of({scanned(c), scanned(a), scanned(b), scanned(big1), scanned(other),
                                   scanned(big2), scanned(empty1), scanned(empty2), scanned(x1), scanned(x2),
                                   ScannedFile{tree.path(), 1, ravirov::ScannedKind::directory},
                                   ScannedFile{tree.path(), 1, ravirov::ScannedKind::directory}});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].content_digest, ravirov::sha256_hex(two_mib));
    EXPECT_EQ(groups[0].size, 2u << 20);
    EXPECT_EQ(groups[0].paths, (std::vector<fs::path>{big1, big2}));
    EXPECT_EQ(groups[1].content_digest, ravirov::sha256_hex(one_mib));
    EXPECT_EQ(groups[1].paths, (std::vector<fs::path>{a, b, c}));
}

TEST(FindDuplicates, EqualSizesOrderByDigestAndTheCapKeepsTheFirstFound) {
    TempFolder tree;
    std::vector<ScannedFile> files;
    std::vector<std::string> digests;
    for (const std::string content : {"aaaa", "bbbb", "cccc"}) {
        files.push_back(scanned(write(tree, content + "1", content)));
        files.push_back(scanned(write(tree, content + "2", content)));
        digests.push_back(ravirov::sha256_hex(content));
    }
    // Digest order has nothing to do with the order of the contents, so the expected order is
    // found by sorting.
    std::sort(digests.begin(), digests.end());
    const auto all = groups_of(files);
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(all[i].content_digest, digests[i]);

    // The scan order does not decide which groups a capped search finds.
    std::reverse(files.begin(), files.end());
    // With three groups available and a cap of 2, the two lowest digests remain although the files
    // now arrive in reverse.
    const auto capped = groups_of(files, 2);
    ASSERT_EQ(capped.size(), 2u);
    EXPECT_EQ(capped[0].content_digest, digests[0]);
    EXPECT_EQ(capped[1].content_digest, digests[1]);
}

// Each case puts something other than the scanned file at one of two identical copies.
TEST(FindDuplicates, ACopyThatIsNoLongerTheScannedFileDropsOut) {
    // Lambdas without captures convert to plain function pointers. They return void because
    // ASSERT_EQ can leave only a function that returns nothing.
    const struct {
        const char* name;
        void (*replace)(const fs::path& copy, const fs::path& original);
    } cases[] = {
        {"pipe", [](const fs::path& copy, const fs::path&) { ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0); }},
        {"link", [](const fs::path& copy, const fs::path& original) { fs::create_symlink(original, copy); }},
        {"resized", [](const fs::path& copy, const fs::path&) { std::ofstream(copy) << "same-contentX"; }},
        {"missing", [](const fs::path&, const fs::path&) {}},
        {"folder", [](const fs::path& copy, const fs::path&) { fs::create_directory(copy); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tree;
        const auto original = write(tree, "original", "same-content");
        const auto copy = tree.path() / "copy";
        c.replace(copy, original);
        // 12 is the length of "same-content", the size a scan would have seen. The size is written
        // out because scanned() would throw for the missing copy, and would report 13 instead of
        // 12 for the resized one.
        EXPECT_TRUE(groups_of({scanned(original), ScannedFile{copy, 12}}).empty());
    }
}

TEST(FindDuplicates, FilesAboveTheSizeLimitAreNeverOpened) {
    TempFolder tree;
    const auto at_limit1 = tree.file("limit1");
    const auto at_limit2 = tree.file("limit2");
    const auto above1 = tree.file("above1");
    const auto above2 = tree.file("above2");
    // Growing an empty file fills it with zeros, so each pair has identical content and only the
    // size limit can keep the second pair out.
    for (const auto& path : {at_limit1, at_limit2}) fs::resize_file(path, kDuplicateMaximumFileSize);
    for (const auto& path : {above1, above2}) fs::resize_file(path, kDuplicateMaximumFileSize + 1);

    // Non-blocking mode makes the read below return -1 at once when no event is queued; a blocking
    // read would hang in the passing case. The watches are added after the files are prepared, so
    // only opens during the search are recorded.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const auto& path : {above1, above2}) ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);

    const auto groups = groups_of({scanned(above1), scanned(above2), scanned(at_limit1), scanned(at_limit2)});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].paths, (std::vector<fs::path>{at_limit1, at_limit2}));
    EXPECT_EQ(groups[0].size, kDuplicateMaximumFileSize);

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "a file above the limit was opened";
    ::close(watch);
}

TEST(ScannedFileSha256, HashesTheWholeFileInChunks) {
    TempFolder tree;
    std::string content;
    // Since 7 and 256 share no factor, the bytes run through all 256 values, zero included, before
    // they repeat.
    for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>(i * 7));
    const auto path = write(tree, "data", content);
    EXPECT_EQ(ravirov::scanned_file_sha256(path, content.size()), ravirov::sha256_hex(content));
    // The size passed in must match the file: one byte less gives no digest instead of the hash of
    // a shortened file.
    EXPECT_EQ(ravirov::scanned_file_sha256(path, content.size() - 1), std::nullopt);
}

// Two names of one file share its data: offering one as the other's copy would
// let a secure removal overwrite the name the user keeps.
TEST(FindDuplicates, NamesOfOneFileAreNeverCopiesOfEachOther) {
    TempFolder tree;
    const auto original = write(tree, "original", "same bytes");
    fs::create_hard_link(original, tree.path() / "linked");
    const auto linked = tree.path() / "linked";
    EXPECT_TRUE(groups_of({scanned(original), scanned(linked)}).empty());

    const auto copy = write(tree, "copy", "same bytes");
    const auto groups = groups_of({scanned(original), scanned(linked), scanned(copy)});
    ASSERT_EQ(groups.size(), 1u);
    // One name of the linked pair may still join a group with a real copy. Here original stays and
    // linked is left out, although linked sorts before it.
    EXPECT_EQ(groups[0].paths, (std::vector<fs::path>{copy, original}));
}

}  // namespace
