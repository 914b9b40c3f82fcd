#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ntfs_core/block_reader.h"
#include "ntfs_core/boot_sector.h"
#include "ntfs_core/data_runs.h"
#include "ntfs_core/file_record.h"
#include "ntfs_core/ntfs_result.h"

namespace ravirov::ntfs {

// One MFT record after its fix-ups: exactly one file record of bytes, and its
// header. Attribute views taken from `bytes` live no longer than the record.
struct NtfsMftRecord {
    std::vector<std::uint8_t> bytes;
    NtfsFileRecordHeader header;
};

// Reads MFT records of the volume a boot sector describes, through a reader
// passed to each call.
class NtfsVolumeInspector {
  public:
    explicit NtfsVolumeInspector(const NtfsBootSector& boot_sector) : boot_sector_(boot_sector) {}

    const NtfsBootSector& boot_sector() const { return boot_sector_; }

    // Record 0 (the MFT's own record), read where the boot sector places the MFT.
    // Both reads check the header and apply the fix-ups (kUpdateSequenceStride).
    NtfsResult<NtfsMftRecord> read_mft_record_zero(BlockReader& reader) const;

    // Record `index`, read through the runs of the MFT's data stream (record 0's
    // unnamed non-resident 0x80 attribute), which may be fragmented.
    NtfsResult<NtfsMftRecord> read_mft_record(BlockReader& reader, std::span<const NtfsDataRun> mft_runs,
                                              std::uint64_t index) const;

  private:
    NtfsBootSector boot_sector_;
};

}  // namespace ravirov::ntfs
