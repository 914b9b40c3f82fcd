/*
 * Writes the sysfs, udev and mount table files that describe one removable disk with one
 * partition, all below a test root. The device numbers tie them together: 8:240 and 8:241 name the
 * udev files, and 8:241 recurs in the mount line.
 */
#include "linux_disk_fixture.h"

#include <fstream>

namespace bridge_test {
namespace {
namespace fs = std::filesystem;

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

void write_linux_disk(const fs::path& root, const LinuxPartition& partition) {
    const auto disk = root / "sys/block/sdz";
    // Sizes are in 512-byte sectors. A partition of 1048576 bytes gives 2048, and the disk, 2048
    // sectors larger, gives 4096.
    const auto sectors = std::to_string(partition.size_bytes / 512);
    write_text(disk / "dev", "8:240\n");
    write_text(disk / "size", std::to_string(partition.size_bytes / 512 + 2048) + "\n");
    write_text(disk / "device/model", "KR Test Disk\n");
    write_text(disk / "removable", "1\n");
    write_text(disk / "queue/rotational", "0\n");
    write_text(disk / "sdz1/partition", "1\n");
    write_text(disk / "sdz1/dev", "8:241\n");
    write_text(disk / "sdz1/size", sectors + "\n");
    write_text(root / "run/udev/data/b8:240", "E:ID_PART_TABLE_TYPE=dos\n");
    write_text(root / "run/udev/data/b8:241",
               "E:ID_FS_TYPE=" + partition.file_system + "\nE:ID_FS_LABEL=" + partition.label +
                   "\nE:ID_FS_UUID=" + partition.uuid + "\nE:ID_PART_ENTRY_TYPE=0x7\n");
    fs::create_directories(root / "dev");
    fs::create_symlink(partition.image, root / "dev/sdz1");
    std::string table = "1 0 254:0 / / rw,relatime - ext4 /dev/vda rw\n";
    // An unmounted partition leaves only the root file system's line in the table.
    if (!partition.mount_point.empty()) {
        table += "40 1 8:241 / " + partition.mount_point.string() + " " + partition.mount_options +
                 " - fuseblk /dev/sdz1 ro,user_id=0\n";
    }
    write_text(root / "proc/self/mountinfo", table);
}

}  // namespace bridge_test
