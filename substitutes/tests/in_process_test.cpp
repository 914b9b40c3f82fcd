#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bridge_runner.h"
#include "parsers/monitor_parsers.h"
#include "substitutes/stand_ins.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

struct Call {
    std::string tool;
    std::vector<std::string> args;
};

// The same stand-in run as a program and as a function over the same fixture
// files below a test system root, which this process then also reads.
class InProcessStandIn : public ::testing::Test {
  protected:
    // The variable holds for the whole process, so TearDown has to clear it; otherwise later tests
    // such as DfStandIn would run with a root that belongs to a finished test.
    void SetUp() override { ::setenv("KALVOR_TEST_SYSTEM_ROOT", root.c_str(), 1); }
    void TearDown() override { ::unsetenv("KALVOR_TEST_SYSTEM_ROOT"); }

    // The path must not start with a slash, because joining an absolute path to root would drop
    // root and write to the real system.
    void write(const std::string& path, const std::string& text) {
        const auto full = root / path;
        fs::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    TempHome temp;
    fs::path root = temp.root() / "system";
};

TEST_F(InProcessStandIn, WritesWhatItsProgramWritesAndEndsTheSameWay) {
    write("proc/meminfo",
          "MemTotal: 8388608 kB\nMemFree: 409600 kB\nActive: 1024000 kB\nInactive: 204800 kB\n");
    // The kernel writes these addresses as hex in the machine's byte order, so on a little-endian
    // machine 0101A8C0 stands for the bytes C0 A8 01 01. Destination and mask are both zero, which
    // makes this the default route.
    write("proc/net/route",
          "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
          "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    for (const char* counter :
         {"rx_packets", "rx_errors", "rx_bytes", "tx_packets", "tx_errors", "tx_bytes", "collisions"})
        write(std::string("sys/class/net/eth0/statistics/") + counter, "42\n");
    write("sys/class/net/eth0/ifindex", "2\n");
    write("sys/class/power_supply/BAT0/type", "Battery\n");
    write("sys/class/power_supply/BAT0/capacity", "85\n");
    write("sys/class/power_supply/BAT0/status", "Discharging\n");
    // No expected text is listed, because the program's own result is the reference. That lets the
    // list include calls with nothing in the fixture behind them, such as kern.none and eth9, and
    // compare how they end.
    const std::vector<Call> calls = {
        {"sysctl", {"-n", "hw.memsize"}},
        {"sysctl", {"-n", "kern.none"}},
        {"vm_stat", {}},
        {"vm_stat", {"-x"}},
        {"route", {"-n", "get", "default"}},
        {"netstat", {"-ibn", "-I", "eth0"}},
        {"netstat", {"-ibn", "-I", "eth9"}},
        {"pmset", {"-g", "batt"}},
        {"ps", {"-A", "-o", "nosuch="}},
        {"lipo", {"-info", "/nonexistent"}},
        {"diskutil", {"eraseDisk", "disk0"}},
        {"df", {"-x", "/"}},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.tool);
        const auto path = std::string(KALVOR_STAND_IN_DIR) + "/" + call.tool;
        const auto program =
            bridge_test::run_program(path, call.args, {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
        const auto function = substitutes::run_in_process(path, call.args);
        ASSERT_TRUE(function.has_value());
        EXPECT_EQ(function->out, program.out);
        EXPECT_EQ(function->err, program.err);
        EXPECT_EQ(function->exit_status, program.exit_status);
    }
}

TEST_F(InProcessStandIn, AStandInThatBecomesAnotherProgramIsLeftToItsProcess) {
    // An empty optional is not a failed run: it tells the caller to start the program itself. The
    // names here are bare, so the function takes them as well as full paths.
    EXPECT_FALSE(substitutes::run_in_process("smartctl", {"-a", "/dev/disk0"}).has_value());
    EXPECT_FALSE(substitutes::run_in_process("open", {"-R", "/tmp"}).has_value());
    EXPECT_FALSE(substitutes::run_in_process("xattr", {}).has_value());
}

TEST(DfStandIn, ReportsTheFileSystemOfThePathInKibibytes) {
    struct statvfs info {};
    ASSERT_EQ(::statvfs("/", &info), 0);
    const auto run = substitutes::run_in_process("df", {"-kP", "/"});
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->exit_status, 0);
    // The division drops a part of a kibibyte, as df's output in whole kibibytes does, and the
    // multiplication returns to bytes. For example, 2097664 bytes become 2048 KiB and then 2097152
    // bytes.
    EXPECT_EQ(bridge::parse_df_root(run->out).total_bytes, info.f_blocks * info.f_frsize / 1024 * 1024);
}

// A SATA disk with one partition mounted at a path with a space, an empty
// loop device and a RAM disk, as /sys/block, udev and the mount table show them.
TEST_F(InProcessStandIn, DiskutilReadsTheDisksFromSysBlockAndTheMountTable) {
    // The model is padded with spaces here, while the report is expected to show it without them.
    // The ata1 folder in this path is the fixture's one hint of the bus, for which the report has
    // to say SATA.
    write("devices/pci0000:00/ata1/host0/target0:0:0/0:0:0:0/model", "Fixture SSD     \n");
    fs::create_directories(root / "sys/block/sda");
    fs::create_directory_symlink(root / "devices/pci0000:00/ata1/host0/target0:0:0/0:0:0:0",
                                 root / "sys/block/sda/device");
    write("sys/block/sda/dev", "8:0\n");
    // Sizes in sysfs count 512-byte sectors: 1000215216 of them are 512110190592 bytes, listed as
    // 512.1 GB, and the partition's 1000000000 are listed as 512.0 GB.
    write("sys/block/sda/size", "1000215216\n");
    write("sys/block/sda/removable", "0\n");
    write("sys/block/sda/queue/rotational", "0\n");
    write("sys/block/sda/sda1/dev", "8:1\n");
    write("sys/block/sda/sda1/size", "1000000000\n");
    write("sys/block/sda/sda1/partition", "1\n");
    // The file name repeats the disk's device number from its dev file, 8:0, and that is how
    // udev's facts are tied to a disk or partition.
    write("run/udev/data/b8:0", "E:ID_PART_TABLE_TYPE=gpt\n");
    write(
        "run/udev/data/b8:1",
        "E:ID_FS_TYPE=ntfs\nE:ID_FS_LABEL=Data\nE:ID_PART_ENTRY_TYPE=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n");
    write("sys/block/loop0/dev", "7:0\n");
    write("sys/block/loop0/size", "0\n");
    // Unlike the loop device this one has a size, 8192 sectors, and yet the expected list leaves
    // it out too.
    write("sys/block/ram0/dev", "1:0\n");
    write("sys/block/ram0/size", "8192\n");
    // The mount table writes a space as the octal escape \040, which has to come out as "/media/My
    // Data". The type here is ntfs3, but the report is expected to say ntfs, as the udev entry
    // does.
    write("proc/self/mountinfo", "30 1 8:1 / /media/My\\040Data rw,relatime - ntfs3 /dev/sda1 rw\n");

    const auto list = substitutes::run_in_process("diskutil", {"list"});
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->out,
              "/dev/disk0 (internal, physical):\n"
              "   #:                       TYPE NAME                          SIZE   IDENTIFIER\n"
              "   0:      GUID_partition_scheme                          *512.1 GB   disk0\n"
              "   1:       Microsoft basic data Data                      512.0 GB   disk0s1\n");
    const auto partition = substitutes::run_in_process("diskutil", {"info", "disk0s1"});
    ASSERT_TRUE(partition.has_value());
    for (const char* line :
         {"   Mount Point:               /media/My Data\n", "   Protocol:                  SATA\n",
          "   Volume Name:               Data\n", "   File System Personality:   ntfs\n"}) {
        EXPECT_NE(partition->out.find(line), std::string::npos) << line << partition->out;
    }
    const auto disk = substitutes::run_in_process("diskutil", {"info", "disk0"});
    ASSERT_TRUE(disk.has_value());
    EXPECT_NE(disk->out.find("   Device / Media Name:       Fixture SSD\n"), std::string::npos) << disk->out;
}

}  // namespace
