/*
 * Turns an NtfsError into readable text, both as a string and for output streams. The text is a
 * fixed phrase chosen by the error kind, and two kinds also append the offending number. The
 * stream operator goes through the same function, so both forms print alike.
 */
#include "ntfs_core/ntfs_error.h"

#include <string_view>

namespace ravirov::ntfs {

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// new kind that lacks a phrase. A value outside the listed kinds falls through to the empty text
// at the end.
std::string_view fixed_text(NtfsErrorKind kind) {
    switch (kind) {
        case NtfsErrorKind::boot_sector_too_short:
            return "NTFS boot sector is shorter than 512 bytes";
        case NtfsErrorKind::invalid_oem_identifier:
            return "NTFS OEM identifier is invalid";
        case NtfsErrorKind::invalid_bytes_per_sector:
            return "invalid bytes-per-sector value: ";
        case NtfsErrorKind::invalid_sectors_per_cluster:
            return "invalid sectors-per-cluster value: ";
        case NtfsErrorKind::no_usable_sectors:
            return "NTFS volume has no usable sectors";
        case NtfsErrorKind::mft_outside_volume:
            return "MFT location is outside the volume";
        case NtfsErrorKind::invalid_record_geometry:
            return "invalid NTFS record geometry";
        case NtfsErrorKind::geometry_overflow:
            return "NTFS geometry overflows an integer";
        case NtfsErrorKind::invalid_record_signature:
            return "NTFS file record signature is invalid";
        case NtfsErrorKind::invalid_record_bounds:
            return "NTFS file record contains invalid bounds";
        case NtfsErrorKind::invalid_attribute_header:
            return "NTFS attribute header is invalid";
        case NtfsErrorKind::attribute_exceeds_record:
            return "NTFS attribute exceeds the file record";
        case NtfsErrorKind::invalid_update_sequence_array:
            return "NTFS Update Sequence Array is invalid";
        case NtfsErrorKind::block_read_failed:
            return "failed to read NTFS volume blocks";
        case NtfsErrorKind::invalid_cluster_bitmap:
            return "NTFS cluster bitmap is invalid";
        case NtfsErrorKind::no_requested_free_clusters:
            return "NTFS volume has no requested free clusters";
        case NtfsErrorKind::cluster_outside_volume:
            return "NTFS cluster is outside the volume";
        case NtfsErrorKind::invalid_directory_index:
            return "NTFS directory index is invalid";
        case NtfsErrorKind::invalid_volume_information:
            return "NTFS volume information attribute is invalid";
        case NtfsErrorKind::unsupported_data_stream:
            return "NTFS data stream requires an unsupported codec or mode";
    }
    return {};
}

// Must agree with the phrases that end in a colon and a space, since those are unfinished without
// the number. A new kind that reports a value needs both its phrase and an entry here.
bool carries_value(NtfsErrorKind kind) {
    return kind == NtfsErrorKind::invalid_bytes_per_sector ||
           kind == NtfsErrorKind::invalid_sectors_per_cluster;
}

}  // namespace

std::string ntfs_error_text(const NtfsError& error) {
    // For invalid_bytes_per_sector with value 768 the result is "invalid bytes-per-sector value:
    // 768". For other kinds error.value is ignored.
    std::string text(fixed_text(error.kind));
    if (carries_value(error.kind)) text += std::to_string(error.value);
    return text;
}

std::ostream& operator<<(std::ostream& out, const NtfsError& error) { return out << ntfs_error_text(error); }

}  // namespace ravirov::ntfs
