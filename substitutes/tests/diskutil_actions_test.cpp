#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "block_devices.h"
#include "bridge_runner.h"
#include "substitutes/stand_ins.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

// Runs a real system program with a fixed PATH, so that helpers it looks up do not depend on the
// environment of the test run.
bridge_test::BridgeRun diskutil_test_tool(const std::string& program, const std::vector<std::string>& args) {
    return bridge_test::run_program(program, args, {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}});
}

// Reads to the end of the stream instead of asking for the size, which /proc files report as 0. A
// file that cannot be opened gives an empty string.
std::string diskutil_test_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mountinfo line of the mount at POINT; empty when nothing is mounted there.
std::string diskutil_test_mount_line(const fs::path& point) {
    std::istringstream lines(diskutil_test_file("/proc/self/mountinfo"));
    for (std::string line; std::getline(lines, line);) {
        // The spaces on both sides keep /media/disk1 from matching a line for /media/disk10.
        if (line.find(" " + point.string() + " ") != std::string::npos) return line;
    }
    return {};
}

TEST(DiskutilActions, AWritableMountAndUnknownDisksAreRefused) {
    TempHome temp;
    const fs::path root = temp.root() / "system";
    // One disk, sda, which the cases below address as disk0. Its size is in 512-byte sectors, so
    // 2048 is 1 MiB.
    fs::create_directories(root / "sys/block/sda");
    std::ofstream(root / "sys/block/sda/dev") << "8:0\n";
    std::ofstream(root / "sys/block/sda/size") << "2048\n";
    ::setenv("KALVOR_TEST_SYSTEM_ROOT", root.c_str(), 1);
    // A refusal must match its error text exactly, as the exit status is 1 in all the cases. disk0
    // exists but is not mounted, whereas disk7 does not exist.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"mount", "disk0"}, "diskutil: only \"mount readOnly\" is available on this system\n"},
        {{"mount", "readWrite", "disk0"}, "diskutil: only \"mount readOnly\" is available on this system\n"},
        {{"mount", "readOnly", "disk7"}, "Could not find disk: disk7\n"},
        {{"unmount", "disk0"}, "Volume on disk0 is not mounted\n"},
        {{"eject"}, "Usage:  diskutil eject device\n"},
    };
    for (const auto& each : cases) {
        const auto run = substitutes::run_in_process("diskutil", each.args);
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->exit_status, 1) << each.args.front();
        EXPECT_EQ(run->err, each.err);
        EXPECT_EQ(run->out, "");
    }
    ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
}

// A real NTFS image on a loop device, mounted read-only through the stand-in.
class DiskutilOnALoopDevice : public ::testing::Test {
  protected:
    // Conditions of the machine lead to a skip; once the loop device is attached, its absence from
    // the list is a failure. A skip or failure returns from here at once, yet TearDown still runs.
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root for loop devices and mounts";
        for (const char* needed : {"/dev/loop-control", "/dev/fuse", "/usr/bin/ntfs-3g", "/usr/sbin/mkntfs",
                                   "/usr/sbin/losetup"}) {
            if (!fs::exists(needed)) GTEST_SKIP() << needed << " is missing";
        }
        image_ = temp_.root() / "volume.img";
        // resize_file needs an existing file, hence the empty one; growing it to 16 MiB writes no
        // data.
        std::ofstream(image_).close();
        fs::resize_file(image_, 16 * 1024 * 1024);
        const auto made =
            diskutil_test_tool("/usr/sbin/mkntfs", {"-F", "-q", "-L", "KRTEST", image_.string()});
        if (made.exit_status != 0) GTEST_SKIP() << "mkntfs failed: " << made.err;
        const auto attached = diskutil_test_tool("/usr/sbin/losetup", {"-f", "--show", image_.string()});
        if (attached.exit_status != 0) GTEST_SKIP() << "losetup cannot attach here: " << attached.err;
        // losetup --show prints the device it picked and a newline, such as "/dev/loop0"; only the
        // path is kept.
        loop_ = attached.out.substr(0, attached.out.find('\n'));
        const auto devices = substitutes::block_devices();
        ASSERT_TRUE(devices.has_value());
        for (const auto& device : *devices) {
            // Identifiers depend on which disks the machine has, so this one is found by its
            // kernel name instead of being assumed.
            if ("/dev/" + device.kernel_name == loop_) identifier_ = device.identifier;
        }
        ASSERT_FALSE(identifier_.empty()) << loop_ << " is not listed";
    }

    // Undoes the setup in reverse: unmount, detach the loop device, then remove the folder. Each
    // step checks that there is something to undo, since the setup may have stopped early and the
    // test itself ejects the disk.
    void TearDown() override {
        // MNT_DETACH takes the mount out of the tree even while something still uses it.
        if (!identifier_.empty() && !diskutil_test_mount_line(folder()).empty())
            ::umount2(folder().c_str(), MNT_DETACH);
        // The kernel shows this loop directory only while a file is attached, so a device already
        // ejected is not detached twice.
        if (!loop_.empty() && fs::exists("/sys/block/" + fs::path(loop_).filename().string() + "/loop")) {
            diskutil_test_tool("/usr/sbin/losetup", {"-d", loop_});
        }
        std::error_code ignored;
        // With an error_code a folder that is already gone does not throw, and remove deletes a
        // directory only when it is empty.
        if (!identifier_.empty()) fs::remove(folder(), ignored);
    }

    fs::path folder() const { return fs::path("/media") / identifier_; }

    TempHome temp_;
    fs::path image_;
    // This and identifier_ stay empty until their setup step succeeds, which is how TearDown knows
    // what to undo.
    std::string loop_;
    std::string identifier_;
};

TEST_F(DiskutilOnALoopDevice, MountsReadOnlyUnmountsAndEjectsWithoutChangingTheImage) {
    const std::string before = diskutil_test_file(image_);

    const auto mounted = substitutes::run_in_process("diskutil", {"mount", "readOnly", identifier_});
    ASSERT_TRUE(mounted.has_value());
    ASSERT_EQ(mounted->exit_status, 0) << mounted->err;
    const std::string line = diskutil_test_mount_line(folder());
    ASSERT_FALSE(line.empty());
    // In mountinfo the mount's options follow the mount point directly. The first " ro," must
    // therefore start right where the folder's name ends, so a match among the filesystem's own
    // options further along does not count.
    EXPECT_EQ(line.find(" ro,"), line.find(folder().string()) + folder().string().size()) << line;
    const int written = ::open((folder() / "new.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(written, -1);
    // The test runs as root, so file permissions would not stop the write; EROFS shows that the
    // read-only mount did.
    EXPECT_EQ(errno, EROFS);

    // A second mount must fail and leave the first in place, as the unmount below still has to
    // succeed.
    const auto again = substitutes::run_in_process("diskutil", {"mount", "readOnly", identifier_});
    EXPECT_EQ(again->exit_status, 1) << "already mounted";

    const auto unmounted = substitutes::run_in_process("diskutil", {"unmount", identifier_});
    ASSERT_EQ(unmounted->exit_status, 0) << unmounted->err;
    EXPECT_EQ(diskutil_test_mount_line(folder()), "");
    // Unmounting also removes the folder, not only the mount.
    EXPECT_FALSE(fs::exists(folder()));
    // Compared after the unmount, when anything the filesystem had held back would have been
    // written.
    EXPECT_EQ(diskutil_test_file(image_), before);

    const auto ejected = substitutes::run_in_process("diskutil", {"eject", identifier_});
    ASSERT_EQ(ejected->exit_status, 0) << ejected->err;
    EXPECT_EQ(ejected->out, "Disk " + identifier_ + " ejected\n");
    // Ejecting also detaches the image, which makes this directory vanish.
    EXPECT_FALSE(fs::exists("/sys/block/" + fs::path(loop_).filename().string() + "/loop"));
}

}  // namespace
