/*
 * Reads single MFT records from a volume and returns them with their header parsed and sector
 * tails restored. Record zero is located from the boot sector alone; other records are found
 * through the MFT's data runs, which the caller supplies. Both paths end in the same fix-up step,
 * and offset products are overflow-checked before use.
 */
#include "ntfs_core/volume_inspector.h"

#include "checked_math.h"

namespace ravirov::ntfs {

namespace {

const NtfsError kOverflow{NtfsErrorKind::geometry_overflow};

// Takes the buffer by value because the restore step edits it in place; on failure the
// half-restored bytes are dropped with it.
NtfsResult<NtfsMftRecord> fix_up(std::vector<std::uint8_t> bytes, std::uint64_t record_size) {
    const NtfsResult<NtfsFileRecordHeader> header = parse_file_record_header(bytes, record_size);
    if (!header) return header.error();
    if (const NtfsStatus failure = apply_update_sequence_array(bytes, *header, kUpdateSequenceStride)) {
        return *failure;
    }
    return NtfsMftRecord{std::move(bytes), *header};
}

}  // namespace

NtfsResult<NtfsMftRecord> NtfsVolumeInspector::read_mft_record_zero(BlockReader& reader) const {
    const NtfsResult<std::uint64_t> record_size = boot_sector_.file_record_size();
    if (!record_size) return record_size.error();
    // With MFT cluster 4, 8 sectors per cluster and 512-byte sectors, this gives sector 32 and
    // byte offset 16384.
    const auto mft_sector =
        checked_mul<std::uint64_t>(boot_sector_.mft_cluster, boot_sector_.sectors_per_cluster);
    if (!mft_sector) return kOverflow;
    const auto mft_offset = checked_mul<std::uint64_t>(*mft_sector, boot_sector_.bytes_per_sector);
    const NtfsResult<std::uint64_t> volume_size = boot_sector_.volume_size();
    if (!mft_offset || !volume_size) return kOverflow;
    const auto record_end = checked_add(*mft_offset, *record_size);
    if (!record_end) return kOverflow;
    // Checked before the buffer is allocated and the reader is called. A record ending exactly at
    // the volume's end is accepted.
    if (*record_end > *volume_size) return NtfsError{NtfsErrorKind::mft_outside_volume};

    std::vector<std::uint8_t> bytes(*record_size);
    if (const NtfsStatus failure = reader.read_exact(*mft_offset, bytes)) return *failure;
    return fix_up(std::move(bytes), *record_size);
}

NtfsResult<NtfsMftRecord> NtfsVolumeInspector::read_mft_record(BlockReader& reader,
                                                               std::span<const NtfsDataRun> mft_runs,
                                                               std::uint64_t index) const {
    const NtfsResult<std::uint64_t> record_size = boot_sector_.file_record_size();
    if (!record_size) return record_size.error();
    // This offset counts from the start of the MFT, not of the volume: index 5 with 1024-byte
    // records gives 5120, which read_data_runs maps to clusters.
    const auto start = checked_mul(index, *record_size);
    const NtfsResult<std::uint64_t> volume_size = boot_sector_.volume_size();
    if (!start || !volume_size) return kOverflow;
    NtfsResult<std::vector<std::uint8_t>> bytes =
        read_data_runs(reader, mft_runs, boot_sector_.cluster_size(), *start, *record_size, *volume_size);
    if (!bytes) return bytes.error();
    return fix_up(std::move(bytes).value(), *record_size);
}

}  // namespace ravirov::ntfs
