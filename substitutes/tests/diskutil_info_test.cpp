#include <gtest/gtest.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bridge_runner.h"
#include "child_output.h"
#include "linux_disk_fixture.h"
#include "substitutes/disk_devices.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

// Divides by 512 without a remainder: 16777216 bytes shown as "16.8 MB" give "16.8 MB (16777216
// Bytes) (exactly 32768 512-Byte-Units)". With an empty second argument the text starts at the
// space, so it can serve as a suffix to match.
std::string size_text(std::uint64_t bytes, const std::string& shown) {
    return shown + " (" + std::to_string(bytes) + " Bytes) (exactly " + std::to_string(bytes / 512) +
           " 512-Byte-Units)";
}

// The diskutil stand-in over a partitioned disk laid out below a test system root.
class DiskutilInfo : public ::testing::Test {
  protected:
    TempHome temp;
    // Has to stay below temp, since members are initialized in the order of declaration and this
    // one calls temp.root().
    fs::path root = temp.root() / "system";
    fs::path mount_point = temp.root() / "mounted";

    void SetUp() override { fs::create_directories(mount_point); }

    // An empty path describes a partition that is not mounted. The leading "ro" or "rw" of the
    // options is what the read-only line of the report is checked against.
    void write_disk(const fs::path& mounted_at,
                    const std::string& options = "ro,nosuid,nodev,noexec,relatime") {
        bridge_test::write_linux_disk(root, {.label = "WINDATA",
                                             .file_system = "ntfs",
                                             .uuid = "1A2B3C4D5E6F7081",
                                             .size_bytes = 16777216,
                                             .image = temp.root() / "volume.img",
                                             .mount_point = mounted_at,
                                             .mount_options = options});
    }

    // A nonzero status is recorded as a failure but does not stop the test, so the caller still
    // gets the output and its own checks run too.
    std::string info(const std::string& identifier) {
        const auto run =
            bridge_test::run_program(std::string(KALVOR_STAND_IN_DIR) + "/diskutil", {"info", identifier},
                                     {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        return run.out;
    }
};

// The volume's UUID, whether it is mounted read-only (the mount's options) and
// its total and free space (statvfs of the mount point).
TEST_F(DiskutilInfo, AMountedPartitionTellsItsUuidReadOnlyStateAndSpace) {
    write_disk(mount_point);
    struct statvfs space {};
    ASSERT_EQ(::statvfs(mount_point.c_str(), &space), 0);
    // f_blocks counts units of f_frsize, not of f_bsize, and the cast makes the product 64 bits
    // wide.
    const auto total = static_cast<std::uint64_t>(space.f_blocks) * space.f_frsize;
    const std::string report = info("/dev/disk0s1");
    // Only the part before the space figures has a fixed text, as those depend on the machine.
    // Should the heading be missing, find gives npos, substr returns the whole report and the
    // comparison fails with all of it shown.
    EXPECT_EQ(report.substr(0, report.find("   Volume Total Space:")),
              "   Device Identifier:         disk0s1\n"
              "   Device Node:               /dev/disk0s1\n"
              "   Whole:                     No\n"
              "   Part of Whole:             disk0\n"
              "\n"
              "   Volume Name:               WINDATA\n"
              "   Mounted:                   Yes\n"
              "   Mount Point:               " +
                  mount_point.string() +
                  "\n"
                  "\n"
                  "   Partition Type:            HPFS/NTFS/exFAT\n"
                  "   Content (IOContent):       HPFS/NTFS/exFAT\n"
                  "   File System Personality:   ntfs\n"
                  "\n"
                  "   Disk Size:                 " +
                  size_text(16777216, "16.8 MB") + "\n");
    const auto total_at = report.find("   Volume Total Space:        ");
    ASSERT_NE(total_at, std::string::npos) << report;
    const auto total_line = report.substr(total_at, report.find('\n', total_at) - total_at);
    // Compares the exact byte and unit counts and leaves the rounded figure before them open.
    EXPECT_TRUE(total_line.ends_with(size_text(total, ""))) << total_line;
    // Free space can change between two calls, so just the heading is looked for.
    EXPECT_NE(report.find("\n   Volume Free Space:         "), std::string::npos) << report;
    EXPECT_NE(report.find("\n\n   Volume UUID:               1A2B3C4D5E6F7081\n\n"), std::string::npos)
        << report;
    EXPECT_TRUE(
        report.ends_with("   Removable Media:           Removable\n"
                         "   Volume Read-Only:          Yes\n"
                         "\n"
                         "   Media Type:                Solid State\n"
                         "   Solid State:               Yes\n"))
        << report;
}

TEST_F(DiskutilInfo, AWritableMountSaysSoAndAnUnmountedOneHasNoVolumeFacts) {
    write_disk(mount_point, "rw,relatime");
    EXPECT_NE(info("disk0s1").find("   Volume Read-Only:          No\n"), std::string::npos);

    // Clears the mounted layout first, so that none of its files can show up in the report on the
    // unmounted one.
    fs::remove_all(root);
    write_disk({});
    const std::string report = info("disk0s1");
    EXPECT_NE(report.find("   Mounted:                   No\n"), std::string::npos) << report;
    for (const char* absent : {"Volume Read-Only", "Volume Total Space", "Volume Free Space"})
        EXPECT_EQ(report.find(absent), std::string::npos) << absent;
}

// The bridge finds the partition's device file by the same numbering.
TEST_F(DiskutilInfo, DiskIdentifiersMapToTheKernelsDeviceNodes) {
    write_disk({});
    ::setenv("KALVOR_TEST_SYSTEM_ROOT", root.c_str(), 1);
    EXPECT_EQ(substitutes::linux_device_node("disk0s1"), root / "dev/sdz1");
    EXPECT_EQ(substitutes::linux_device_node("/dev/disk0"), root / "dev/sdz");
    // The fixture has one disk with one partition, so a second partition and a second disk both
    // map to nothing.
    EXPECT_EQ(substitutes::linux_device_node("disk0s2"), std::nullopt);
    EXPECT_EQ(substitutes::linux_device_node("disk1"), std::nullopt);
    ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
}

// A mount helper that hangs is killed at its limit with everything it started.
TEST(ChildRun, AtItsLimitTheWholeProcessGroupIsKilled) {
    // The shell prints the process number of its background sleep and then waits for it, so
    // without the limit the run would last 60 seconds.
    const auto run = substitutes::child_run("/bin/sh", {"-c", "sleep 60 & echo $!; wait"}, 1);
    ASSERT_TRUE(run.has_value());
    ASSERT_TRUE(WIFSIGNALED(run->wait_status));
    EXPECT_EQ(WTERMSIG(run->wait_status), SIGKILL);
    const std::string background = run->out.substr(0, run->out.find('\n'));
    ASSERT_FALSE(background.empty());
    // SIGKILL reaches the group at once but is acted on as each process is next
    // scheduled, so a loaded machine may show the sleep for a moment longer.
    const auto still_runs = [&background] {
        std::string state;
        // The stat file begins like "4711 (sleep) S", so the third word read is the state. That
        // works because the name "sleep" has no space in it. If the process is gone the file
        // cannot be opened and state stays empty; "Z" is a process that has ended but has not been
        // reaped.
        std::ifstream(fs::path("/proc") / background / "stat") >> state >> state >> state;
        return !state.empty() && state != "Z";
    };
    // Waits 10 ms up to 500 times, about 5 seconds in total, and stops as soon as the sleep is
    // gone.
    for (int attempt = 0; attempt < 500 && still_runs(); ++attempt) usleep(10'000);
    EXPECT_FALSE(still_runs()) << "the background sleep still runs";
}

}  // namespace
