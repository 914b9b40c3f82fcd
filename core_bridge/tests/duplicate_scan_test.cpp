/*
 * Checks how files with equal content are grouped, how a digest seals the rule and its groups, and
 * how modification times are read. Files are created in a temporary home, except for the digest
 * test, which works on made-up groups.
 */
#include "duplicates/duplicate_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "bridge_runner.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

// The temporary stream closes at the end of the statement, so the content is on disk before a scan
// begins.
void write(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

TEST(DuplicatesDigest, CoversTheTagRuleAndEveryGroup) {
    using namespace std::string_literals;
    EXPECT_EQ(bridge::duplicates_digest("user_duplicates", {}),
              ravirov::sha256_hex("kalvor-duplicates-v1\0user_duplicates"s));

    const std::string content_digest(64, 'a');
    const std::vector<ravirov::DuplicateGroup> groups = {
        {content_digest, 0x0102, {"/d/a", "/d/\xff"}},
    };
    // The size 0x0102 enters as eight bytes, lowest first, and each path ends with a zero byte.
    // The s suffix matters: a plain literal would be cut at its first zero.
    const auto bytes = "kalvor-duplicates-v1\0temp_duplicates"s + content_digest + "\x02\x01\0\0\0\0\0\0"s +
                       "/d/a\0"s + "/d/\xff\0"s;
    EXPECT_EQ(bridge::duplicates_digest("temp_duplicates", groups), ravirov::sha256_hex(bytes));
}

TEST(DuplicateScan, GroupsTheRuleFilesAndSealsThem) {
    TempHome home;
    const auto root = fs::canonical(home.tmp());
    write(root / "a", "same");
    write(root / "sub/b", "same");
    write(root / "c", "diff");
    ravirov::CleanupRule rule;
    rule.id = "temp_duplicates";
    rule.kind = ravirov::RuleKind::duplicates;
    // The missing root is the one skipped entry expected below. "c" has the same size as the
    // others but different content, so it joins no group.
    rule.roots = {root, root / "missing"};
    rule.patterns = {"**/*"};

    const auto scan = bridge::duplicate_scan(rule, 50);
    ASSERT_EQ(scan.groups.size(), 1u);
    EXPECT_EQ(scan.groups[0].paths, (std::vector<fs::path>{root / "a", root / "sub/b"}));
    EXPECT_EQ(scan.skipped, 1u);
    EXPECT_FALSE(scan.truncated);
    EXPECT_EQ(scan.digest, bridge::duplicates_digest("temp_duplicates", scan.groups));
    EXPECT_EQ(bridge::duplicate_scan(rule, 50).digest, scan.digest);
}

TEST(ModifiedAtMs, MillisecondsTruncatedAndNothingBeforeTheEpoch) {
    TempHome home;
    const auto path = home.write_file("tmp/file", 1);
    // UTIME_OMIT leaves the access time alone. The 987654321 nanoseconds become 987 milliseconds,
    // cut and not rounded.
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(bridge::modified_at_ms(path), 1700000000987u);

    const timespec before[2] = {{0, UTIME_OMIT}, {-5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), before, 0), 0);
    EXPECT_EQ(bridge::modified_at_ms(path), std::nullopt);
    EXPECT_EQ(bridge::modified_at_ms(home.tmp() / "missing"), std::nullopt);
}

}  // namespace
