#pragma once

#include <cstdint>
#include <filesystem>
#include <variant>

#include "ntfs_core/block_reader.h"

namespace bridge::ntfs {

// A partition's device file opened for reading only, closed with the reader.
// Every read is checked against the device's real size first, so offsets a
// crafted boot sector declares never reach the device.
class DeviceReader final : public ravirov::ntfs::BlockReader {
  public:
    // The reader, or the errno of the failed open or size query.
    static std::variant<DeviceReader, int> open(const std::filesystem::path& device);

    DeviceReader(DeviceReader&& other) noexcept;
    DeviceReader& operator=(DeviceReader&&) = delete;
    DeviceReader(const DeviceReader&) = delete;
    ~DeviceReader() override;

    std::uint64_t size() const { return size_; }

    ravirov::ntfs::NtfsStatus read_exact(std::uint64_t offset, std::span<std::uint8_t> destination) override;

  private:
    DeviceReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace bridge::ntfs
