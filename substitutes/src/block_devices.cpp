/*
 * Builds a list of the machine's disks and partitions from /sys/block, the udev database and the
 * mount table, and names them in the macOS manner. block_devices() picks and orders the disks, and
 * their place in that order becomes their number; a disk is followed by its partitions. The
 * major:minor number of a device ties the three sources together. Nothing is kept between calls,
 * so linux_device_node() builds the list again, and the same disk may get another number once
 * disks come or go.
 */
#include "block_devices.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "linux_source.h"
#include "substitutes/disk_devices.h"

namespace substitutes {
namespace {
namespace fs = std::filesystem;

// The udev database entry of a device: its "E:KEY=value" properties.
class UdevProperties {
  public:
    // A device without a udev entry gets empty text, so all its properties read as empty strings.
    explicit UdevProperties(const std::string& major_minor)
        : text_(read_source(source_path("/run/udev/data/b" + major_minor)).value_or("")) {}

    std::string operator[](std::string_view key) const {
        // The equals sign belongs to the prefix, so asking for ID_FS_UUID does not return the line
        // of ID_FS_UUID_ENC.
        const std::string prefix = "E:" + std::string(key) + "=";
        std::istringstream lines(text_);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(prefix)) return line.substr(prefix.size());
        }
        return {};
    }

  private:
    std::string text_;
};

// The names lsblk gives the common partition types.
std::string partition_type_name(std::string type) {
    // Codes are stored in lower case because the type is lowered before the comparison; an entry
    // with a capital letter would never match.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kNames = {{
        {"c12a7328-f81f-11d2-ba4b-00a0c93ec93b", "EFI System"},
        {"ebd0a0a2-b9e5-4433-87c0-68b6b72699c7", "Microsoft basic data"},
        {"e3c9e316-0b5c-4db8-817d-f92df00215ae", "Microsoft reserved"},
        {"de94bba4-06d1-4d40-a16a-bfd50179d6ac", "Windows recovery environment"},
        {"0fc63daf-8483-4772-8e79-3d69d8477de4", "Linux filesystem"},
        {"0657fd6d-a4ab-43c4-84e5-0933c84b4f4f", "Linux swap"},
        {"e6d6d379-f507-44c2-a23c-238f2a3df928", "Linux LVM"},
        {"21686148-6449-6e6f-744e-656564454649", "BIOS boot"},
        {"7c3457ef-0000-11aa-aa11-00306543ecac", "Apple APFS"},
        {"48465300-0000-11aa-aa11-00306543ecac", "Apple HFS/HFS+"},
        {"0x7", "HPFS/NTFS/exFAT"},
        {"0xc", "W95 FAT32 (LBA)"},
        {"0x83", "Linux"},
        {"0xef", "EFI (FAT-12/16/32)"},
    }};
    std::transform(type.begin(), type.end(), type.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const auto& [code, name] : kNames) {
        if (code == type) return std::string(name);
    }
    return {};
}

// The bus the disk hangs on, from where the kernel placed its device.
std::string transport_of(const fs::path& sys_disk) {
    std::error_code error;
    // Resolving the link gives a path through the buses, such as one with /ata1/ in it for sata. A
    // disk without a device link gives an error and so no transport.
    const auto device = fs::canonical(sys_disk / "device", error).string();
    if (error) return {};
    if (device.find("/usb") != std::string::npos) return "usb";
    if (device.find("/nvme") != std::string::npos) return "nvme";
    if (device.find("/ata") != std::string::npos) return "sata";
    return {};
}

bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }

// The mount table's octal escapes (\040 for a space) as the characters they stand for.
std::string unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In My\040Disk the digits 040 are octal for 32, a space; i skips them and the loop steps
        // on to the D. A backslash without three octal digits after it is copied as it is.
        const bool octal = text[i] == '\\' && i + 3 < text.size() && is_octal_digit(text[i + 1]) &&
                           is_octal_digit(text[i + 2]) && is_octal_digit(text[i + 3]);
        if (octal) {
            plain.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            plain.push_back(text[i]);
        }
    }
    return plain;
}

std::vector<MountInfoEntry> mount_table() {
    std::vector<MountInfoEntry> entries;
    // An unreadable table gives no entries, and then all devices look unmounted; lines that do not
    // parse are passed over.
    std::istringstream lines(read_source(source_path("/proc/self/mountinfo")).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        if (auto entry = parse_mountinfo_line(line)) entries.push_back(std::move(*entry));
    }
    return entries;
}

// One disk or partition folder of /sys/block, with what udev and the mount table say of it.
BlockDevice describe(const fs::path& sys, const std::vector<MountInfoEntry>& mounts) {
    BlockDevice described;
    described.kernel_name = sys.filename().string();
    // Read before the rest, since it is the key for both the udev entry and the mounts.
    described.major_minor = read_source_value(sys / "dev").value_or("");
    // The kernel counts in 512-byte sectors here whatever the device's own block size: 2048
    // becomes 1048576 bytes. A size that cannot be read becomes 0.
    described.size_bytes = parse_decimal(read_source_value(sys / "size").value_or("")).value_or(0) * 512;
    const UdevProperties udev(described.major_minor);
    described.label = udev["ID_FS_LABEL"];
    described.volume_uuid = udev["ID_FS_UUID"];
    described.file_system = udev["ID_FS_TYPE"];
    described.partition_table = udev["ID_PART_TABLE_TYPE"];
    described.partition_type = partition_type_name(udev["ID_PART_ENTRY_TYPE"]);
    for (const auto& mount : mounts) {
        if (mount.device != described.major_minor) continue;
        // Comes before the push_back, because the empty list marks the first mount; that one alone
        // decides read-only.
        if (described.mount_points.empty()) described.mounted_read_only = has_option(mount.options, "ro");
        described.mount_points.push_back(unescaped(mount.mount_point));
    }
    return described;
}

std::vector<fs::path> partitions_of(const fs::path& sys_disk) {
    std::vector<std::pair<std::uint64_t, fs::path>> numbered;
    std::error_code error;
    for (fs::directory_iterator it(sys_disk, error), end; !error && it != end; it.increment(error)) {
        // Other folders of the disk, such as queue, have no partition number and drop out.
        const auto number = parse_decimal(read_source_value(it->path() / "partition").value_or(""));
        if (number) numbered.emplace_back(*number, it->path());
    }
    // Sorted by number, as names would put sda10 before sda2.
    std::sort(numbered.begin(), numbered.end());
    std::vector<fs::path> partitions;
    for (auto& [number, path] : numbered) partitions.push_back(std::move(path));
    return partitions;
}

void add_whole_disk(const fs::path& sys, std::size_t number, const std::vector<MountInfoEntry>& mounts,
                    std::vector<BlockDevice>& devices) {
    BlockDevice disk = describe(sys, mounts);
    disk.identifier = "disk" + std::to_string(number);
    disk.whole_identifier = disk.identifier;
    disk.whole = true;
    // These hardware facts are read from the disk's folder and copied to its partitions below.
    disk.has_hardware = fs::exists(sys / "device");
    disk.model = read_source_value(sys / "device" / "model").value_or("");
    disk.removable = read_source_value(sys / "removable").value_or("") == "1";
    disk.rotational = read_source_value(sys / "queue" / "rotational").value_or("") == "1";
    disk.loop = disk.kernel_name.starts_with("loop");
    disk.transport = transport_of(sys);
    devices.push_back(disk);
    for (const auto& folder : partitions_of(sys)) {
        BlockDevice partition = describe(folder, mounts);
        // The kernel's own number is used, so a gap stays: partitions 1 and 3 of disk0 are disk0s1
        // and disk0s3.
        partition.identifier = disk.identifier + "s" + read_source_value(folder / "partition").value_or("");
        partition.whole_identifier = disk.identifier;
        partition.has_hardware = disk.has_hardware;
        partition.removable = disk.removable;
        partition.rotational = disk.rotational;
        partition.loop = disk.loop;
        partition.transport = disk.transport;
        devices.push_back(partition);
    }
}

// What lsblk leaves out too: RAM disks, and loop devices with nothing attached.
bool is_listed(const fs::path& sys) {
    const auto major_minor = read_source_value(sys / "dev").value_or("");
    // Major number 1 belongs to RAM disks; the colon keeps 11:0 from matching.
    if (major_minor.empty() || major_minor.starts_with("1:")) return false;
    const bool empty = read_source_value(sys / "size").value_or("0") == "0";
    return !(sys.filename().string().starts_with("loop") && empty);
}

}  // namespace

std::optional<std::vector<BlockDevice>> block_devices() {
    std::vector<fs::path> disks;
    std::error_code error;
    for (fs::directory_iterator it(source_path("/sys/block"), error), end; !error && it != end;
         it.increment(error)) {
        if (is_listed(it->path())) disks.push_back(it->path());
    }
    // Nothing means that the folder could not be listed, unlike an empty list, which means it had
    // no disks to show.
    if (error) return std::nullopt;
    // Hardware-backed disks take the low numbers, as the internal disk does on a Mac.
    std::stable_partition(disks.begin(), disks.end(),
                          [](const fs::path& disk) { return fs::exists(disk / "device"); });
    const auto mounts = mount_table();
    std::vector<BlockDevice> devices;
    // If the folder lists loop0 before sda and just sda has hardware, sda becomes disk0 and loop0
    // disk1.
    for (std::size_t number = 0; number < disks.size(); ++number)
        add_whole_disk(disks[number], number, mounts, devices);
    return devices;
}

std::optional<std::filesystem::path> linux_device_node(const std::string& identifier) {
    const auto devices = block_devices();
    const BlockDevice* device = devices ? device_by_identifier(*devices, identifier) : nullptr;
    if (device == nullptr) return std::nullopt;
    return source_path("/dev/" + device->kernel_name);
}

// The result points into the caller's vector and lasts as long as that is neither changed nor
// destroyed. The whole identifier must match, so disk1 does not find disk10.
const BlockDevice* device_by_identifier(const std::vector<BlockDevice>& devices, std::string identifier) {
    if (identifier.starts_with("/dev/")) identifier.erase(0, 5);
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const BlockDevice& device) {
        return device.identifier == identifier;
    });
    return found == devices.end() ? nullptr : &*found;
}

}  // namespace substitutes
