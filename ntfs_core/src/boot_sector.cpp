/*
 * Decodes a volume's geometry from its first sector and derives sizes from it. Parsing checks each
 * field before a later step depends on it: sector and cluster sizes first, then the sector total,
 * then the MFT positions, which need the cluster count. The derived sizes are computed on request,
 * and those that can overflow or exceed a limit return a result instead of a plain number.
 */
#include "ntfs_core/boot_sector.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "checked_math.h"
#include "ntfs_core/little_endian.h"

namespace ravirov::ntfs {

namespace {

constexpr std::string_view kOemIdentifier = "NTFS    ";

bool valid_bytes_per_sector(std::uint16_t value) {
    // A single set bit rules out 0 and leaves 512, 1024, 2048 and 4096.
    return std::has_single_bit(value) && value >= 512 && value <= 4096;
}

bool valid_sectors_per_cluster(std::uint8_t value) { return std::has_single_bit(value) && value <= 128; }

// 1..127 clusters or 2^1..2^31 bytes; 0 and -128..-32 mean nothing.
bool valid_record_encoding(std::uint8_t value) { return (value >= 1 && value <= 127) || value >= 0xE1; }

bool has_oem_identifier(std::span<const std::uint8_t> bytes) {
    // The identifier starts at byte 3 and includes its four trailing spaces, so eight bytes are
    // compared.
    return std::equal(
        kOemIdentifier.begin(), kOemIdentifier.end(), bytes.begin() + 3,
        [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

}  // namespace

std::uint64_t NtfsBootSector::cluster_size() const {
    return static_cast<std::uint64_t>(bytes_per_sector) * sectors_per_cluster;
}

std::uint64_t NtfsBootSector::cluster_count() const {
    // The sectors per cluster are a power of two after parsing, so the shift is a division. A
    // partial last cluster is dropped: 1003 sectors at 8 per cluster give 125.
    return total_sectors >> std::countr_zero(static_cast<unsigned>(sectors_per_cluster));
}

NtfsResult<std::uint64_t> NtfsBootSector::volume_size() const {
    const auto size = checked_mul<std::uint64_t>(bytes_per_sector, total_sectors);
    if (!size) return NtfsError{NtfsErrorKind::geometry_overflow};
    return *size;
}

NtfsResult<std::uint64_t> NtfsBootSector::file_record_size() const {
    const NtfsError invalid{NtfsErrorKind::invalid_record_geometry};
    if (clusters_per_file_record == 0) return invalid;
    std::uint64_t size = 0;
    if (clusters_per_file_record > 0) {
        size = static_cast<std::uint64_t>(clusters_per_file_record) * cluster_size();
    } else {
        // The byte 0xF6 is -10 as a signed value, so the shift is 10 and the record 1024 bytes.
        const int shift = -static_cast<int>(clusters_per_file_record);
        if (shift > 31) return invalid;
        size = std::uint64_t{1} << shift;
    }
    // An encoding that parsing accepts can still fail here: -17 means 131072 bytes, twice the
    // limit.
    if (size > kMaxFileRecordSize) return invalid;
    return size;
}

NtfsResult<NtfsBootSector> parse_boot_sector(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kBootSectorSize) return NtfsError{NtfsErrorKind::boot_sector_too_short};
    if (!has_oem_identifier(bytes)) return NtfsError{NtfsErrorKind::invalid_oem_identifier};

    NtfsBootSector boot;
    boot.bytes_per_sector = read_u16(bytes, 11);
    if (!valid_bytes_per_sector(boot.bytes_per_sector)) {
        return NtfsError{NtfsErrorKind::invalid_bytes_per_sector, boot.bytes_per_sector};
    }
    boot.sectors_per_cluster = bytes[13];
    if (!valid_sectors_per_cluster(boot.sectors_per_cluster)) {
        return NtfsError{NtfsErrorKind::invalid_sectors_per_cluster, boot.sectors_per_cluster};
    }
    boot.total_sectors = read_u64(bytes, 40);
    if (boot.total_sectors == 0) return NtfsError{NtfsErrorKind::no_usable_sectors};
    boot.mft_cluster = read_u64(bytes, 48);
    boot.mft_mirror_cluster = read_u64(bytes, 56);
    // Clusters count from 0, so a number equal to the cluster count is already outside.
    if (boot.mft_cluster >= boot.cluster_count() || boot.mft_mirror_cluster >= boot.cluster_count()) {
        return NtfsError{NtfsErrorKind::mft_outside_volume};
    }
    // The raw bytes are checked before the signed casts below, where 0xE1 becomes -31.
    if (!valid_record_encoding(bytes[64]) || !valid_record_encoding(bytes[68])) {
        return NtfsError{NtfsErrorKind::invalid_record_geometry};
    }
    boot.clusters_per_file_record = static_cast<std::int8_t>(bytes[64]);
    boot.clusters_per_index_record = static_cast<std::int8_t>(bytes[68]);
    boot.serial_number = read_u64(bytes, 72);
    return boot;
}

}  // namespace ravirov::ntfs
