/*
 * Checks how mount points are read from mountinfo text, which trash folders a volume may have, and
 * how the size of a trash folder is summed. The mount tests use literal text and so do not depend
 * on the machine's own mounts. The folder tests build real trees in a temporary home, since they
 * turn on mode bits, links and file sizes.
 */
#include "platform/trash_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bridge_runner.h"
#include "parsers/mountinfo.h"
#include "platform/trash_size.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

TEST(MountTable, MountPointsWithEscapesAndWithoutPseudoFileSystems) {
    // The mount point is the fifth field and the type follows the lone "-". From none to two
    // optional fields stand before that dash, so the type has no fixed position. \040 is an octal
    // space and \134 a backslash. The proc, autofs and cgroup mounts drop out, as do the malformed
    // and empty lines.
    const std::string mountinfo =
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "68 27 8:17 / /media/user/My\\040Disk rw,nosuid shared:40 master:2 - vfat /dev/sdb1 rw\n"
        "69 27 0:41 / /mnt/back\\134slash rw - tmpfs none rw\n"
        "70 27 0:42 / /net rw - autofs systemd-1 rw\n"
        "71 31 0:29 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
        "broken line\n"
        "\n";
    EXPECT_EQ(bridge::mount_points_in_mountinfo(mountinfo),
              (std::vector<fs::path>{"/", "/media/user/My Disk", "/mnt/back\\slash"}));
}

TEST(MountTable, MountPointsOnceAndNothingOfTheKernelsOwnTrees) {
    // /dev/shm is mounted twice but listed once, at its first place. The mounts below /sys and
    // /proc are tmpfs, so their type alone would not exclude them. /system must stay: a bare text
    // prefix "/sys" would wrongly drop it.
    const std::string mountinfo =
        "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,mode=755\n"
        "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "30 25 0:27 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "32 21 0:45 / /proc/sys/fs/binfmt_misc rw - tmpfs none rw\n"
        "33 27 0:46 / /system rw - tmpfs none rw\n";
    EXPECT_EQ(bridge::mount_points_in_mountinfo(mountinfo),
              (std::vector<fs::path>{"/dev/shm", "/", "/system"}));
}

TEST(TrashFolders, VolumeTrashUsesOnlyARealStickySharedFolder) {
    TempHome temp;
    const fs::path volume = temp.root() / "volume";
    const uid_t uid = 1000;
    fs::create_directories(volume);
    const fs::path own = volume / ".Trash-1000";
    // The user's own folder is named although it does not exist, so a candidate is no proof of a
    // folder.
    EXPECT_EQ(bridge::volume_trash_candidates(volume, uid), std::vector<fs::path>{own});

    fs::create_directories(volume / ".Trash");
    EXPECT_EQ(bridge::volume_trash_candidates(volume, uid), std::vector<fs::path>{own});  // not sticky
    ::chmod((volume / ".Trash").c_str(), 01777);
    // Mode 01777 sets the sticky bit, which brings in the shared folder's subfolder for the uid,
    // ahead of the own folder.
    EXPECT_EQ(bridge::volume_trash_candidates(volume, uid),
              (std::vector<fs::path>{volume / ".Trash" / "1000", own}));

    const fs::path linked = temp.root() / "linked";
    fs::create_directories(linked);
    // The link points at a folder that would pass, so the check has to look at the link itself and
    // not at its target.
    fs::create_directory_symlink(volume / ".Trash", linked / ".Trash");
    EXPECT_EQ(bridge::volume_trash_candidates(linked, uid), std::vector<fs::path>{linked / ".Trash-1000"});
}

TEST(TrashSize, CountsItemsBelowFilesWithoutFollowingLinks) {
    TempHome temp;
    const fs::path trash = temp.root() / "Trash";
    temp.write_file("Trash/files/a.bin", 1000);
    temp.write_file("Trash/files/folder/inner/b.bin", 24);
    temp.write_file("Trash/info/a.bin.trashinfo", 70);
    temp.write_file("outside/big.bin", 1 << 20);
    fs::create_directory_symlink(temp.root() / "outside", trash / "files" / "link");
    const auto link_size = (temp.root() / "outside").string().size();
    // 1000 + 24 bytes from the files, plus the link's own size, which is the length of its target
    // path. The 70 bytes under info and the 1 MiB behind the link are not counted.
    EXPECT_EQ(bridge::trash_folder_size(trash), 1024 + link_size);
    EXPECT_EQ(bridge::trash_folder_size(temp.root() / "missing"), 0u);
}

TEST(TrashSize, StopsAfterTheEntryCap) {
    TempHome temp;
    for (int i = 0; i < 8; ++i) temp.write_file("Trash/files/f" + std::to_string(i), 10);
    // Five of the eight 10-byte files are counted before the cap ends the walk.
    EXPECT_EQ(bridge::trash_folder_size(temp.root() / "Trash", 5), 50u);
    // A folder counts as an entry too.
    TempHome nested;
    nested.write_file("Trash/files/d/x", 10);
    nested.write_file("Trash/files/d/y", 10);
    // The folder d takes the first of the two entries, leaving room for one file: 10 bytes, not
    // 20.
    EXPECT_EQ(bridge::trash_folder_size(nested.root() / "Trash", 2), 10u);
}

}  // namespace
