/*
 * Runs the bridge's disks, physical-disks and system-tool commands and compares their answers with
 * values known from the fixtures or read from the kernel. The fixtures share a temporary system
 * root, passed through KALVOR_TEST_SYSTEM_ROOT, into which a test writes folders, a mount table
 * and shell scripts that stand for the platform tools. These must be in place before the command
 * is run, since the answer is built from them. One group calls the disk lookup directly in this
 * process, another reads the disks of the machine itself, and two tests start the bridge as a
 * separate program.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "home_bait.h"
#include "platform/physical_disks.h"
#include "ravirov_core/format_bytes.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;
using nlohmann::json;

// A fake system root: fixed macOS paths of the bridge resolve inside it.
class FakeSystem : public ::testing::Test {
  protected:
    TempHome temp;

    fs::path system() const { return temp.root() / "system"; }
    std::map<std::string, std::string> environment() const {
        return {{"KALVOR_TEST_SYSTEM_ROOT", system().string()}};
    }

    void write_text(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when a
        // caller changes its mode or runs it.
        std::ofstream(path, std::ios::binary) << text;
    }

    void write_script(const std::string& fixed_path, const std::string& body) {
        // relative_path() drops the leading slash. Joining with an absolute path would discard
        // system() and write to the real location: system() / "/usr/sbin/diskutil" is just
        // /usr/sbin/diskutil.
        const auto path = system() / fs::path(fixed_path).relative_path();
        write_text(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }

    bridge_test::BridgeRun run(const std::vector<std::string>& args) {
        return answer_in_process(temp, args, environment());
    }
};

class DisksCommand : public FakeSystem {};

TEST_F(DisksCommand, MeasuresRootAndVolumesEntriesInPathOrder) {
    const auto volumes = system() / "Volumes";
    fs::create_directories(volumes / "Zeta Folder");
    fs::create_directory_symlink("/", volumes / "Macintosh HD");
    write_text(volumes / "notes.txt", "plain file");
    auto result = run({"disks"});
    ASSERT_EQ(result.err, "");
    ASSERT_EQ(result.exit_status, 0);
    auto answer = nlohmann::ordered_json::parse(result.out);
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["source"], "core");

    std::vector<std::string> mounts;
    for (const auto& item : answer["items"]) {
        mounts.push_back(item["mount"]);
        // The figures move as other programs write; they must agree with each other.
        const std::uint64_t total = item["total_bytes"];
        const std::uint64_t available = item["available_bytes"];
        EXPECT_EQ(item["total"], ravirov::format_bytes(total));
        EXPECT_EQ(item["available"], ravirov::format_bytes(available));
        // Integer division cuts the fraction off: with a total of 1000 and 335 available, 665 *
        // 100 / 1000 gives 66, not 66.5 or 67.
        EXPECT_EQ(item["used_percent"], (total - available) * 100 / total);
        EXPECT_EQ(item["smart_status"], "unavailable");
        std::vector<std::string> keys;
        for (const auto& [key, value] : item.items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"mount", "total", "total_bytes", "available",
                                                  "available_bytes", "used_percent", "smart_status"}));
        struct statvfs stats {};
        ASSERT_EQ(::statvfs(std::string(item["mount"]).c_str(), &stats), 0);
        // f_blocks is counted in units of f_frsize, not f_bsize. The block count is made 64 bits
        // wide before multiplying: 1048576 blocks of 4096 bytes are 4294967296 bytes, one more
        // than 32 bits can hold.
        EXPECT_EQ(total, std::uint64_t{stats.f_blocks} * stats.f_frsize);
    }
    // The link to "/" is dropped; the folder and the file are measured as the file system holding them.
    EXPECT_EQ(mounts, (std::vector<std::string>{"/", (volumes / "Zeta Folder").string(),
                                                (volumes / "notes.txt").string()}));
}

TEST_F(DisksCommand, WithoutVolumesOnlyRootIsListed) {
    auto answer = json::parse(run({"disks"}).out);
    ASSERT_EQ(answer["items"].size(), 1u);
    EXPECT_EQ(answer["items"][0]["mount"], "/");
}

std::string user_account_name() {
    // getpwuid() gives null for a user id without an account entry, as can happen in containers;
    // the empty name then fails the caller's assertion.
    const passwd* account = ::getpwuid(::getuid());
    return account != nullptr ? account->pw_name : "";
}

// A tmpfs of 4 MiB mounted at a folder while the object lives; none when this
// machine does not let the test mount.
class MemoryMount {
  public:
    // A refused mount is remembered instead of reported as a failure. The folder exists either
    // way, so the listing can be tested without the right to mount.
    explicit MemoryMount(const fs::path& point) : point_(point) {
        fs::create_directories(point_);
        mounted_ = ::mount("tmpfs", point_.c_str(), "tmpfs", 0, "size=4m") == 0;
    }
    ~MemoryMount() {
        // MNT_DETACH takes the mount out of the tree at once even if something still uses it, so
        // the temporary folder can be removed afterwards.
        if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    MemoryMount(const MemoryMount&) = delete;
    MemoryMount& operator=(const MemoryMount&) = delete;

    bool mounted() const { return mounted_; }

  private:
    fs::path point_;
    bool mounted_ = false;
};

// Off macOS the user's volumes are the file systems of the mount table in
// /media/<user>, /run/media/<user> and /mnt; the table and the mount points
// stand below the test system root.
TEST_F(DisksCommand, ListsTheUsersMountsOfTheMountTable) {
    const std::string user = user_account_name();
    ASSERT_FALSE(user.empty());
    // A local of the test body, so it is unmounted before the fixture's temp is destroyed.
    const MemoryMount stick(system() / "media" / user / "My Disk");
    // Two of these folders belong in the answer and four do not: the name ending in 2 merely
    // starts like the user's name, someone is another user, home is outside the listed places, and
    // mnt/kernel is excluded by its type proc.
    const std::vector<std::string> folders{"mnt/data",
                                           "run/media/" + user + "/Card",
                                           "media/" + user + "2/Other",
                                           "media/someone/Theirs",
                                           "home",
                                           "mnt/kernel"};
    for (const auto& folder : folders) fs::create_directories(system() / folder);
    // In a mountinfo line the fifth field is the mount point, and the type is the first field
    // after the lone dash, which ends a variable number of optional fields. The points carry no
    // test root; the answer is expected to add it.
    const auto line = [](int id, const std::string& point, const std::string& type) {
        return std::to_string(id) + " 1 8:1 / " + point + " rw,relatime shared:1 - " + type +
               " /dev/sda1 rw\n";
    };
    write_text(system() / "proc/self/mountinfo",
               line(21, "/", "ext4") + line(22, "/home", "ext4") + line(23, "/mnt/data", "ext4") +
                   "24 1 0:50 / /media/" + user + "/My\\040Disk rw shared:2 - tmpfs tmpfs rw,size=4096k\n" +
                   line(25, "/media/someone/Theirs", "vfat") +
                   line(26, "/media/" + user + "2/Other", "vfat") +
                   line(27, "/run/media/" + user + "/Card", "exfat") + line(28, "/mnt/kernel", "proc"));
    const auto answer = json::parse(run({"disks"}).out);
    std::vector<std::string> mounts;
    for (const auto& item : answer["items"]) mounts.push_back(item["mount"]);
    const auto stick_path = (system() / "media" / user / "My Disk").string();
    // Path order, not table order: /media comes before /mnt although the table lists /mnt/data
    // first.
    EXPECT_EQ(mounts, (std::vector<std::string>{"/", stick_path, (system() / "mnt/data").string(),
                                                (system() / "run/media" / user / "Card").string()}));
    // The list above is checked in both cases; the sizes below need the mounted tmpfs, as
    // otherwise the figures are those of the file system holding the folder.
    if (!stick.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const auto& measured = answer["items"][1];
    EXPECT_EQ(measured["total_bytes"], 4u * 1024 * 1024);
    // Truncation makes this hold even with a page in use: 4096 * 100 / 4194304 is 0.
    EXPECT_EQ(measured["used_percent"], 0);
}

// diskutil and smartctl fixtures of a Mac with an internal NVMe disk holding
// an APFS container and an external USB disk.
class PhysicalDisksCommand : public FakeSystem {
  protected:
    void SetUp() override {
        // Other gets no report, so diskutil info fails for it and it must appear under no disk.
        fs::create_directories(system() / "Volumes" / "Other");
        fs::create_directory_symlink("/", system() / "Volumes" / "Macintosh HD");
        fs::create_directory(system() / "Volumes" / "Backup");
        const auto reports = temp.root() / "reports";
        // The header of disk0 stands twice and disk3 is synthesized; the expected answer has disk0
        // once and disk3 not at all.
        write_text(reports / "list",
                   "/dev/disk0 (internal, physical):\n"
                   "   #:                       TYPE NAME                    SIZE       IDENTIFIER\n"
                   "   0:      GUID_partition_scheme                        *500.3 GB   disk0\n"
                   "   2:                 Apple_APFS Container disk3         500.1 GB   disk0s2\n"
                   "\n"
                   "/dev/disk3 (synthesized):\n"
                   "   0:      APFS Container Scheme -                      +500.1 GB   disk3\n"
                   "                                 Physical Store disk0s2\n"
                   "\n"
                   "/dev/disk4 (external, physical):\n"
                   "   0:     FDisk_partition_scheme                        *2.0 TB     disk4\n"
                   "/dev/disk0 (internal, physical):\n");
        // The volume names two disks: its container disk3 and the physical store disk0s2. The
        // store has to win, so that "/" is counted under disk0.
        const std::string apfs_volume =
            "   Device Identifier:         disk3s1\n"
            "   Part of Whole:             disk3\n"
            "   APFS Physical Store:       disk0s2\n";
        write_text(reports / key("/"), apfs_volume);
        write_text(reports / key((system() / "Volumes" / "Macintosh HD").string()), apfs_volume);
        write_text(reports / key((system() / "Volumes" / "Backup").string()),
                   "   Device Identifier:         disk4s1\n"
                   "   Part of Whole:             disk4\n");
        // The carriage returns must not end up in the values. The expected media type is SSD, in
        // line with the Solid State field and not with the Generic media type.
        write_text(reports / "disk0",
                   "   Device Identifier:         disk0\r\n"
                   "   Part of Whole:             disk0\r\n"
                   "   Device / Media Name:       APPLE SSD AP0512Q\r\n"
                   "   Protocol:                  PCI-Express\r\n"
                   "   SMART Status:              Verified\r\n"
                   "   Disk Size:                 500.3 GB (500277790720 Bytes) (exactly 977105060 "
                   "512-Byte-Units)\r\n"
                   "   Media Type:                Generic\r\n"
                   "   Solid State:               Yes\r\n");
        // Without a media name and a disk size the answer falls back to "disk4" and "Unknown",
        // though the list above shows 2.0 TB.
        write_text(reports / "disk4",
                   "   Device Identifier:         disk4\n"
                   "   Part of Whole:             disk4\n"
                   "   Bus Protocol:              USB\n"
                   "   SMART Status:              Not Supported\n"
                   "   Media Type:                Rotational\n"
                   "   Solid State:               No\n");
        // The info branch turns its target into a report file name the way key() does; the two
        // must stay alike. A shell assignment is not split at spaces, so the unquoted substitution
        // keeps "Macintosh HD" whole. A missing report ends with status 1.
        diskutil_script =
            "case \"$1\" in\n"
            "list) cat '" +
            (reports / "list").string() +
            "' ;;\n"
            "info) report='" +
            reports.string() +
            "'/$(printf %s \"$2\" | tr / _)\n"
            "  [ -f \"$report\" ] || { echo \"Could not find disk: $2\" >&2; exit 1; }\n"
            "  cat \"$report\" ;;\n"
            "*) exit 1 ;;\n"
            "esac\n";
        write_script("/usr/sbin/diskutil", diskutil_script);
    }

    // Flattens a path into one file name: "/" becomes "_" and "/Volumes/Backup" becomes
    // "_Volumes_Backup".
    static std::string key(std::string path) {
        std::replace(path.begin(), path.end(), '/', '_');
        return path;
    }

    // Leaves three candidates: a folder, a program whose output is not JSON, and one that answers
    // for disk0 and fails with status 2 for other arguments. The expected counters can come from
    // the last one alone, so the first two must not end the search.
    void install_smartctl() {
        fs::create_directories(system() / "opt/homebrew/sbin/smartctl");  // a folder is no program
        write_script("/opt/homebrew/bin/smartctl", "echo 'smartctl: unknown option'\n");
        write_script(
            "/usr/sbin/smartctl",
            "if [ \"$1 $2 $3\" = '-a -j /dev/disk0' ]; then cat <<'EOF'\n"
            "{\"model_name\": \" APPLE SSD AP0512Q \", \"smart_status\": {\"passed\": false},\n"
            " \"temperature\": {\"current\": 38}, \"power_on_time\": {\"hours\": 1234},\n"
            " \"nvme_smart_health_information_log\": {\"temperature\": 38, \"data_units_written\": 1,\n"
            "  \"data_units_read\": 20, \"percentage_used\": 3, \"unsafe_shutdowns\": 12,\n"
            "  \"media_errors\": 0}}\n"
            "EOF\n"
            "else echo \"Smartctl open device: $3 failed\"; exit 2; fi\n");
    }

    // The keys must stand in the order of the real output, as the text is compared whole. The
    // fixture's media_errors of 0 is expected under read_errors while media_errors stays null; its
    // shutdown count of 12 tells that record apart from one without counters.
    static std::string record(const std::string& identity, const std::string& counters) {
        return "{" + identity + "," + counters +
               R"(,"power_cycles":null,"available_spare_percent":null,"spare_threshold_percent":null,)"
               R"("critical_warning":null,"media_errors":null,"error_log_entries":null,"start_stop_cycles":null,)"
               R"("load_unload_cycles":null,"read_errors":)" +
               (counters.find("\"unsafe_shutdowns\":12") != std::string::npos ? "0" : "null") +
               R"(,"write_errors":null})";
    }

    // Both "/" and the link to it are listed as volumes here, unlike in the disks answer. Health
    // is a parameter because a smartctl verdict replaces the one from diskutil.
    std::string internal_identity(const std::string& name, const std::string& health) {
        return R"("disk_number":0,"name":")" + name + R"(","volumes":["/",")" +
               (system() / "Volumes" / "Macintosh HD").string() +
               R"("],"media_type":"SSD","interface_type":"PCI-Express","health_status":")" + health +
               R"(","operational_status":"Online","size":"500.3 GB")";
    }

    std::string external_identity() {
        return R"("disk_number":4,"name":"disk4","volumes":[")" + (system() / "Volumes" / "Backup").string() +
               R"("],"media_type":"Rotational","interface_type":"USB","health_status":"Not Supported",)"
               R"("operational_status":"Online","size":"Unknown")";
    }

    static constexpr const char* kNoCounters =
        R"("temperature_celsius":null,"power_on_hours":null,"wear_percent":null,"total_bytes_written":null,)"
        R"("total_bytes_read":null,"unsafe_shutdowns":null)";

    static std::string answer(const std::vector<std::string>& records) {
        std::string joined;
        for (const auto& item : records) joined += (joined.empty() ? "" : ",") + item;
        return R"({"protocol_version":1,"status":"ok","source":"core","items":[)" + joined + "]}\n";
    }

    // Kept so a test can put its own lines in front and install the script again.
    std::string diskutil_script;
};

TEST_F(PhysicalDisksCommand, CombinesDiskutilAndSmartctl) {
    install_smartctl();
    auto result = run({"physical-disks"});
    // NVMe counts data in units of 1000 blocks of 512 bytes, so 1 unit is 512000 bytes and 20
    // units are 10240000.
    const std::string nvme_counters =
        R"("temperature_celsius":38,"power_on_hours":1234,"wear_percent":3,"total_bytes_written":512000,)"
        R"("total_bytes_read":10240000,"unsafe_shutdowns":12)";
    // The failed self-assessment from smartctl outweighs diskutil's Verified. disk4, where
    // smartctl exits with 2, keeps its record with null counters.
    EXPECT_EQ(result.out, answer({record(internal_identity("APPLE SSD AP0512Q", "Failed"), nvme_counters),
                                  record(external_identity(), kNoCounters)}));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
}

TEST_F(PhysicalDisksCommand, WithoutSmartctlEveryCounterIsNull) {
    auto result = run({"physical-disks"});
    EXPECT_EQ(result.out, answer({record(internal_identity("APPLE SSD AP0512Q", "Verified"), kNoCounters),
                                  record(external_identity(), kNoCounters)}));
}

TEST_F(PhysicalDisksCommand, AFailingListGivesNoDisks) {
    // The added line prints a disk and then fails, so an exit status other than 0 has to void
    // output that looks usable. For info the bracket test is false and the normal script follows.
    write_script(
        "/usr/sbin/diskutil",
        "[ \"$1\" = list ] && { echo '/dev/disk0 (internal, physical):'; exit 1; }\n" + diskutil_script);
    install_smartctl();
    EXPECT_EQ(run({"physical-disks"}).out, answer({}));

    auto result = run({"system-tool", "--command", "read_smart"});
    // An empty disk list still counts as a completed run: the output is the JSON text of an empty
    // array.
    EXPECT_EQ(result.out,
              R"({"protocol_version":1,"status":"completed","source":"core","command":"read_smart",)"
              R"("title":"Состояние накопителей","success":true,"exit_code":0,"output":"[]"})"
              "\n");
}

TEST_F(PhysicalDisksCommand, ReadSmartPrintsTheSameRecordsIndented) {
    install_smartctl();
    const auto disks = nlohmann::ordered_json::parse(run({"physical-disks"}).out);
    auto result = run({"system-tool", "--command", "read_smart"});
    const auto answer = json::parse(result.out);
    EXPECT_EQ(answer["status"], "completed");
    const std::string output = answer["output"];
    EXPECT_EQ(output, disks["items"].dump(2));
    EXPECT_EQ(output.substr(0, 25), "[\n  {\n    \"disk_number\": ");
}

class WholeDiskResolution : public FakeSystem {
  protected:
    void SetUp() override {
        const auto reports = temp.root() / "reports";
        const std::vector<std::pair<std::string, std::string>> infos = {
            {"/chain", "Part of Whole: disk10"},
            {"disk10", "Part of Whole: disk11s1"},
            {"disk11", "Part of Whole: disk12"},
            {"disk12", "Part of Whole: disk13"},
            {"disk13", "Part of Whole: disk14"},
            {"disk14", "Part of Whole: disk15"},
            {"/cycle", "Part of Whole: disk30"},
            {"disk30", "Part of Whole: disk31"},
            {"disk31", "Part of Whole: /dev/disk30"},
            {"/gone", "Part of Whole: disk40"},
            {"/named", "Part of Whole: volume"},
            {"/store", "APFS Physical Store: /dev//dev/disk7s3\nPart of Whole: disk9"},
            {"disk7", "Part of Whole: disk7"},
            {"/plain", "Device Identifier: disk8s1"},
            {"/four", "Part of Whole: disk12"},
            {"disk15", "Part of Whole: disk15"},
        };
        for (const auto& [target, report] : infos) {
            auto name = target;
            std::replace(name.begin(), name.end(), '/', '_');
            write_text(reports / name, report + "\n");
        }
        write_script("/usr/sbin/diskutil", "report='" + reports.string() +
                                               "'/$(printf %s \"$2\" | tr / _)\n"
                                               "[ -f \"$report\" ] && cat \"$report\"\n");
        ::setenv("KALVOR_TEST_SYSTEM_ROOT", system().c_str(), 1);
    }
    // whole_disk_of() is called in this process, without run() and its environment, so the
    // variable set above has to be removed for later tests.
    void TearDown() override { ::unsetenv("KALVOR_TEST_SYSTEM_ROOT"); }
};

TEST_F(WholeDiskResolution, FollowsStoresAtMostFiveTimes) {
    // Step counts: /chain reaches disk10, disk11, disk12, disk13 and disk14, and the fifth differs
    // from the fourth, so there is no answer. /four reaches disk12, disk13, disk14, disk15 and
    // again disk15, which settles it. A partition such as disk11s1 or disk7s3 is cut back to its
    // whole disk, and repeated /dev/ prefixes are dropped.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/chain", std::nullopt},  // still moving on the fifth step
        {"/four", "disk15"},       // settled on the fifth step
        {"/cycle", "disk30"},      // back at a disk already seen
        {"/gone", std::nullopt},   // diskutil knows no disk40
        {"/named", std::nullopt},  // the store is no disk: the path itself is no disk either
        {"/store", "disk7"},       // the physical store wins over "Part of Whole"
        {"/plain", std::nullopt},  // neither field
        {"disk7", "disk7"},       {"/missing", std::nullopt},
    };
    for (const auto& [target, expected] : cases) EXPECT_EQ(bridge::whole_disk_of(target), expected) << target;
}

// The disk holding "/" on this machine, as the kernel names it, when "/" is on a
// block device backed by hardware.
std::optional<std::string> root_disk_kernel_name() {
    struct stat info {};
    if (::stat("/", &info) != 0) return std::nullopt;
    std::error_code error;
    // The kernel links a device number to its folder: 8:1 may lead to .../sda/sda1. The error
    // overload handles file systems with no block device behind them, such as overlay, where the
    // entry is missing and a throw would break the test.
    auto device = fs::canonical(
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev)),
        error);
    if (error) return std::nullopt;
    // A partition folder lies inside that of its disk, so the parent of sda1 is sda.
    if (fs::exists(device / "partition")) device = device.parent_path();
    // Virtual devices such as loop or device-mapper have no device entry and give no name.
    if (!fs::exists(device / "device")) return std::nullopt;
    return device.filename().string();
}

std::size_t hardware_disk_count() {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/sys/block"))
        count += fs::exists(entry.path() / "device");
    return count;
}

TEST(PhysicalDisksOnThisMachine, ListsTheRealDisksThroughTheStandIn) {
    TempHome temp;
    // No test system root is passed, so the bridge looks at the machine itself.
    auto result = answer_in_process(temp, {"physical-disks"});
    ASSERT_EQ(result.exit_status, 0);
    const auto answer = json::parse(result.out);
    EXPECT_EQ(answer["items"].size(), hardware_disk_count()) << result.out;
    const auto root_disk = root_disk_kernel_name();
    if (!root_disk) GTEST_SKIP() << "/ is not on a hardware-backed block device here";
    std::ifstream sectors(fs::path("/sys/block") / *root_disk / "size");
    std::uint64_t size = 0;
    sectors >> size;
    size *= 512;
    bool found = false;
    for (const auto& item : answer["items"]) {
        const auto& volumes = item["volumes"];
        // Disks that do not hold "/" are passed over, and found then proves that one did.
        if (std::find(volumes.begin(), volumes.end(), "/") == volumes.end()) continue;
        found = true;
        EXPECT_EQ(item["operational_status"], "Online");
        const std::string shown = item["size"];
        EXPECT_TRUE(shown.ends_with(" GB") || shown.ends_with(" TB") || shown.ends_with(" MB")) << shown;
    }
    EXPECT_TRUE(found) << result.out;
}

class SystemToolCommand : public FakeSystem {
  protected:
    // The expected exit status follows from the answer: 2 for status "error", 0 otherwise. A tool
    // that ran and failed gives "failed", which still exits with 0.
    void expect_answer(const std::vector<std::string>& args, const std::string& expected) {
        auto result = run(args);
        EXPECT_EQ(result.out, expected + "\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exit_status, expected.find(R"("status":"error")") != std::string::npos ? 2 : 0);
    }
    static std::string refused(const std::string& code) {
        return R"({"protocol_version":1,"status":"error","code":")" + code +
               R"(","message":"Unable to run the allowlisted system tool"})";
    }
};

TEST_F(SystemToolCommand, OnlyTheExactIdentifiersRun) {
    // Case and surrounding spaces are not normalized, and the empty identifier is refused with the
    // same code.
    for (const std::string identifier : {"READ_SMART", " read_smart", "read_smart ", "rm", ""}) {
        expect_answer({"system-tool", "--command", identifier}, refused("command_not_allowlisted"));
    }
}

TEST_F(SystemToolCommand, PermissionsAuditNeedsHome) {
    // Run as a separate program with an empty environment map, so that HOME is absent and not
    // merely empty.
    auto result = bridge_test::run_program(bridge_test::bridge_path(),
                                           {"system-tool", "--command", "permissions_audit"}, {});
    EXPECT_EQ(result.out, refused("home_missing") + "\n");
    EXPECT_EQ(result.exit_status, 2);
}

// An empty or relative HOME, or an empty USERPROFILE, names no home folder:
// the audit reports on no folder of the working folder.
TEST_F(SystemToolCommand, PermissionsAuditWithoutAHomeFolderIsRefused) {
    const bridge_test::HomeBait bait(temp);
    bait.place("Downloads/bait", "bait");
    const auto before = bait.tree();
    for (const auto& home : bait.environments()) {
        // The this-> is needed: the new variable hides the method of the same name from its own
        // initializer.
        auto environment = this->environment();
        environment.insert(home.set.begin(), home.set.end());
        const auto result = answer_in_process(temp, {"system-tool", "--command", "permissions_audit"},
                                              environment, home.unset);
        EXPECT_EQ(result.out, refused("home_missing") + "\n") << home.name;
        EXPECT_EQ(bait.tree(), before) << home.name;
    }
}

TEST_F(SystemToolCommand, PermissionsAuditReportsEachFolder) {
    fs::create_directories(temp.home() / "Library" / "Caches");
    fs::create_directories(temp.home() / "Downloads");
    const auto home = temp.home().string();
    // The expected answer is raw JSON, so line breaks are written as the two characters \n.
    // LaunchAgents is not created, and a missing folder reads as no access.
    const auto output = "Временные файлы: доступно (" + temp.tmp().string() + ")\\nКэши: доступно (" + home +
                        "/Library/Caches)\\nЗагрузки: доступно (" + home +
                        "/Downloads)\\nАвтозагрузка: нет доступа (" + home + "/Library/LaunchAgents)";
    expect_answer(
        {"system-tool", "--command", "permissions_audit"},
        R"({"protocol_version":1,"status":"completed","source":"core","command":"permissions_audit",)"
        R"("title":"Обзор прав доступа","success":true,"exit_code":0,"output":")" +
            output + "\"}");
}

TEST_F(SystemToolCommand, PermissionsAuditAsAnOrdinaryUser) {
    for (const auto* folder : {"Library/Caches", "Downloads", "Library/LaunchAgents"}) {
        fs::create_directories(temp.home() / folder);
    }
    // Root passes permission checks regardless of the mode, so the command runs as user 65534, who
    // depends on the bits for others. The temporary root must be open to that user, or no folder
    // below it could be reached; Downloads is closed to others and is the one reported without
    // access.
    const auto open = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(temp.root(), open);
    fs::permissions(temp.tmp(), open);
    fs::permissions(temp.home() / "Downloads", fs::perms::owner_all);
    // Switching the user affects a whole process, so a separate one is started and the test keeps
    // its own rights. setpriv needs the right to change users, in practice root.
    auto result = bridge_test::run_program(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", bridge_test::bridge_path(), "system-tool",
         "--command", "permissions_audit"},
        {{"HOME", temp.home().string()}, {"TMPDIR", temp.tmp().string()}});
    const auto output = json::parse(result.out)["output"].get<std::string>();
    const auto home = temp.home().string();
    EXPECT_EQ(output, "Временные файлы: доступно (" + temp.tmp().string() + ")\nКэши: доступно (" + home +
                          "/Library/Caches)\nЗагрузки: нет доступа (" + home +
                          "/Downloads)\nАвтозагрузка: доступно (" + home + "/Library/LaunchAgents)");
}

TEST_F(SystemToolCommand, PlatformToolsReportTheirOutputAndExitCode) {
    // The list verb succeeds; other verbs print to both streams and exit with 3. The expected
    // output joins them with an empty line, and trailing line breaks are gone.
    write_script("/usr/sbin/diskutil",
                 "[ \"$1\" = list ] && echo '/dev/disk0 (internal, physical):' && exit 0\n"
                 "echo \"Started file system verification on $2\"; echo 'Error: no' >&2; exit 3\n");
    write_script("/usr/bin/tmutil", "echo 'Backup session status:'; exit 1\n");
    expect_answer(
        {"system-tool", "--command", "inspect_macos_storage"},
        R"({"protocol_version":1,"status":"completed","source":"core","command":"inspect_macos_storage",)"
        R"("title":"Сведения о хранилище macOS","success":true,"exit_code":0,)"
        R"("output":"/dev/disk0 (internal, physical):"})");
    expect_answer(
        {"system-tool", "--command", "verify_macos_volume"},
        R"({"protocol_version":1,"status":"failed","source":"core","command":"verify_macos_volume",)"
        R"("title":"Проверка системного тома macOS","success":false,"exit_code":3,)"
        R"("output":"Started file system verification on /\n\nError: no"})");
    expect_answer(
        {"system-tool", "--command", "time_machine_status"},
        R"({"protocol_version":1,"status":"failed","source":"core","command":"time_machine_status",)"
        R"("title":"Состояние Time Machine","success":false,"exit_code":1,)"
        R"("output":"Backup session status:"})");
    // Without the program the run cannot start: errno 2 becomes a refusal with status "error",
    // unlike a tool that starts and then fails.
    fs::remove(system() / "usr/bin/tmutil");
    expect_answer({"system-tool", "--command", "time_machine_status"},
                  refused("command_start_failed:No such file or directory (os error 2)"));
}

}  // namespace
