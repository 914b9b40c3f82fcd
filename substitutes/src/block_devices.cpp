#include "block_devices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "child_output.h"

namespace substitutes {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

std::string text_of(const json& device, const char* key) {
    const auto found = device.find(key);
    if (found == device.end() || !found->is_string()) return {};
    auto text = found->get<std::string>();
    const auto end = text.find_last_not_of(" \t\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::uint64_t size_of(const json& device) {
    const auto found = device.find("size");
    return found != device.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

std::vector<std::string> mount_points_of(const json& device) {
    std::vector<std::string> mount_points;
    const auto found = device.find("mountpoints");
    if (found == device.end() || !found->is_array()) return mount_points;
    for (const auto& point : *found) {
        if (point.is_string()) mount_points.push_back(point.get<std::string>());
    }
    return mount_points;
}

std::string sys_block_line(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

BlockDevice describe(const json& device) {
    BlockDevice described;
    described.kernel_name = text_of(device, "kname");
    described.major_minor = text_of(device, "maj:min");
    described.size_bytes = size_of(device);
    described.model = text_of(device, "model");
    described.label = text_of(device, "label");
    described.file_system = text_of(device, "fstype");
    described.partition_table = text_of(device, "pttype");
    described.partition_type = text_of(device, "parttypename");
    described.transport = text_of(device, "tran");
    described.mount_points = mount_points_of(device);
    return described;
}

void add_whole_disk(const json& device, std::size_t number, std::vector<BlockDevice>& devices) {
    BlockDevice disk = describe(device);
    const fs::path sys = fs::path("/sys/block") / disk.kernel_name;
    disk.identifier = "disk" + std::to_string(number);
    disk.whole_identifier = disk.identifier;
    disk.whole = true;
    disk.has_hardware = fs::exists(sys / "device");
    disk.removable = sys_block_line(sys / "removable") == "1";
    disk.rotational = sys_block_line(sys / "queue" / "rotational") == "1";
    disk.loop = text_of(device, "type") == "loop";
    devices.push_back(disk);
    const auto children = device.find("children");
    if (children == device.end() || !children->is_array()) return;
    for (const auto& child : *children) {
        if (text_of(child, "type") != "part") continue;
        BlockDevice partition = describe(child);
        const auto number_text = sys_block_line(sys / partition.kernel_name / "partition");
        if (number_text.empty()) continue;
        partition.identifier = disk.identifier + "s" + number_text;
        partition.whole_identifier = disk.identifier;
        partition.has_hardware = disk.has_hardware;
        partition.removable = disk.removable;
        partition.rotational = disk.rotational;
        partition.loop = disk.loop;
        partition.transport = disk.transport;
        devices.push_back(partition);
    }
}

}  // namespace

std::optional<std::vector<BlockDevice>> block_devices() {
    auto listing =
        child_output("/bin/lsblk", {"-J", "-b", "-o",
                                    "NAME,KNAME,MAJ:MIN,TYPE,SIZE,MODEL,LABEL,FSTYPE,PTTYPE,PARTTYPENAME,"
                                    "TRAN,MOUNTPOINTS"});
    if (!listing) return std::nullopt;
    const auto report = json::parse(*listing, nullptr, false);
    if (report.is_discarded() || !report.contains("blockdevices") || !report["blockdevices"].is_array()) {
        return std::nullopt;
    }
    std::vector<const json*> disks;
    for (const auto& device : report["blockdevices"]) disks.push_back(&device);
    // Hardware-backed disks take the low numbers, as the internal disk does on a Mac.
    std::stable_partition(disks.begin(), disks.end(), [](const json* device) {
        return fs::exists(fs::path("/sys/block") / text_of(*device, "kname") / "device");
    });
    std::vector<BlockDevice> devices;
    for (std::size_t number = 0; number < disks.size(); ++number)
        add_whole_disk(*disks[number], number, devices);
    return devices;
}

const BlockDevice* device_by_identifier(const std::vector<BlockDevice>& devices, std::string identifier) {
    if (identifier.starts_with("/dev/")) identifier.erase(0, 5);
    const auto found = std::find_if(devices.begin(), devices.end(), [&](const BlockDevice& device) {
        return device.identifier == identifier;
    });
    return found == devices.end() ? nullptr : &*found;
}

}  // namespace substitutes
