#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ravirov::ntfs::testing {

using Bytes = std::vector<std::uint8_t>;

void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value);
void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value);
void put_u64(Bytes& bytes, std::size_t offset, std::uint64_t value);

// A valid boot sector: 512-byte sectors, 8 sectors per cluster, 32,767
// sectors, MFT at cluster 4, mirror at cluster 2,047, 1 KiB records.
Bytes valid_boot_sector();

// Builds a FILE record of `record_size` bytes (512-byte sectors) attribute by
// attribute, then protects it with an update sequence array as a volume
// writes it.
class RecordBuilder {
  public:
    static constexpr std::uint16_t kSequenceNumber = 0x0A0B;
    static constexpr std::uint16_t kUpdateSequenceOffset = 48;
    static constexpr std::uint16_t kFirstAttributeOffset = 56;

    explicit RecordBuilder(std::size_t record_size = 1024);

    RecordBuilder& resident(std::uint32_t type_code, std::span<const std::uint8_t> value);
    RecordBuilder& non_resident(std::uint32_t type_code, std::span<const std::uint8_t> run_list,
                                std::uint64_t data_size);
    // The record after its fix-ups, as the reader sees it (end marker, bytes in
    // use and the update sequence array filled in).
    Bytes plain();
    // The same record as a volume stores it: every sector's last two bytes
    // replaced by the update sequence number.
    Bytes protect();

  private:
    void finish();

    Bytes bytes_;
    std::size_t position_ = kFirstAttributeOffset;
};

}  // namespace ravirov::ntfs::testing
