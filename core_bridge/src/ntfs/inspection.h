#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ntfs_core/block_reader.h"
#include "ntfs_core/ntfs_result.h"
#include "ntfs_core/volume_inspector.h"

namespace bridge::ntfs {

// The read-only structure check of one mounted partition.
struct NtfsInspection {
    std::uint64_t bytes_per_sector = 0;
    std::uint64_t file_record_size = 0;
    std::string id;
    std::uint64_t mft_cluster = 0;
    std::vector<std::uint32_t> mft_record_zero_attribute_types;
    std::uint64_t mft_record_zero_used_size = 0;
    std::uint64_t sectors_per_cluster = 0;
    std::uint64_t total_sectors = 0;
    std::string volume_state;
};

// "clean", "dirty", "repair_required" or "unknown" from the $Volume record (MFT record 3).
ravirov::ntfs::NtfsResult<std::string> inspect_volume_state(
    const ravirov::ntfs::NtfsVolumeInspector& inspector, ravirov::ntfs::BlockReader& reader);

// Re-discovers the partition an "ntfs:diskNsM" id names and checks its structure
// through its device file, read-only; the failure text otherwise.
std::variant<NtfsInspection, std::string> inspect_volume(const std::string& id);

}  // namespace bridge::ntfs
