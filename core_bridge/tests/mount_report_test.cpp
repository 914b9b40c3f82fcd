/*
 * Covers the path from the output of `mount` to a list of network folders. The output is split
 * into lines, lines that mention a network file system are picked out, and their mount points are
 * kept if they are existing folders.
 */
#include "parsers/mount_report.h"

#include <gtest/gtest.h>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;

TEST(MountReport, ReadsTheMacFormatLine) {
    auto line =
        bridge::parse_mount_line("//nas/share on /Volumes/share (smbfs, nodev, nosuid, mounted by user)");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->source, "//nas/share");
    EXPECT_EQ(line->mount_point, "/Volumes/share");
    EXPECT_EQ(line->filesystem, "smbfs");

    // The text holds octal escapes: \040 is a space, \011 a tab and \134 a backslash. They are
    // decoded in the mount point.
    auto escaped = bridge::parse_mount_line("srv:/x on /Volumes/My\\040Files\\011and\\134more (nfs)");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->mount_point, "/Volumes/My Files\tand\\more");
    EXPECT_EQ(escaped->filesystem, "nfs");

    // Both lines are refused: one has no file system in brackets, the other has the brackets
    // before the mount point.
    EXPECT_FALSE(bridge::parse_mount_line("map auto_home on /System/Volumes/Data/home"));
    EXPECT_FALSE(bridge::parse_mount_line("/dev/disk1s1 (apfs) on /"));
}

TEST(MountReport, NetworkWordsAreFoundAnywhereInTheLine) {
    EXPECT_TRUE(bridge::is_network_mount_line("//a/b on /Volumes/b (SMBFS, nodev)"));
    // A match inside a longer word is enough: "confs" contains "nfs", so this local apfs volume
    // counts as a network one.
    EXPECT_TRUE(bridge::is_network_mount_line("/dev/disk4s1 on /Volumes/confs (apfs, local)"));
    EXPECT_TRUE(bridge::is_network_mount_line("user@host: on /Volumes/h (macfuse, nodev)"));
    EXPECT_FALSE(bridge::is_network_mount_line("/dev/disk1s1 on / (apfs, local, journaled)"));
}

TEST(MountReport, NetworkMountPointsAreExistingFoldersInPathOrder) {
    bridge_test::TempHome home;
    const auto root = home.root();
    fs::create_directories(root / "b share");
    fs::create_directories(root / "a");
    home.write_file("file", 1);
    // Mixes a CRLF ending, a second mount on `a`, a plain file, a missing path and a last line
    // with no newline.
    const std::string output = "//s/b on " + (root / "b\\040share").string() + " (smbfs)\r\n" + "//s/a on " +
                               (root / "a").string() + " (webdav)\n" + "//s/a2 on " + (root / "a").string() +
                               " (afpfs)\n" + "//s/f on " + (root / "file").string() + " (smbfs)\n" +
                               "//s/m on " + (root / "missing").string() + " (nfs)\n" + "/dev/sda on " +
                               root.string() + " (ext4, local)";
    const auto lines = bridge::mount_table_lines(output);
    ASSERT_EQ(lines.size(), 6u);
    // The carriage return is gone, so the bracket is the last character.
    EXPECT_EQ(lines[0].back(), ')');
    // `a` comes once and first, though it was mounted twice and listed after `b share`.
    EXPECT_EQ(bridge::network_mount_points(lines), (std::vector<fs::path>{root / "a", root / "b share"}));
}

}  // namespace
