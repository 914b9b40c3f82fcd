#pragma once

#include <cstdint>
#include <span>

#include "ntfs_core/ntfs_result.h"

namespace ravirov::ntfs {

inline constexpr std::size_t kBootSectorSize = 512;

// Real volumes use 1 KiB or 4 KiB records; anything above this is refused
// before a buffer of that size is ever allocated.
inline constexpr std::uint64_t kMaxFileRecordSize = 64 * 1024;

// The geometry of a volume as its first sector declares it.
struct NtfsBootSector {
    std::uint64_t total_sectors = 0;
    std::uint64_t mft_cluster = 0;
    std::uint64_t mft_mirror_cluster = 0;
    std::uint64_t serial_number = 0;
    std::uint16_t bytes_per_sector = 0;
    std::uint8_t sectors_per_cluster = 0;
    // 1..127: that many clusters; -1..-31: 2^n bytes with n the negated value.
    std::int8_t clusters_per_file_record = 0;
    std::int8_t clusters_per_index_record = 0;

    // At most 4096 x 128 bytes, so it never overflows.
    std::uint64_t cluster_size() const;
    std::uint64_t cluster_count() const;
    // Bytes per sector x total sectors.
    NtfsResult<std::uint64_t> volume_size() const;
    // Bytes of one MFT file record; at most kMaxFileRecordSize.
    NtfsResult<std::uint64_t> file_record_size() const;
};

// Parses the first sector of a partition (at least 512 bytes).
NtfsResult<NtfsBootSector> parse_boot_sector(std::span<const std::uint8_t> bytes);

}  // namespace ravirov::ntfs
