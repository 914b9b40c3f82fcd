// diskutil stand-in: "list" and "info" over the machine's block devices, in
// the report formats of the macOS tool; "mount readOnly", "unmount" and
// "eject" (diskutil_actions.cpp). Other verbs have no source here.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "block_devices.h"
#include "diskutil_actions.h"
#include "tools.h"

namespace substitutes {
namespace {

// Sizes as diskutil writes them: decimal units with one decimal.
std::string decimal_size(std::uint64_t bytes) {
    static constexpr std::array<const char*, 7> kUnits = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1000) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Divides by 1000 until the value is below it: 16777216 becomes 16777.216, then 16.777216,
    // shown as "16.8 MB". The bound on unit keeps the index inside the table.
    while (value >= 1000.0 && unit + 1 < kUnits.size()) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

// The removable flag describes the whole disk, so disk_kind and print_info pass the disk and not a
// partition.
bool is_external(const BlockDevice& device) { return device.removable || device.transport == "usb"; }

std::string protocol(std::string_view transport) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kProtocols = {{
        {"sata", "SATA"},
        {"ata", "ATA"},
        {"nvme", "PCI-Express"},
        {"usb", "USB"},
        {"sas", "SAS"},
        {"mmc", "Secure Digital"},
        {"ieee1394", "FireWire"},
        {"fc", "Fibre Channel"},
        {"iscsi", "iSCSI"},
    }};
    for (const auto& [name, shown] : kProtocols) {
        if (name == transport) return std::string(shown);
    }
    // An unknown or empty transport gives an empty name, and print_info then leaves out the
    // Protocol line.
    return {};
}

// A partition table decides first and names the scheme; otherwise a partition shows its type, and
// failing that the file system is shown. A whole disk formatted without a table thus shows its
// file system, and the result is empty when that is unknown too.
std::string content(const BlockDevice& device) {
    if (device.partition_table == "gpt") return "GUID_partition_scheme";
    if (device.partition_table == "dos") return "FDisk_partition_scheme";
    if (!device.whole && !device.partition_type.empty()) return device.partition_type;
    return device.file_system;
}

// Hardware behind the disk decides between physical and the rest. Without it a loop device counts
// as a disk image, and others such as zram as virtual.
std::string disk_kind(const BlockDevice& disk) {
    if (disk.has_hardware) return is_external(disk) ? "external, physical" : "internal, physical";
    return disk.loop ? "disk image" : "internal, virtual";
}

// Each %.*s takes its length as the precision, since a string_view need not end in a null byte.
// Widths only pad: a name longer than 23 characters is printed whole and pushes the later columns
// to the right.
void print_row(std::FILE* out, std::string_view number, std::string_view type, std::string_view name,
               std::string_view size, std::string_view identifier) {
    std::fprintf(out, "%4.*s:%27.*s %-23.*s %10.*s   %.*s\n", static_cast<int>(number.size()), number.data(),
                 static_cast<int>(type.size()), type.data(), static_cast<int>(name.size()), name.data(),
                 static_cast<int>(size.size()), size.data(), static_cast<int>(identifier.size()),
                 identifier.data());
}

// Depends on the order block_devices() gives: a whole disk opens a block and resets the row
// counter, and the partitions that follow belong to it.
int print_list(const std::vector<BlockDevice>& devices, std::FILE* out) {
    int partition_row = 0;
    for (const auto& device : devices) {
        if (device.whole) {
            if (&device != &devices.front()) std::fprintf(out, "\n");
            std::fprintf(out, "/dev/%s (%s):\n", device.identifier.c_str(), disk_kind(device).c_str());
            print_row(out, "#", "TYPE", "NAME", "SIZE", "IDENTIFIER");
            print_row(out, "0", content(device), device.label, "*" + decimal_size(device.size_bytes),
                      device.identifier);
            partition_row = 0;
        } else {
            // Rows count the partitions listed, not the kernel's numbers: disk0s1 and disk0s3 get
            // rows 1 and 2, while the identifier keeps the real number.
            print_row(out, std::to_string(++partition_row), content(device), device.label,
                      decimal_size(device.size_bytes), device.identifier);
        }
    }
    return 0;
}

// The report's "Key: value" lines, in groups separated by one blank line.
class InfoReport {
  public:
    explicit InfoReport(std::FILE* out) : out_(out) {}

    // The blank line is written here, before the next line, and not by end_group, which only notes
    // that one is due. Empty groups, repeated calls and a closing end_group therefore print no
    // stray blank lines, and none precedes the first line.
    void add(std::string_view key, std::string_view value) {
        if (pending_gap_ && printed_) std::fprintf(out_, "\n");
        pending_gap_ = false;
        printed_ = true;
        std::fprintf(out_, "   %-26s %.*s\n", (std::string(key) + ":").c_str(),
                     static_cast<int>(value.size()), value.data());
    }
    void end_group() { pending_gap_ = true; }

  private:
    std::FILE* out_;
    bool printed_ = false;
    bool pending_gap_ = false;
};

// "16.8 MB (16777216 Bytes) (exactly 32768 512-Byte-Units)", as diskutil writes a size.
std::string size_text(std::uint64_t bytes) {
    return decimal_size(bytes) + " (" + std::to_string(bytes) + " Bytes) (exactly " +
           std::to_string(bytes / 512) + " 512-Byte-Units)";
}

// The mounted volume's total and free space, as statvfs of its mount point tells them.
void add_volume_space(InfoReport& report, const BlockDevice& device) {
    struct statvfs space {};
    // An unmounted volume or a failing statvfs adds no lines, and the rest of the report goes on.
    if (device.mount_points.empty() || ::statvfs(device.mount_points.front().c_str(), &space) != 0) return;
    // The cast comes before the multiplication so that the product is computed in 64 bits. The
    // free space below uses f_bavail, which leaves out blocks reserved for root.
    report.add("Volume Total Space", size_text(static_cast<std::uint64_t>(space.f_blocks) * space.f_frsize));
    report.add("Volume Free Space", size_text(static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize));
}

// DEVICE is the one asked about and DISK the whole disk it belongs to; for a whole disk both are
// the same entry. Bus, location and media type are read from DISK, so a partition reports the
// hardware beneath it.
void print_info(const BlockDevice& device, const BlockDevice& disk, std::FILE* out) {
    InfoReport report(out);
    report.add("Device Identifier", device.identifier);
    report.add("Device Node", "/dev/" + device.identifier);
    report.add("Whole", device.whole ? "Yes" : "No");
    report.add("Part of Whole", device.whole_identifier);
    if (device.whole && !disk.model.empty()) report.add("Device / Media Name", disk.model);
    report.end_group();
    if (!device.label.empty()) report.add("Volume Name", device.label);
    report.add("Mounted", device.mount_points.empty() ? "No" : "Yes");
    if (!device.mount_points.empty()) report.add("Mount Point", device.mount_points.front());
    report.end_group();
    if (!device.whole && !device.partition_type.empty()) report.add("Partition Type", device.partition_type);
    if (const auto kind = content(device); !kind.empty()) report.add("Content (IOContent)", kind);
    if (!device.file_system.empty()) report.add("File System Personality", device.file_system);
    if (const auto bus = protocol(disk.transport); !bus.empty()) report.add("Protocol", bus);
    report.end_group();
    report.add("Disk Size", size_text(device.size_bytes));
    add_volume_space(report, device);
    report.end_group();
    if (!device.volume_uuid.empty()) {
        report.add("Volume UUID", device.volume_uuid);
        report.end_group();
    }
    report.add("Device Location", is_external(disk) ? "External" : "Internal");
    report.add("Removable Media", disk.removable ? "Removable" : "Fixed");
    // Only the mount's options tell it; why a volume is read-only no Linux source says.
    if (!device.mount_points.empty()) report.add("Volume Read-Only", device.mounted_read_only ? "Yes" : "No");
    report.end_group();
    report.add("Media Type", disk.rotational ? "Rotational" : "Solid State");
    report.add("Solid State", disk.rotational ? "No" : "Yes");
}

// A disk identifier, or a path: the device mounted there, else the one holding it.
const BlockDevice* find_target(const std::vector<BlockDevice>& devices, const std::string& target) {
    // An identifier wins over a path, so disk0 names the disk even where the working folder holds
    // a file of that name.
    if (const BlockDevice* device = device_by_identifier(devices, target)) return device;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(target.c_str(), nullptr), &std::free);
    if (!resolved) return nullptr;
    // Mount points are tried before device numbers, because some file systems, btrfs among them,
    // report an st_dev that is not their block device's number.
    for (const auto& device : devices) {
        for (const auto& point : device.mount_points) {
            if (point == resolved.get()) return &device;
        }
    }
    struct stat info {};
    if (::stat(resolved.get(), &info) != 0) return nullptr;
    // Written in the form major_minor is compared in: major 8 and minor 1 give "8:1".
    const auto holder = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    for (const auto& device : devices) {
        if (device.major_minor == holder) return &device;
    }
    return nullptr;
}

}  // namespace

// The verb, and the argument count of info, are checked before block_devices() reads the machine,
// so such a wrong call fails without that work. Device pointers used below point into the list,
// which must outlive them.
int diskutil_main(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const std::string_view verb = argc > 1 ? argv[1] : "";
    const bool action = verb == "mount" || verb == "unmount" || verb == "eject";
    if (verb != "list" && verb != "info" && !action) {
        std::fprintf(err, "diskutil: %.*s is not available on this system\n", static_cast<int>(verb.size()),
                     verb.data());
        return 1;
    }
    if (verb == "info" && argc != 3) {
        std::fprintf(err, "Usage:  diskutil info device\n");
        return 1;
    }
    const auto devices = block_devices();
    // A list that is empty is not an error: "list" then prints nothing and returns 0.
    if (!devices) {
        std::fprintf(err, "Unable to read the list of disks\n");
        return 1;
    }
    if (verb == "list") return print_list(*devices, out);
    // Shifting by one makes argv[0] the verb, as diskutil_action expects.
    if (action) return diskutil_action(*devices, argc - 1, argv + 1, out, err);
    const BlockDevice* device = find_target(*devices, argv[2]);
    if (device == nullptr) {
        std::fprintf(err, "Could not find disk: %s\n", argv[2]);
        return 1;
    }
    // The whole disk is looked up in the same list, so each whole_identifier must name an entry
    // there.
    print_info(*device, *device_by_identifier(*devices, device->whole_identifier), out);
    return 0;
}

}  // namespace substitutes
