#pragma once

#include <cstdint>
#include <span>

#include "ntfs_core/ntfs_result.h"

namespace ravirov::ntfs {

// Flag bits of a file record.
inline constexpr std::uint16_t kFileRecordInUse = 0x0001;
inline constexpr std::uint16_t kFileRecordIsDirectory = 0x0002;

// The fix-ups protect every 512-byte block of a record whatever the device's
// sector size: volumes on 4096-byte-sector devices carry one entry per 512
// bytes too, so records are fixed up with this stride, not with the sector size.
inline constexpr std::uint64_t kUpdateSequenceStride = 512;

// The header of one MFT FILE record (its signature is checked, not kept).
struct NtfsFileRecordHeader {
    std::uint16_t update_sequence_offset = 0;
    // Entries including the update sequence number itself.
    std::uint16_t update_sequence_count = 0;
    std::uint16_t sequence_number = 0;
    std::uint16_t hard_link_count = 0;
    std::uint16_t first_attribute_offset = 0;
    std::uint16_t flags = 0;
    std::uint32_t bytes_in_use = 0;
    std::uint32_t bytes_allocated = 0;
    std::uint64_t base_record_reference = 0;
    std::uint16_t next_attribute_id = 0;

    bool in_use() const { return (flags & kFileRecordInUse) != 0; }
};

// Checks the header of a record buffer expected to hold `record_size` bytes.
NtfsResult<NtfsFileRecordHeader> parse_file_record_header(std::span<const std::uint8_t> bytes,
                                                          std::uint64_t record_size);

// Puts back the last two bytes of every block of `sector_size` bytes, which the
// volume replaced with the update sequence number when it wrote the record. Rewrites `bytes` in
// place; on failure the buffer is partly rewritten and must be discarded.
NtfsStatus apply_update_sequence_array(std::span<std::uint8_t> bytes, const NtfsFileRecordHeader& header,
                                       std::uint64_t sector_size);

}  // namespace ravirov::ntfs
