// Linux body of the native SMART reader: ATA SMART READ DATA through SG_IO
// (ATA PASS-THROUGH 16) and the NVMe SMART / Health Information log through
// the NVMe admin command channel. Both need read access to the device node,
// which an ordinary user usually lacks; then nothing is reported.
#include <dirent.h>
#include <fcntl.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/smart_pages.h"
#include "platform/native/smart_reading.h"
#include "platform/system_path.h"

namespace {
namespace fs = std::filesystem;

using Page = std::array<std::uint8_t, bridge::kSmartPageSize>;

// Passed to the kernel with both kinds of command, so a disk that does not answer holds the reader
// for a limited time.
constexpr unsigned kCommandTimeoutMs = 10000;

// Owns the descriptor of an opened device; a failed open shows as a negative fd().
class DeviceNode {
  public:
    // O_NONBLOCK keeps the open from waiting for a device that is not ready.
    explicit DeviceNode(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~DeviceNode() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    DeviceNode(const DeviceNode&) = delete;
    DeviceNode& operator=(const DeviceNode&) = delete;

    int fd() const { return fd_; }

  private:
    int fd_;
};

// The kernel's own block devices (loop, RAM disks, zram, device-mapper, md):
// never backed by a device, so their folders need no look.
bool is_kernel_block_device(std::string_view name) {
    // These are prefixes, so numbered names such as loop0 or dm-1 match too.
    for (std::string_view prefix : {"loop", "ram", "zram", "dm-", "md"}) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

// Whole disks backed by a device, in name order.
std::vector<std::string> storage_devices() {
    std::vector<std::string> names;
    std::error_code error;
    // The error-code forms do not throw: an unreadable folder gives an empty list, and an error
    // partway ends the loop with the names found so far.
    for (fs::directory_iterator it(bridge::system_path("/sys/block"), error), end; !error && it != end;
         it.increment(error)) {
        auto name = it->path().filename().string();
        if (is_kernel_block_device(name)) continue;
        // Kept apart from the loop's own error, so a failed look at one disk does not end the
        // listing.
        std::error_code link_error;
        if (fs::exists(it->path() / "device", link_error)) names.push_back(std::move(name));
    }
    // The folder order is not fixed. Since the first disk that answers wins, sorting makes the
    // choice repeatable: nvme0n1 is asked before sda.
    std::sort(names.begin(), names.end());
    return names;
}

// Sends the ATA command wrapped in a 16-byte SCSI command. The transfer length is taken from the
// sector count, the 1 at index 6: one block of 512 bytes, exactly the size of the page.
bool read_ata_smart_page(int fd, Page& page) {
    constexpr std::uint8_t kAtaPassThrough16 = 0x85;
    constexpr std::uint8_t kPioDataIn = 4 << 1;
    constexpr std::uint8_t kFromDeviceBlocksBySectorCount = 0x0E;
    constexpr std::uint8_t kSmartReadData = 0xD0;
    constexpr std::uint8_t kSmartCommand = 0xB0;
    std::array<std::uint8_t, 16> cdb = {kAtaPassThrough16,
                                        kPioDataIn,
                                        kFromDeviceBlocksBySectorCount,
                                        0,
                                        kSmartReadData,
                                        0,
                                        1,
                                        0,
                                        0,
                                        0,
                                        0x4F,
                                        0,
                                        0xC2,
                                        0,
                                        kSmartCommand,
                                        0};
    std::array<std::uint8_t, 32> sense{};
    sg_io_hdr_t request{};
    // The SG_IO interface requires this letter in each request.
    request.interface_id = 'S';
    request.dxfer_direction = SG_DXFER_FROM_DEV;
    request.cmd_len = cdb.size();
    request.cmdp = cdb.data();
    request.mx_sb_len = sense.size();
    request.sbp = sense.data();
    request.dxfer_len = page.size();
    request.dxferp = page.data();
    request.timeout = kCommandTimeoutMs;
    // The ioctl returning 0 only means the request was carried through; the info bits tell whether
    // the device completed it without an error or a warning.
    return ::ioctl(fd, SG_IO, &request) == 0 && (request.info & SG_INFO_OK_MASK) == SG_INFO_OK;
}

// Asks the controller for the health log. The log belongs to the whole device, so the command
// names all namespaces instead of one.
bool read_nvme_health_page(int fd, Page& page) {
    constexpr std::uint8_t kGetLogPage = 0x02;
    constexpr std::uint32_t kHealthInformationLog = 0x02;
    constexpr std::uint32_t kAllNamespaces = 0xFFFFFFFF;
    nvme_admin_cmd command{};
    command.opcode = kGetLogPage;
    command.nsid = kAllNamespaces;
    command.addr = reinterpret_cast<std::uintptr_t>(page.data());
    command.data_len = page.size();
    // The length goes in the upper half: 512 / 4 - 1 = 127, so the value is 0x007F0002.
    command.cdw10 = ((page.size() / 4 - 1) << 16) | kHealthInformationLog;  // dwords, zero-based
    command.timeout_ms = kCommandTimeoutMs;
    // A positive result is a status from the device and a negative one a failed call, so only 0
    // counts as success.
    return ::ioctl(fd, NVME_IOCTL_ADMIN_CMD, &command) == 0;
}

// Tries ATA first and NVMe second on the same descriptor, without asking which kind the disk is. A
// page that arrives but does not decode also leads on to the second try. A decoder that returns
// false has set no value, so the reading is still zeroed for the next attempt.
bool read_device(const std::string& name, MacosSmartReading& reading) {
    DeviceNode device(bridge::system_path("/dev") / name);
    if (device.fd() < 0) return false;
    Page page{};
    if (read_ata_smart_page(device.fd(), page) && bridge::decode_ata_smart_page(page, reading)) return true;
    // A failed ATA attempt may have left bytes in the page; clearing it keeps them out of the NVMe
    // decoding.
    page.fill(0);
    return read_nvme_health_page(device.fd(), page) && bridge::decode_nvme_health_page(page, reading);
}

}  // namespace

// Reports the first disk in name order that gives any value, so a reading never mixes two disks.
// On false, a reading that was passed in is left zeroed.
extern "C" bool kalvor_read_macos_smart(MacosSmartReading* reading) {
    if (reading == nullptr) return false;
    *reading = MacosSmartReading{};
    for (const auto& name : storage_devices()) {
        // A disk that cannot be opened or gives no value is passed over, and the next one is
        // tried.
        if (read_device(name, *reading)) return true;
    }
    return false;
}
