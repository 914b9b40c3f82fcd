#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace ravirov::ntfs {

// Every way reading an NTFS volume can fail, in a fixed order. The text of each
// case (ntfs_error_text) is what users see inside the bridge's own messages.
enum class NtfsErrorKind : std::uint8_t {
    boot_sector_too_short,
    invalid_oem_identifier,
    invalid_bytes_per_sector,
    invalid_sectors_per_cluster,
    no_usable_sectors,
    mft_outside_volume,
    invalid_record_geometry,
    geometry_overflow,
    invalid_record_signature,
    invalid_record_bounds,
    invalid_attribute_header,
    attribute_exceeds_record,
    invalid_update_sequence_array,
    block_read_failed,
    invalid_cluster_bitmap,
    no_requested_free_clusters,
    cluster_outside_volume,
    invalid_directory_index,
    invalid_volume_information,
    unsupported_data_stream,
};

// One failure. `value` is the field that was read for the two cases that show
// it (bytes per sector, sectors per cluster) and 0 for every other case.
struct NtfsError {
    NtfsErrorKind kind;
    std::uint32_t value = 0;

    friend bool operator==(const NtfsError&, const NtfsError&) = default;
};

std::string ntfs_error_text(const NtfsError& error);

std::ostream& operator<<(std::ostream& out, const NtfsError& error);

}  // namespace ravirov::ntfs
