#pragma once

#include <cstdint>
#include <span>

#include "ntfs_core/ntfs_result.h"

namespace ravirov::ntfs {

// The only way the reader reaches a volume. Offsets count from the start of the
// partition. The caller owns the destination, so a record or a stream range is
// read into the one buffer that holds it.
class BlockReader {
  public:
    virtual ~BlockReader() = default;

    // Fills all of `destination` with the bytes starting at `offset`, or fails
    // (a device reader reports every failure as block_read_failed).
    virtual NtfsStatus read_exact(std::uint64_t offset, std::span<std::uint8_t> destination) = 0;
};

// A volume held in memory (tests, fuzzing). Borrows its bytes.
class MemoryBlockReader final : public BlockReader {
  public:
    explicit MemoryBlockReader(std::span<const std::uint8_t> volume) : volume_(volume) {}

    NtfsStatus read_exact(std::uint64_t offset, std::span<std::uint8_t> destination) override;

  private:
    std::span<const std::uint8_t> volume_;
};

}  // namespace ravirov::ntfs
