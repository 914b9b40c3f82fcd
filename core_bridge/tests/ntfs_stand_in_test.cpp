#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "linux_disk_fixture.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The NTFS commands end to end over the real diskutil stand-in (the built
// program in place of /usr/sbin/diskutil below a test system root) and a
// partition laid out as /sys/block, the udev database and the mount table
// describe one, whose device node is a real image made by mkntfs. A loop
// device with partitions and a udev database cannot be made here: the layout
// stands in for them, and the bridge finds the image through the stand-in's
// numbering (disk0s1 is sdz1, root/dev/sdz1).
class NtfsOverTheStandIn : public ::testing::Test {
  protected:
    bridge_test::TempHome temp;
    fs::path root = temp.root() / "system";
    fs::path image = temp.root() / "volume.img";
    fs::path mount_point = temp.root() / "mounted";

    void SetUp() override {
        if (!fs::exists("/usr/sbin/mkntfs")) GTEST_SKIP() << "mkntfs (ntfs-3g) is not installed";
        std::ofstream(image).close();
        fs::resize_file(image, 16 << 20);
        const auto made =
            bridge_test::run_program("/usr/sbin/mkntfs", {"-F", "-q", "-L", "WINDATA", image.string()},
                                     {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}});
        ASSERT_EQ(made.exit_status, 0) << made.err;
        fs::create_directories(mount_point);
        fs::create_directories(root / "usr/sbin");
        fs::create_symlink(std::string(KALVOR_STAND_IN_DIR) + "/diskutil", root / "usr/sbin/diskutil");
    }

    // The volume serial number, as blkid and lsblk show an NTFS volume's UUID.
    std::string serial() const {
        std::ifstream in(image, std::ios::binary);
        in.seekg(0x48);
        unsigned long long value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<unsigned long long>(in.get() & 0xFF) << (8 * i);
        char text[17];
        std::snprintf(text, sizeof text, "%016llX", value);
        return text;
    }

    void lay_out(const std::string& mount_options) {
        bridge_test::write_linux_disk(root, {.label = "WINDATA",
                                             .file_system = "ntfs",
                                             .uuid = serial(),
                                             .size_bytes = fs::file_size(image),
                                             .image = image,
                                             .mount_point = mount_point,
                                             .mount_options = mount_options});
    }

    json answer(const std::vector<std::string>& args) {
        const auto run = bridge_test::run_bridge(temp, args, {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0) << run.out;
        return json::parse(run.out);
    }
};

TEST_F(NtfsOverTheStandIn, DiscoveryReadsTheVolumeFactsOfTheMountedPartition) {
    lay_out("ro,nosuid,nodev,noexec,relatime");
    struct statvfs space {};
    ASSERT_EQ(::statvfs(mount_point.c_str(), &space), 0);
    const auto volumes = answer({"ntfs-volumes"});
    ASSERT_EQ(volumes["source"], "diskutil-readonly") << volumes.dump();
    ASSERT_EQ(volumes["items"].size(), 1u) << volumes.dump();
    const auto& volume = volumes["items"][0];
    EXPECT_EQ(volume["id"], "ntfs:disk0s1");
    EXPECT_EQ(volume["device"], "/dev/disk0s1");
    EXPECT_EQ(volume["name"], "WINDATA");
    EXPECT_EQ(volume["mount_point"], mount_point.string());
    EXPECT_EQ(volume["volume_uuid"], serial());
    EXPECT_EQ(volume["total_bytes"], static_cast<std::uint64_t>(space.f_blocks) * space.f_frsize);
    EXPECT_EQ(volume["mounted"], true);
    EXPECT_EQ(volume["read_only"], true);
    EXPECT_EQ(volume["state"], "mounted_read_only");
    // Why a volume is read-only no Linux source tells: the safety stays unknown.
    EXPECT_EQ(volume["safety_state"], "unknown");

    fs::remove_all(root / "sys");
    fs::remove_all(root / "run");
    fs::remove_all(root / "proc");
    fs::remove(root / "dev/sdz1");
    lay_out("rw,relatime");
    const auto writable = answer({"ntfs-volumes"})["items"][0];
    EXPECT_EQ(writable["read_only"], false);
    EXPECT_EQ(writable["state"], "mounted_unknown_write_state");
}

TEST_F(NtfsOverTheStandIn, InspectionReadsTheImageBehindTheMappedDeviceNode) {
    lay_out("ro,nosuid,nodev,noexec,relatime");
    const auto inspected = answer({"ntfs-inspect", "--id", "ntfs:disk0s1"});
    ASSERT_EQ(inspected["status"], "ok") << inspected.dump();
    const auto& inspection = inspected["inspection"];
    EXPECT_EQ(inspection["id"], "ntfs:disk0s1");
    EXPECT_EQ(inspection["bytes_per_sector"], 512);
    EXPECT_EQ(inspection["total_sectors"], fs::file_size(image) / 512 - 1);
    EXPECT_EQ(inspection["volume_state"], "clean");
    EXPECT_EQ(inspection["write_ready"], true);
}

}  // namespace
