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
    void SetUp() override { ::setenv("KALVOR_TEST_SYSTEM_ROOT", root.c_str(), 1); }
    void TearDown() override { ::unsetenv("KALVOR_TEST_SYSTEM_ROOT"); }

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
    EXPECT_EQ(bridge::parse_df_root(run->out).total_bytes, info.f_blocks * info.f_frsize / 1024 * 1024);
}

}  // namespace
