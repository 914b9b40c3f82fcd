/*
 * Reads exact byte ranges from a block device or regular file. The size is measured once on
 * opening, and read_exact holds each range to it before calling pread.
 */
#include "ntfs/device_reader.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bridge::ntfs {
namespace {

const ravirov::ntfs::NtfsError kReadFailed{ravirov::ntfs::NtfsErrorKind::block_read_failed};

std::variant<std::uint64_t, int> device_size(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    if (S_ISREG(status.st_mode)) return static_cast<std::uint64_t>(status.st_size);
    std::uint64_t bytes = 0;
    if (S_ISBLK(status.st_mode) && ::ioctl(fd, BLKGETSIZE64, &bytes) == 0) return bytes;
    // For a block device errno still holds the ioctl failure; other types, such as a directory,
    // get ENODEV.
    return S_ISBLK(status.st_mode) ? errno : ENODEV;
}

}  // namespace

std::variant<DeviceReader, int> DeviceReader::open(const std::filesystem::path& device) {
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    const auto size = device_size(fd);
    if (const auto* error = std::get_if<int>(&size)) {
        ::close(fd);
        return *error;
    }
    return DeviceReader(fd, std::get<std::uint64_t>(size));
}

DeviceReader::DeviceReader(DeviceReader&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    // Giving up the descriptor leaves one destructor to close it.
    other.fd_ = -1;
}

DeviceReader::~DeviceReader() {
    if (fd_ >= 0) ::close(fd_);
}

ravirov::ntfs::NtfsStatus DeviceReader::read_exact(std::uint64_t offset,
                                                   std::span<std::uint8_t> destination) {
    // Subtracting avoids the wrap that offset + size could cause: with size 100 and offset 90, 20
    // bytes fail because 20 > 10.
    if (offset > size_ || destination.size() > size_ - offset) return kReadFailed;
    std::size_t done = 0;
    while (done < destination.size()) {
        const ssize_t count = ::pread(fd_, destination.data() + done, destination.size() - done,
                                      static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        // Short reads continue the loop, but 0 means end of file and would otherwise repeat
        // forever.
        if (count <= 0) return kReadFailed;
        done += static_cast<std::size_t>(count);
    }
    return std::nullopt;
}

}  // namespace bridge::ntfs
