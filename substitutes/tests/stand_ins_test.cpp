#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "bridge_runner.h"
#include "parsers/monitor_parsers.h"
#include "parsers/mount_report.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BridgeRun;
using bridge_test::TempHome;

// Each stand-in runs as the real program over fixture files laid out below a
// test system root in place of /proc and /sys.
class StandIn : public ::testing::Test {
  protected:
    // Must stay declared before root, whose initializer calls temp.root(); members are initialized
    // in declaration order.
    TempHome temp;
    fs::path root = temp.root() / "system";

    // The path has to be relative, because joining an absolute one would replace root. A second
    // write to the same path truncates the file, and binary mode with a std::string keeps NUL
    // bytes as they are.
    void write(const std::string& path, const std::string& text) {
        const auto full = root / path;
        fs::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    // The environment entry is what points the tool at the fixture files, so a direct call to
    // run_program without it reads the live system instead.
    BridgeRun run(const std::string& tool, const std::vector<std::string>& args) {
        return bridge_test::run_program(std::string(KALVOR_STAND_IN_DIR) + "/" + tool, args,
                                        {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
    }
};

// The pattern may hold at most one conversion, and it must take a long long. Text beyond 127
// characters would be cut off without an error.
std::string format(const char* pattern, long long value) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The totals agree with their parts: Active is 512000 + 512000 and Inactive is 12000 + 192800.
// Keep them so when changing a number, as the vm_stat test expects sums of the anon and file rows.
const std::string kMeminfo =
    "MemTotal:        8388608 kB\n"
    "MemFree:          409600 kB\n"
    "MemAvailable:    4096000 kB\n"
    "Active:          1024000 kB\n"
    "Inactive:         204800 kB\n"
    "Active(anon):     512000 kB\n"
    "Inactive(anon):    12000 kB\n"
    "Active(file):     512000 kB\n"
    "Inactive(file):   192800 kB\n";

TEST_F(StandIn, SysctlHardwareValues) {
    write("proc/meminfo", kMeminfo);
    // MemTotal is in units of 1024 bytes, so 8388608 * 1024 gives the 8589934592 expected here.
    auto memory = run("sysctl", {"-n", "hw.memsize"});
    EXPECT_EQ(memory.out, "8589934592\n");
    EXPECT_EQ(memory.exit_status, 0);
    EXPECT_EQ(run("sysctl", {"hw.memsize"}).out, "hw.memsize: 8589934592\n");
    // The processor count comes from the running machine, not from a fixture file, so the expected
    // value has to be asked for at run time.
    EXPECT_EQ(run("sysctl", {"-n", "hw.logicalcpu"}).out,
              std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + "\n");

    auto unknown = run("sysctl", {"-n", "kern.boottime"});
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "sysctl: unknown oid 'kern.boottime'\n");
    EXPECT_EQ(unknown.exit_status, 1);
    fs::remove(root / "proc" / "meminfo");
    EXPECT_EQ(run("sysctl", {"-n", "hw.memsize"}).exit_status, 1);
}

// The expected text is built from the host's page size, so the test holds on machines with pages
// other than 4 KiB.
TEST_F(StandIn, VmStatPagesInThePageSize) {
    write("proc/meminfo", kMeminfo);
    const long page = ::sysconf(_SC_PAGESIZE);
    // Division rounds down to whole pages: with 4096-byte pages, 409600 kB becomes 102400 pages.
    const auto pages = [page](long long kib) { return kib * 1024 / page; };
    auto result = run("vm_stat", {});
    // File-backed pages add the two file rows, 512000 + 192800 = 704800 kB, and anonymous pages
    // the two anon rows, 512000 + 12000 = 524000 kB.
    EXPECT_EQ(result.out, format("Mach Virtual Memory Statistics: (page size of %lld bytes)\n", page) +
                              format("Pages free:             %18lld.\n", pages(409600)) +
                              format("Pages active:           %18lld.\n", pages(1024000)) +
                              format("Pages inactive:         %18lld.\n", pages(204800)) +
                              format("File-backed pages:      %18lld.\n", pages(704800)) +
                              format("Anonymous pages:        %18lld.\n", pages(524000)));
    EXPECT_EQ(result.exit_status, 0);
    const auto memory = bridge::parse_vm_stat(result.out);
    EXPECT_EQ(memory.free_bytes, 409600u * 1024);
    // Available memory is free plus inactive pages, 614400 kB, and not the 4096000 kB of the
    // MemAvailable row, which vm_stat's format has no line for.
    EXPECT_EQ(memory.available_bytes, (409600u + 204800u) * 1024);

    fs::remove(root / "proc" / "meminfo");
    result = run("vm_stat", {});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exit_status, 1);
}

struct SupplyCase {
    std::string name;
    std::map<std::string, std::string> files;  // below /sys/class/power_supply
    std::string output;
    // Empty when the output has no battery line, in which case parse_battery must return nothing.
    std::optional<std::uint8_t> percent;
    // The flag parse_battery should report, which is also true for a battery on AC power that is
    // "not charging". It is not compared when percent is empty.
    bool charging;
};

// Each case goes from supply files to pmset text to the parsed battery. With two batteries at 40
// and 100 percent, the parser reports the 40 of the first line, not the average of 70.
TEST_F(StandIn, PmsetPowerSourceAndBatteries) {
    const std::vector<SupplyCase> cases = {
        {"laptop on battery",
         {{"AC/type", "Mains\n"},
          {"AC/online", "0\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/capacity", "85\n"},
          {"BAT0/status", "Discharging\n"}},
         "Now drawing from 'Battery Power'\n"
         " -InternalBattery-0\t85%; discharging; (no estimate) present: true\n",
         85,
         false},
        {"laptop plugged in, not charging; a mouse battery is not the machine's",
         {{"AC/type", "Mains\n"},
          {"AC/online", "1\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/capacity", "80\n"},
          {"BAT0/status", "Not charging\n"},
          {"hidpp_battery_0/type", "Battery\n"},
          {"hidpp_battery_0/scope", "Device\n"},
          {"hidpp_battery_0/capacity", "5\n"}},
         "Now drawing from 'AC Power'\n"
         " -InternalBattery-0\t80%; AC attached; not charging present: true\n",
         80,
         true},
        {"charging and full",
         {{"ADP1/type", "Mains\n"},
          {"ADP1/online", "1\n"},
          {"BAT0/type", "Battery\n"},
          {"BAT0/capacity", "40\n"},
          {"BAT0/status", "Charging\n"},
          {"BAT1/type", "Battery\n"},
          {"BAT1/capacity", "100\n"},
          {"BAT1/status", "Full\n"}},
         "Now drawing from 'AC Power'\n"
         " -InternalBattery-0\t40%; charging; (no estimate) present: true\n"
         " -InternalBattery-1\t100%; charged; (no estimate) present: true\n",
         40,
         true},
        {"desktop",
         {{"AC/type", "Mains\n"}, {"AC/online", "1\n"}},
         "Now drawing from 'AC Power'\n",
         std::nullopt,
         false},
    };
    for (const auto& item : cases) {
        // Clears the previous case's supplies; otherwise a leftover BAT0 would show up in the
        // desktop case.
        fs::remove_all(root);
        for (const auto& [path, text] : item.files) write("sys/class/power_supply/" + path, text);
        auto result = run("pmset", {"-g", "batt"});
        EXPECT_EQ(result.out, item.output) << item.name;
        EXPECT_EQ(result.exit_status, 0) << item.name;
        const auto battery = bridge::parse_battery(result.out);
        // Stops the whole test on a mismatch, so the percent below is never dereferenced while
        // empty.
        ASSERT_EQ(battery.has_value(), item.percent.has_value()) << item.name;
        if (battery) {
            EXPECT_EQ(battery->percent, *item.percent) << item.name;
            EXPECT_EQ(battery->charging, item.charging) << item.name;
        }
    }
    fs::remove_all(root);
    // The directory exists but lists no supply at all, unlike the desktop case, whose mains entry
    // alone is enough for success.
    fs::create_directories(root / "sys" / "class" / "power_supply");
    auto nothing = run("pmset", {"-g", "batt"});
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.exit_status, 1);
}

// Addresses in the table are hex with the bytes reversed: 0101A8C0 read from its last pair is C0
// A8 01 01, or 192.168.1.1. Flags 0003 combine UP (1) and GATEWAY (2).
TEST_F(StandIn, RouteGetDefaultTakesTheLowestMetric) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // The wlan0 default comes first but has metric 600, so taking the first match would fail. The
    // eth0 subnet row ties at the winning metric 100 yet has a nonzero destination and is no
    // default route.
    write("proc/net/route", header +
                                "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                                "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                                "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    auto result = run("route", {"-n", "get", "default"});
    EXPECT_EQ(result.out,
              "   route to: default\n"
              "destination: default\n"
              "       mask: default\n"
              "    gateway: 192.168.1.1\n"
              "  interface: eth0\n"
              "      flags: <UP,GATEWAY>\n");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(bridge::parse_route_interface(result.out), "eth0");

    // Replaces the table with the subnet row alone, leaving no default route to find.
    write("proc/net/route", header + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n");
    result = run("route", {"-n", "get", "default"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "route: writing to routing socket: not in table\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(run("route", {"-n", "get", "10.0.0.1"}).exit_status, 1);
}

// The counters differ from one another, so a swapped column changes the text, and the link number
// 2 comes from ifindex.
TEST_F(StandIn, NetstatInterfaceCounters) {
    const std::map<std::string, std::string> files = {
        {"ifindex", "2\n"},
        {"mtu", "1500\n"},
        {"address", "a4:83:e7:01:02:03\n"},
        {"statistics/rx_packets", "1234567\n"},
        {"statistics/rx_errors", "0\n"},
        {"statistics/rx_bytes", "1234567890\n"},
        {"statistics/tx_packets", "987654\n"},
        {"statistics/tx_errors", "1\n"},
        {"statistics/tx_bytes", "123456789\n"},
        {"statistics/collisions", "0\n"},
    };
    for (const auto& [path, text] : files) write("sys/class/net/enp0s31f6/" + path, text);
    auto result = run("netstat", {"-ibn", "-I", "enp0s31f6"});
    EXPECT_EQ(
        result.out,
        "Name       Mtu   Network       Address                Ipkts Ierrs       Ibytes      Opkts Oerrs "
        "      Obytes  Coll\n"
        "enp0s31f6  1500  <Link#2>      a4:83:e7:01:02:03    1234567     0   1234567890     987654     1 "
        "   123456789     0\n");
    EXPECT_EQ(result.exit_status, 0);
    const auto counters = bridge::parse_netstat_counters(result.out, "enp0s31f6");
    EXPECT_EQ(counters.received_bytes, 1234567890u);
    EXPECT_EQ(counters.sent_bytes, 123456789u);

    // The first name has no directory, but the other two resolve to directories that do exist
    // under the fixture root. They must still fail, because neither is the name of an interface.
    for (const char* name : {"en9", "..", "enp0s31f6/statistics"}) {
        result = run("netstat", {"-ibn", "-I", name});
        EXPECT_EQ(result.out, "") << name;
        EXPECT_EQ(result.exit_status, 1) << name;
    }
}

// Covers the three ways a command is shown: the link's target, a kernel thread's name and the name
// of a process with an unreadable link. The last two are in parentheses.
TEST_F(StandIn, PsCommandsAreFullExecutablePaths) {
    write("proc/uptime", "1000.00 500.00\n");
    write("proc/1/stat", "1 (Safari) S 0 1 1 0 -1 4194560 100 0 0 0 1000 500 0 0 20 0 1 0 10000 1 250 0\n");
    // The kernel appends " (deleted)" to the link of an executable that has been removed from
    // disk. The expected output lacks it, so the suffix must be stripped.
    fs::create_symlink("/Applications/Safari.app/Contents/MacOS/Safari (deleted)",
                       root / "proc" / "1" / "exe");
    // A kernel thread (PF_KTHREAD in its flags) is never taken for its link.
    write("proc/2/stat", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 2 0 0 0\n");
    fs::create_symlink("/usr/bin/kthreadd", root / "proc" / "2" / "exe");
    // The name itself contains parentheses, so it ends at the last closing one; stopping at the
    // first would shift every later field.
    write("proc/30/stat", "30 (Web (Content)) S 1 30 30 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 3 0\n");
    write("proc/30/exe", "");  // an executable link that cannot be read, as another user's
    // The explicit length keeps the NUL bytes between arguments, where construction from a plain
    // literal would stop at the first.
    write("proc/30/cmdline", std::string("/Applications/Web Content.app/Contents/MacOS/Web\0--type\0", 57));
    // An entry of proc whose name is not a number must not appear in the list.
    write("proc/self/stat", "not a process\n");
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const long page_kib = ::sysconf(_SC_PAGESIZE) / 1024;
    // CPU time over lifetime. At 100 ticks a second, 1000 + 500 ticks are 15 s, and a start at
    // tick 10000 leaves 1000 - 100 = 900 s, so the share is about 1.7 percent.
    const double share = 100.0 * (1500.0 / ticks) / (1000.0 - 10000.0 / ticks);
    char safari[160];
    std::snprintf(safari, sizeof safari, "%6ld %6.1f /Applications/Safari.app/Contents/MacOS/Safari\n",
                  250 * page_kib, share);
    // A process whose executable link cannot be read shows its short name in
    // parentheses, never its first argument, which it chose itself.
    auto result = run("ps", {"-A", "-o", "rss=,%cpu=,comm="});
    EXPECT_EQ(result.out, std::string(safari) + format("     0    0.0 (kthreadd)\n", 0) +
                              format("%6lld    0.0 (Web (Content))\n", 3 * page_kib));
    EXPECT_EQ(result.exit_status, 0);
    const auto consumers = bridge::parse_process_consumers(result.out);
    // Of the three lines, only the one with an application bundle path counts as a consumer; the
    // parenthesized names are dropped.
    ASSERT_EQ(consumers.by_memory.size(), 1u);
    EXPECT_EQ(consumers.by_memory[0].name, "Safari");

    // Keywords without a trailing "=" bring back the header line. The 18 characters are the 12 of
    // the header with its newline plus the first padded pid.
    EXPECT_EQ(run("ps", {"-A", "-o", "pid,comm"}).out.substr(0, 18), "   PID COMM\n     1");
    auto unknown = run("ps", {"-A", "-o", "rss=,ucomm="});
    EXPECT_EQ(unknown.err, "ps: ucomm: keyword not found\n");
    EXPECT_EQ(unknown.exit_status, 1);
    EXPECT_EQ(run("ps", {"-o", "rss="}).exit_status, 1);
}

TEST_F(StandIn, PsOwnProcessesWithTheirArguments) {
    write("proc/uptime", "1000.00 500.00\n");
    write("proc/2/stat", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 2 0 0 0\n");
    write("proc/30/stat", "30 (firefox) S 1 30 30 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 3 0\n");
    // The length counts each argument with its NUL: 25 + 3 + 5 = 33.
    write("proc/30/cmdline", std::string("/usr/lib/firefox/firefox\0-P\0work\0", 33));
    write("proc/31/stat", "31 (other) S 1 31 31 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 3 0\n");
    write("proc/31/cmdline", std::string("/usr/bin/other\0", 15));
    // Only the directory changes owner, not the files in it, so the directory's owner decides
    // whose process it is. Giving it away needs privilege, and without that the test ends here.
    ASSERT_EQ(::chown((root / "proc/31").c_str(), 65534, 65534), 0);  // another user's process

    // With no command line to show, the kernel thread appears as its name in square brackets.
    // Process 31 is left out because -x alone lists the caller's own processes.
    EXPECT_EQ(run("ps", {"-x", "-o", "pid=,args="}).out,
              "     2 [kthreadd]\n    30 /usr/lib/firefox/firefox -P work\n");
    EXPECT_EQ(run("ps", {"-A", "-o", "pid=,args="}).out,
              "     2 [kthreadd]\n    30 /usr/lib/firefox/firefox -P work\n    31 /usr/bin/other\n");
    EXPECT_EQ(run("ps", {"-axo", "pid=,args="}).out,
              "     2 [kthreadd]\n    30 /usr/lib/firefox/firefox -P work\n    31 /usr/bin/other\n");
    EXPECT_EQ(run("ps", {"-xo", "pid="}).out, "     2\n    30\n");
    // An unknown option after valid ones, a without x, o without its keyword list, and o ahead of
    // another letter in its group all fail.
    for (const auto& unknown : std::vector<std::vector<std::string>>{
             {"-x", "-o", "pid=", "--bogus"}, {"-ao", "pid="}, {"-axo"}, {"-aox", "pid="}}) {
        EXPECT_EQ(run("ps", unknown).exit_status, 1) << unknown[0];
    }
}

// Only a whole stat line describes a process: one that ended between the
// listing and the open, a stat that cannot be read and a text longer than any
// stat line leave their process out.
TEST_F(StandIn, PsLeavesOutAProcessWithoutAWholeStatLine) {
    write("proc/uptime", "1000.00 500.00\n");
    const std::string fields = " S 1 30 30 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 100 0 3 0\n";
    write("proc/30/stat", "30 (firefox)" + fields);
    fs::create_directories(root / "proc" / "31");
    // A directory in place of the file can be opened, but reading it fails.
    fs::create_directories(root / "proc" / "32" / "stat");
    // The line is well formed apart from its length, so only the size limit can leave this process
    // out.
    write("proc/33/stat", "33 (" + std::string(5000, 'x') + ")" + fields);
    EXPECT_EQ(run("ps", {"-A", "-o", "pid="}).out, "    30\n");
}

TEST_F(StandIn, PsNeverLetsANameForgeALine) {
    write("proc/uptime", "1000.00 500.00\n");
    // Printed as it stands, the text after the newline would read as a separate row for pid 999999
    // at 99.9 percent.
    write(
        "proc/40/stat",
        "40 (evil\n999999 99.9 /Applications/Fake.app/Contents/MacOS/Fake) S 1 40 40 0 -1 0 0 0 0 0 0 0 0 0 "
        "20 0 1 0 100 0 3 0\n");
    write("proc/40/cmdline", std::string("/usr/bin/evil\nforged\0-x\0", 24));
    EXPECT_EQ(run("ps", {"-A", "-o", "pid=,comm="}).out,
              "    40 (evil?999999 99.9 /Applications/Fake.app/Contents/MacOS/Fake)\n");
    // The two separators are treated differently: a NUL between arguments becomes a space, while a
    // newline inside one becomes "?".
    EXPECT_EQ(run("ps", {"-A", "-o", "pid=,args="}).out, "    40 /usr/bin/evil?forged -x\n");
}

// Passes no test root, so ps reads the real proc. This process waits for the tool to finish and is
// therefore certain to be running when the list is made.
TEST(StandInOnThisMachine, PsListsThisProcessByItsExecutable) {
    auto result =
        bridge_test::run_program(std::string(KALVOR_STAND_IN_DIR) + "/ps", {"-A", "-o", "pid=,comm="}, {});
    EXPECT_EQ(result.exit_status, 0);
    const auto self = fs::read_symlink("/proc/self/exe").string();
    EXPECT_NE(result.out.find(format("%6lld ", ::getpid()) + self + "\n"), std::string::npos) << result.out;
}

TEST_F(StandIn, MountPrintsTheTableInTheMacFormat) {
    // Row 41 has an optional field, shared:5, before the lone dash and the others have none, so
    // the type and source must be found from the dash and not by a fixed position. That row is
    // also ro for the mount but rw for the filesystem, and it has to print as read-only.
    write("proc/self/mountinfo",
          "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
          "30 27 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
          "40 30 0:50 / /mnt/nas\\040share rw,nosuid,nodev,relatime - cifs //nas/share rw,vers=3.0\n"
          "41 30 0:51 / /mnt/ro ro,noexec,noatime shared:5 - nfs4 server:/export rw\n");
    auto result = run("mount", {});
    // The type cifs is renamed smbfs, options print in a fixed order whatever the input's, and
    // relatime is not shown. The escaped space stays \040 here.
    EXPECT_EQ(result.out,
              "proc on /proc (proc)\n"
              "/dev/sda1 on / (ext4, local)\n"
              "//nas/share on /mnt/nas\\040share (smbfs, nodev, nosuid)\n"
              "server:/export on /mnt/ro (nfs4, noexec, read-only, noatime)\n");
    EXPECT_EQ(result.exit_status, 0);

    const auto lines = bridge::mount_table_lines(result.out);
    ASSERT_EQ(lines.size(), 4u);
    const auto share = bridge::parse_mount_line(lines[2]);
    ASSERT_TRUE(share);
    // The parser is the one to decode \040 into a space, after the line has been split into its
    // parts.
    EXPECT_EQ(share->mount_point, "/mnt/nas share");
    EXPECT_EQ(share->filesystem, "smbfs");
    EXPECT_EQ(share->source, "//nas/share");
    EXPECT_FALSE(bridge::is_network_mount_line(lines[1]));
    EXPECT_TRUE(bridge::is_network_mount_line(lines[3]));

    fs::remove(root / "proc/self/mountinfo");
    auto missing = run("mount", {});
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.exit_status, 1);
}

TEST_F(StandIn, OpenRevealsTheFolderHoldingTheItem) {
    // The desktop opener of the fake system records what it was asked to open.
    write("usr/bin/xdg-open",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (temp.root() / "opened").string() + "\"\nexit 3\n");
    // Files made by write are not executable, and the opener could not be started without this.
    fs::permissions(root / "usr/bin/xdg-open", fs::perms::owner_all);
    // The test creates neither this file nor its folder, so the folder must be worked out from the
    // path text alone.
    const auto item = temp.root() / "backups/old backup.tar";
    auto result = run("open", {"-R", item.string()});
    // The opener replaces the stand-in, so its status is the tool's own.
    EXPECT_EQ(result.exit_status, 3);
    std::ifstream opened(temp.root() / "opened");
    std::string line;
    std::getline(opened, line);
    EXPECT_EQ(line, (temp.root() / "backups").string());
    // The fake opener prints one argument per line, so a missing second line proves it received
    // the folder and nothing else.
    EXPECT_FALSE(std::getline(opened, line));

    // Removing the record lets the check after the loop prove that no refused call reached the
    // opener.
    fs::remove(temp.root() / "opened");
    // Refused forms are a bare path, -R without an item, an extra argument, another option, and an
    // item that is not an absolute path.
    for (const auto& args : std::vector<std::vector<std::string>>{{item.string()},
                                                                  {"-R"},
                                                                  {"-R", item.string(), "extra"},
                                                                  {"-a", item.string()},
                                                                  {"-R", "name"}}) {
        EXPECT_EQ(run("open", args).exit_status, 1) << args[0];
    }
    EXPECT_FALSE(fs::exists(temp.root() / "opened"));

    // With no opener to hand over to, the tool itself survives to report failure.
    fs::remove(root / "usr/bin/xdg-open");
    EXPECT_EQ(run("open", {"-R", item.string()}).exit_status, 1);
}

TEST_F(StandIn, OpenHandsOneHttpsAddressToTheOpener) {
    write("usr/bin/xdg-open",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (temp.root() / "opened").string() + "\"\nexit 0\n");
    fs::permissions(root / "usr/bin/xdg-open", fs::perms::owner_all);
    EXPECT_EQ(run("open", {"https://example.test/detail/abc"}).exit_status, 0);
    std::ifstream opened(temp.root() / "opened");
    std::string line;
    std::getline(opened, line);
    EXPECT_EQ(line, "https://example.test/detail/abc");

    fs::remove(temp.root() / "opened");
    // Covers other schemes, the right scheme with nothing after it, and a plain path; none may
    // start the opener, as the check after the loop confirms.
    for (const char* refused : {"http://example.test/", "file:///etc/passwd", "https://", "/tmp/x"}) {
        EXPECT_EQ(run("open", {refused}).exit_status, 1) << refused;
    }
    EXPECT_FALSE(fs::exists(temp.root() / "opened"));
}

}  // namespace
