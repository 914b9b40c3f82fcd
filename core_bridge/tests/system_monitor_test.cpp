/*
 * Checks the system-monitor answer in two ways. The SystemMonitor tests fill a pretend system root
 * with shell scripts that print fixed tool output, run the command in process and look at the
 * answer line or at what the scripts recorded. The tests on this machine set no such root, so they
 * check ranges and relations between fields, and guard the checks that depend on hardware with
 * helpers that read /proc and /sys themselves. The last test compares two Linux answers with fixed
 * text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fake macOS tool under the test system root that prints fixed output.
void write_tool(const fs::path& root, const std::string& macos_path, const std::string& script) {
    // Joining an absolute path would discard the root, so /bin/df becomes bin/df first.
    const fs::path path = root / fs::path(macos_path).relative_path();
    write_text(path, "#!/bin/sh\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
}

// The time differs from run to run, so it is set to 0 to let whole lines be compared.
std::string reading_without_timestamp(const std::string& line) {
    return std::regex_replace(line, std::regex(R"("timestamp_ms":[1-9][0-9]*,)"), R"("timestamp_ms":0,)");
}

// Counts are in blocks of 1024 bytes: 1000 becomes 1024000 bytes in total and 400 becomes 409600
// available. The doubled percent sign is printf's escape.
const std::string kDf =
    "printf 'Filesystem     1024-blocks      Used Available Capacity  Mounted on\\n"
    "/dev/disk3s1s1        1000       600       400    60%%    /\\n\\n'";
// Answers by the second argument, so the name must follow one option; 8589934592 bytes is 8 GiB,
// and the 4 processors later divide the load.
const std::string kSysctl =
    R"(case "$2" in hw.memsize) echo 8589934592;; hw.logicalcpu) echo 4;; *) exit 1;; esac)";
// With pages of 16384 bytes, 100 free pages give 1638400 bytes, and free plus inactive, 150 pages,
// give 2457600. The active pages count in neither.
const std::string kVmStat =
    "printf 'Mach Virtual Memory Statistics: (page size of 16384 bytes)\\n"
    "Pages free:                                 100.\\nPages active:     7.\\nPages inactive:      50.\\n'";
// Each reading reads the process list once, for the load and the consumers alike.
const std::string kPs =
    "echo \"$*\" >>\"$KALVOR_TEST_SYSTEM_ROOT/ps-runs\"\n"
    "case \"$3\" in\n"
    "'rss=,%cpu=,comm=') printf '%s\\n' '  1000  1,5 /Applications/Safari.app/Contents/MacOS/Safari' "
    "'    24  0.0 /Applications/Safari.app/Contents/XPCServices/Web.xpc/Contents/MacOS/Web' "
    "'   200  2.0 /System/Applications/Notes.app/Contents/MacOS/Notes' "
    "'  9000 40.0 /usr/libexec/daemon' ;;\n"
    "*) exit 1 ;;\n"
    "esac";
const std::string kBattery =
    "printf \"Now drawing from 'Battery Power'\\n"
    " -InternalBattery-0 (id=1234567)\\t85%%; discharging; 3:05 remaining present: true\\n\"";
const std::string kRoute =
    "printf '   route to: default\\ndestination: default\\n    gateway: 192.168.1.1\\n  interface: en0\\n'";
// Any other argument list fails, so the counters appear only when the interface found by route is
// passed on. Received bytes are the seventh column, 1234567890, and sent bytes the tenth,
// 123456789.
const std::string kNetstat =
    "[ \"$*\" = '-ibn -I en0' ] || exit 1\n"
    "printf 'Name  Mtu   Network       Address            Ipkts Ierrs     Ibytes    Opkts Oerrs     Obytes  "
    "Coll\\n"
    "en0   1500  <Link#6>    a4:83:e7:01:02:03  1234567     0 1234567890   987654     0  123456789     0\\n'";

// One internal disk whose temperature only smartctl reports.
const std::string kDiskutil =
    "case \"$1 $2\" in\n"
    "list*) printf '/dev/disk0 (internal, physical):\\n   #: TYPE NAME SIZE IDENTIFIER\\n"
    "   0: GUID_partition_scheme *500.3 GB disk0\\n' ;;\n"
    "'info disk0') printf '   Device Identifier: disk0\\n   Part of Whole: disk0\\n' ;;\n"
    "*) exit 1 ;;\n"
    "esac";
const std::string kSmartctl =
    "[ \"$3\" = /dev/disk0 ] || exit 2\n"
    "echo '{\"temperature\": {\"current\": 39}}'";

// One setup and its expected result: tools maps a macOS path to a script body, and snapshot is the
// JSON object expected once the timestamp is 0.
struct MonitorCase {
    std::string name;
    std::map<std::string, std::string> tools;
    std::map<std::string, std::string> files;  // below the system root
    std::string snapshot;
};

class SystemMonitor : public ::testing::Test {
  protected:
    TempHome home;
    // Lies beside home/, so clearing it spares the trash file. It is built from home and must stay
    // declared after it.
    fs::path root = home.root() / "system";

    std::string snapshot_line(const MonitorCase& item) {
        // Starting empty keeps one case's tools from answering in the next; a tool that a case
        // does not list is then missing.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const auto& [path, script] : item.tools) write_tool(root, path, script);
        for (const auto& [path, text] : item.files) write_text(root / path, text);
        auto run = answer_in_process(home, {"system-monitor"}, {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
        EXPECT_EQ(run.err, "") << item.name;
        EXPECT_EQ(run.exit_status, 0) << item.name;
        return reading_without_timestamp(run.out);
    }
};

TEST_F(SystemMonitor, EveryFieldFromFixtureTools) {
    // Gives trash_bytes 4096 in all three cases, since only the system root is cleared between
    // them.
    home.write_file("home/.local/share/Trash/files/old.txt", 4096);
    // In the first case the loads 1.5, 0.0, 2.0 and 40.0 add up to 43.5, and over 4 processors
    // that is 10.875. Safari's two processes, 1000 and 24 KiB, merge into 1048576 bytes; the
    // daemon counts in the load but is not listed as a consumer. The coretemp reading 47500 rounds
    // to 48 and wins over acpitz. In the second, 201 over 4 gives 50.25, and without a stated page
    // size 4096 is used: 10 pages are 40960 bytes. In the third, an unknown total zeroes the other
    // memory fields, and 130000 gives no temperature.
    const std::vector<MonitorCase> cases = {
        {"every source answers",
         {{"/bin/df", kDf},
          {"/usr/sbin/sysctl", kSysctl},
          {"/usr/bin/vm_stat", kVmStat},
          {"/bin/ps", kPs},
          {"/usr/bin/pmset", kBattery},
          {"/sbin/route", kRoute},
          {"/usr/sbin/netstat", kNetstat},
          {"/usr/sbin/diskutil", kDiskutil},
          {"/usr/sbin/smartctl", kSmartctl}},
         {{"sys/class/hwmon/hwmon0/name", "acpitz\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "30000\n"},
          {"sys/class/hwmon/hwmon1/name", "coretemp\n"},
          {"sys/class/hwmon/hwmon1/temp1_input", "47500\n"}},
         R"({"timestamp_ms":0,"disk_name":"Macintosh HD","disk_total_bytes":1024000,"disk_available_bytes":409600,)"
         R"("memory_total_bytes":8589934592,"memory_free_bytes":1638400,"memory_available_bytes":2457600,)"
         R"("cpu_percent":10.875,"cpu_temperature_celsius":48,"cpu_thermal_state":null,"cpu_metrics":[],)"
         R"("storage_temperature_celsius":39,"battery_percent":85,"battery_charging":false,)"
         R"("battery_health_percent":null,"battery_cycle_count":null,"trash_bytes":4096,"network_name":"en0",)"
         R"("network_received_bytes":1234567890,"network_sent_bytes":123456789,"memory_consumers":[)"
         R"({"name":"Safari","memory_bytes":1048576,"activity_percent":1.5},)"
         R"({"name":"Notes","memory_bytes":204800,"activity_percent":2.0}],"battery_consumers":[)"
         R"({"name":"Notes","memory_bytes":204800,"activity_percent":2.0},)"
         R"({"name":"Safari","memory_bytes":1048576,"activity_percent":1.5}]})"},
        {"no df, no page size, decimal commas, AC only, no default route",
         {{"/usr/sbin/sysctl", kSysctl},
          {"/usr/bin/vm_stat",
           "printf 'Mach Virtual Memory Statistics:\\nPages free: 10.\\nPages inactive: 5.\\n'"},
          {"/bin/ps", "printf '  10 150,5 /usr/bin/a\\n   20  50,5 /usr/sbin/b\\n'"},
          {"/usr/bin/pmset", "printf \"Now drawing from 'AC Power'\\n\""},
          {"/sbin/route", "printf '   route to: default\\ndestination: default\\n'"},
          {"/usr/sbin/netstat", "touch \"$KALVOR_TEST_SYSTEM_ROOT/netstat-ran\"; " + kNetstat}},
         {{"sys/class/hwmon/hwmon0/name", "nvme\n"},
          {"sys/class/hwmon/hwmon0/temp1_input", "38500\n"},
          {"sys/class/thermal/thermal_zone0/type", "acpitz\n"},
          {"sys/class/thermal/thermal_zone0/temp", "40000\n"},
          {"sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\n"},
          {"sys/class/thermal/thermal_zone1/temp", "61000\n"}},
         R"({"timestamp_ms":0,"disk_name":"Macintosh HD","disk_total_bytes":0,"disk_available_bytes":0,)"
         R"("memory_total_bytes":8589934592,"memory_free_bytes":40960,"memory_available_bytes":61440,)"
         R"("cpu_percent":50.25,"cpu_temperature_celsius":61,"cpu_thermal_state":null,"cpu_metrics":[],)"
         R"("storage_temperature_celsius":39,"battery_percent":null,"battery_charging":null,)"
         R"("battery_health_percent":null,"battery_cycle_count":null,"trash_bytes":4096,"network_name":"",)"
         R"("network_received_bytes":0,"network_sent_bytes":0,"memory_consumers":[],"battery_consumers":[]})"},
        {"memory total unknown",
         {{"/usr/sbin/sysctl", "exit 1"}, {"/usr/bin/vm_stat", kVmStat}, {"/sbin/route", "exit 1"}},
         {{"sys/class/hwmon/hwmon0/name", "k10temp\n"}, {"sys/class/hwmon/hwmon0/temp1_input", "130000\n"}},
         R"({"timestamp_ms":0,"disk_name":"Macintosh HD","disk_total_bytes":0,"disk_available_bytes":0,)"
         R"("memory_total_bytes":0,"memory_free_bytes":0,"memory_available_bytes":0,)"
         R"("cpu_percent":0.0,"cpu_temperature_celsius":null,"cpu_thermal_state":null,"cpu_metrics":[],)"
         R"("storage_temperature_celsius":null,"battery_percent":null,"battery_charging":null,)"
         R"("battery_health_percent":null,"battery_cycle_count":null,"trash_bytes":4096,"network_name":"",)"
         R"("network_received_bytes":0,"network_sent_bytes":0,"memory_consumers":[],"battery_consumers":[]})"},
    };
    for (const auto& item : cases) {
        // The whole line is compared, closing newline included, so field order and number format
        // count too: 0.0 is not 0.
        EXPECT_EQ(snapshot_line(item), R"({"protocol_version":1,"status":"ok","source":"core","snapshot":)" +
                                           item.snapshot + "}\n")
            << item.name;
    }
    EXPECT_FALSE(fs::exists(root / "netstat-ran"));
}

TEST_F(SystemMonitor, ReadsTheProcessListOnce) {
    // Only the side effect matters here: the ps script appends its arguments to ps-runs before
    // judging them, so a refused call is recorded as well. The expected snapshot is left empty
    // because it is not compared.
    snapshot_line({"the process list", {{"/bin/ps", kPs}}, {}, ""});
    std::ifstream runs(root / "ps-runs");
    std::stringstream text;
    text << runs.rdbuf();
    EXPECT_EQ(text.str(), "-A -o rss=,%cpu=,comm=\n");
}

// Only the first default route of the real routing table names the interface.
std::string default_route_interface() {
    std::ifstream table("/proc/net/route");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, references, use, metric, mask;
        fields >> name >> destination >> gateway >> flags >> references >> use >> metric >> mask;
        if (destination == "00000000" && mask == "00000000") return name;
    }
    // Also the result when the table cannot be opened; it matches the empty network_name of a
    // reading without a default route.
    return "";
}

bool has_system_battery() {
    std::error_code error;
    // The error_code forms turn a missing folder into an empty walk, where the throwing ones would
    // end the test.
    for (fs::directory_iterator it("/sys/class/power_supply", error), end; !error && it != end;
         it.increment(error)) {
        std::ifstream type(it->path() / "type");
        std::string word;
        if (type >> word && word == "Battery") return true;
    }
    return false;
}

TEST(SystemMonitorOnThisMachine, RealStandInsGiveMemoryProcessorAndNetwork) {
    TempHome home;
    auto run = answer_in_process(home, {"system-monitor"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    const auto answer = nlohmann::json::parse(run.out);
    const auto& snapshot = answer["snapshot"];
    EXPECT_GT(snapshot["disk_total_bytes"].get<std::uint64_t>(), 0u);
    EXPECT_GT(snapshot["memory_total_bytes"].get<std::uint64_t>(), 0u);
    EXPECT_GT(snapshot["memory_free_bytes"].get<std::uint64_t>(), 0u);
    // Available memory counts free memory and more, so it lies between free and total.
    EXPECT_GE(snapshot["memory_available_bytes"], snapshot["memory_free_bytes"]);
    EXPECT_LE(snapshot["memory_available_bytes"], snapshot["memory_total_bytes"]);
    // Reading a double would accept a whole number too, so the type is checked apart: an idle
    // machine must still give 0.0.
    ASSERT_TRUE(snapshot["cpu_percent"].is_number_float());
    EXPECT_GE(snapshot["cpu_percent"].get<double>(), 0.0);
    EXPECT_LE(snapshot["cpu_percent"].get<double>(), 100.0);
    EXPECT_EQ(snapshot["network_name"], default_route_interface());
    if (!snapshot["network_name"].get<std::string>().empty()) {
        EXPECT_GT(snapshot["network_received_bytes"].get<std::uint64_t>(), 0u);
    }
    EXPECT_TRUE(snapshot["cpu_thermal_state"].is_null());
    // Where a battery exists its values vary, so null is required only where none is found.
    if (!has_system_battery()) {
        EXPECT_TRUE(snapshot["battery_percent"].is_null());
        EXPECT_TRUE(snapshot["battery_charging"].is_null());
    }
    // Either folder might supply a reading, so null is required only where both are absent.
    if (!fs::exists("/sys/class/hwmon") && !fs::exists("/sys/class/thermal/thermal_zone0")) {
        EXPECT_TRUE(snapshot["cpu_temperature_celsius"].is_null());
    }
}

// A drive the kernel measures, or one smartctl could ask, may cost a process.
bool has_drive_temperature_source() {
    std::error_code error;
    for (fs::directory_iterator it("/sys/block", error), end; !error && it != end; it.increment(error)) {
        const auto name = it->path().filename().string();
        // Matches SCSI and SATA, IDE and NVMe disks; a virtual disk such as vda does not count.
        if (name.starts_with("sd") || name.starts_with("hd") || name.starts_with("nvme")) return true;
    }
    // Opening the second walk resets error, so a failure in the first does not stop it.
    for (fs::directory_iterator it("/sys/class/hwmon", error), end; !error && it != end;
         it.increment(error)) {
        std::ifstream file(it->path() / "name");
        std::string name;
        std::getline(file, name);
        if (name == "nvme" || name == "drivetemp") return true;
    }
    return false;
}

TEST(SystemMonitorOnThisMachine, AReadingStartsNoProgram) {
    if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
    if (has_drive_temperature_source()) GTEST_SKIP() << "a drive here may report its temperature";
    TempHome home;
    const auto trace = home.root() / "execve.trace";
    // Runs the built program, as strace needs a process to follow: -f includes its children, and
    // only execve calls are traced, into a file apart from the program's own output.
    const auto run =
        bridge_test::run_program("/usr/bin/strace",
                                 {"-f", "-qq", "-e", "trace=execve", "-o", trace.string(),
                                  bridge_test::bridge_path(), "system-monitor"},
                                 {{"HOME", home.home().string()}, {"PATH", "/usr/bin:/bin:/usr/sbin:/sbin"}});
    if (run.exit_status != 0) GTEST_SKIP() << "strace cannot trace here: " << run.err;
    std::ifstream file(trace);
    std::vector<std::string> starts;
    for (std::string line; std::getline(file, line);) {
        // A call split across two lines counts once, because its second half reads "execve
        // resumed", without the bracket.
        if (line.find("execve(") != std::string::npos) starts.push_back(line);
    }
    // The one start expected is strace launching the bridge itself. The assertion must stop the
    // test on an empty list, since front() needs an element.
    ASSERT_EQ(starts.size(), 1u) << testing::PrintToString(starts);
    EXPECT_NE(starts.front().find(bridge_test::bridge_path()), std::string::npos) << starts.front();
}

// The full text is fixed, x86_64 included, so nothing of the Linux machine running the test may
// show through in either answer.
TEST(SystemAnswers, LinuxAnswersAreTheFixedMacosOnes) {
    TempHome home;
    auto environment = answer_in_process(home, {"linux-environment"});
    EXPECT_EQ(
        environment.out,
        R"({"protocol_version":1,"status":"ok","source":"core","environment":{"id":"unsupported",)"
        R"("id_like":[],"version_id":"","version_codename":"","family":"unknown","architecture":"x86_64",)"
        R"("desktop_environment":"unknown","session_type":"unknown","display_backend":"unsupported",)"
        R"("package_manager":"unsupported","init_system":"unknown","systemd_available":false,)"
        R"("polkit_available":false}})"
        "\n");
    auto capabilities = answer_in_process(home, {"linux-capabilities"});
    EXPECT_EQ(capabilities.out,
              R"({"protocol_version":1,"status":"ok","source":"core","capabilities":{"distribution":"",)"
              R"("family":"","package_backend":"unsupported","package_inventory":false,)"
              R"("package_integrity_check":false,"package_updates":false,"package_uninstall":false,)"
              R"("user_cleanup":false,"user_autostart":false,"user_journal":false,"disk_inventory":false,)"
              R"("arch_backend_prepared":false,"reason":"platform_not_linux"}})"
              "\n");
    for (const auto& run : {environment, capabilities}) {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

}  // namespace
