// The changing verbs of the diskutil stand-in. A mount is only ever read-only
// (ntfs-3g through FUSE, without devices, set-id bits or programs), under
// /media in a folder named by the label when that is one safe path component.
#include "diskutil_actions.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "child_output.h"

namespace substitutes {
namespace {

constexpr std::string_view kNtfs3g = "/usr/bin/ntfs-3g";
constexpr std::string_view kUdisksctl = "/usr/bin/udisksctl";
// A mount or power-off still running after this long is killed: a hung
// device must not keep the caller waiting for ever.
constexpr std::uint64_t kActionSeconds = 60;

// The label as a folder name, when it cannot reach outside /media or hide.
bool is_safe_folder_name(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7f; });
}

std::filesystem::path mount_folder(const BlockDevice& device) {
    return std::filesystem::path("/media") /
           (is_safe_folder_name(device.label) ? device.label : device.identifier);
}

std::string shown_name(const BlockDevice& device) {
    return device.label.empty() ? device.identifier : device.label;
}

bool exited_cleanly(const std::optional<ChildRun>& run) {
    return run && WIFEXITED(run->wait_status) && WEXITSTATUS(run->wait_status) == 0;
}

int mount_read_only(const BlockDevice& device, std::FILE* out, std::FILE* err) {
    if (!device.mount_points.empty()) {
        std::fprintf(err, "Volume on %s is already mounted\n", device.identifier.c_str());
        return 1;
    }
    const auto folder = mount_folder(device);
    std::error_code error;
    const bool made = std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(err, "Unable to create the mount point %s\n", folder.c_str());
        return 1;
    }
    const auto run = child_run(
        std::string(kNtfs3g), {"-o", "ro,nodev,nosuid,noexec", "/dev/" + device.kernel_name, folder.string()},
        kActionSeconds);
    if (!exited_cleanly(run)) {
        if (made) std::filesystem::remove(folder, error);
        std::fprintf(err, "Volume on %s failed to mount\n", device.identifier.c_str());
        return 1;
    }
    std::fprintf(out, "Volume %s on %s mounted\n", shown_name(device).c_str(), device.identifier.c_str());
    return 0;
}

// Unmounts every mount of DEVICE and removes the folders under /media.
bool unmount_all(const BlockDevice& device, std::FILE* err) {
    for (const auto& point : device.mount_points) {
        if (::umount2(point.c_str(), 0) != 0) {
            std::fprintf(err, "Unmount of %s failed: %s\n", device.identifier.c_str(), std::strerror(errno));
            return false;
        }
        if (std::filesystem::path(point).parent_path() == "/media") ::rmdir(point.c_str());
    }
    return true;
}

int unmount(const BlockDevice& device, std::FILE* out, std::FILE* err) {
    if (device.mount_points.empty()) {
        std::fprintf(err, "Volume on %s is not mounted\n", device.identifier.c_str());
        return 1;
    }
    if (!unmount_all(device, err)) return 1;
    std::fprintf(out, "Volume %s on %s unmounted\n", shown_name(device).c_str(), device.identifier.c_str());
    return 0;
}

// What losetup -d does: the loop device lets go of its file.
bool detach_loop(const BlockDevice& disk) {
    const std::string node = "/dev/" + disk.kernel_name;
    const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool detached = ::ioctl(fd, LOOP_CLR_FD, 0) == 0;
    ::close(fd);
    return detached;
}

int eject(const std::vector<BlockDevice>& devices, const BlockDevice& target, std::FILE* out,
          std::FILE* err) {
    const BlockDevice* disk = device_by_identifier(devices, target.whole_identifier);
    if (disk == nullptr) disk = &target;
    for (const auto& device : devices) {
        if (device.whole_identifier == disk->identifier && !unmount_all(device, err)) return 1;
    }
    bool ejected = false;
    if (disk->loop) {
        ejected = detach_loop(*disk);
    } else if (::access(std::string(kUdisksctl).c_str(), X_OK) == 0) {
        ejected = exited_cleanly(child_run(std::string(kUdisksctl),
                                           {"power-off", "--block-device", "/dev/" + disk->kernel_name},
                                           kActionSeconds));
    } else {
        std::fprintf(err, "Disk %s cannot be ejected on this system\n", disk->identifier.c_str());
        return 1;
    }
    if (!ejected) {
        std::fprintf(err, "Disk %s failed to eject\n", disk->identifier.c_str());
        return 1;
    }
    std::fprintf(out, "Disk %s ejected\n", disk->identifier.c_str());
    return 0;
}

}  // namespace

int diskutil_action(const std::vector<BlockDevice>& devices, int argc, char** argv, std::FILE* out,
                    std::FILE* err) {
    const std::string_view verb = argv[0];
    const bool read_only = verb == "mount" && argc == 3 && std::string_view(argv[1]) == "readOnly";
    if (verb == "mount" && !read_only) {
        // A writable mount of a foreign file system is never offered here.
        std::fprintf(err, "diskutil: only \"mount readOnly\" is available on this system\n");
        return 1;
    }
    if (argc != (read_only ? 3 : 2)) {
        std::fprintf(err, "Usage:  diskutil %.*s device\n", static_cast<int>(verb.size()), verb.data());
        return 1;
    }
    const char* identifier = argv[argc - 1];
    const BlockDevice* device = device_by_identifier(devices, identifier);
    if (device == nullptr) {
        std::fprintf(err, "Could not find disk: %s\n", identifier);
        return 1;
    }
    if (read_only) return mount_read_only(*device, out, err);
    if (verb == "unmount") return unmount(*device, out, err);
    return eject(devices, *device, out, err);
}

}  // namespace substitutes
