/*
 * Decodes the fixed header of an NTFS file record and undoes the per-sector protection that
 * overwrote the last two bytes of each sector. The header is parsed first, because the restore
 * step takes the array's offset and count from it. Offsets are relative to the start of the
 * record, and failures come back as error values rather than exceptions.
 */
#include "ntfs_core/file_record.h"

#include <bit>
#include <string_view>

#include "ntfs_core/little_endian.h"

namespace ravirov::ntfs {

namespace {

constexpr std::size_t kFileRecordHeaderSize = 48;
constexpr std::string_view kFileSignature = "FILE";

bool has_file_signature(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < kFileSignature.size(); ++i) {
        if (bytes[i] != static_cast<std::uint8_t>(kFileSignature[i])) return false;
    }
    return true;
}

NtfsFileRecordHeader read_header_fields(std::span<const std::uint8_t> bytes) {
    NtfsFileRecordHeader header;
    header.update_sequence_offset = read_u16(bytes, 4);
    header.update_sequence_count = read_u16(bytes, 6);
    header.sequence_number = read_u16(bytes, 16);
    header.hard_link_count = read_u16(bytes, 18);
    header.first_attribute_offset = read_u16(bytes, 20);
    header.flags = read_u16(bytes, 22);
    header.bytes_in_use = read_u32(bytes, 24);
    header.bytes_allocated = read_u32(bytes, 28);
    header.base_record_reference = read_u64(bytes, 32);
    header.next_attribute_id = read_u16(bytes, 40);
    return header;
}

// All fields are at most 32 bits wide, so these sums cannot wrap in 64 bits.
bool header_bounds_hold(const NtfsFileRecordHeader& header, std::uint64_t record_size) {
    // The array holds one sequence number and then a saved word per sector, two bytes each. With
    // offset 48 and count 3 it ends at 54, so the first attribute may start at 54 or later.
    const std::uint64_t array_end =
        std::uint64_t{header.update_sequence_offset} + 2 * std::uint64_t{header.update_sequence_count};
    return record_size >= header.bytes_allocated && record_size >= header.bytes_in_use &&
           header.first_attribute_offset < record_size && header.update_sequence_count >= 2 &&
           array_end <= record_size && array_end <= header.first_attribute_offset &&
           header.bytes_in_use >= header.first_attribute_offset;
}

}  // namespace

NtfsResult<NtfsFileRecordHeader> parse_file_record_header(std::span<const std::uint8_t> bytes,
                                                          std::uint64_t record_size) {
    // Length is tested before content because the signature test indexes the bytes with no check
    // of its own.
    if (bytes.size() < kFileRecordHeaderSize || bytes.size() < record_size) {
        return NtfsError{NtfsErrorKind::invalid_record_bounds};
    }
    if (!has_file_signature(bytes)) return NtfsError{NtfsErrorKind::invalid_record_signature};
    NtfsFileRecordHeader header = read_header_fields(bytes);
    if (!header_bounds_hold(header, record_size)) return NtfsError{NtfsErrorKind::invalid_record_bounds};
    return header;
}

NtfsStatus apply_update_sequence_array(std::span<std::uint8_t> bytes, const NtfsFileRecordHeader& header,
                                       std::uint64_t sector_size) {
    const NtfsError invalid{NtfsErrorKind::invalid_update_sequence_array};
    if (sector_size < 512 || !std::has_single_bit(sector_size)) return invalid;
    const std::uint64_t sectors = bytes.size() / sector_size;
    const std::uint64_t count = header.update_sequence_count;
    const std::uint64_t offset = header.update_sequence_offset;
    // A 1024-byte buffer with 512-byte sectors needs a count of 3: the sequence number plus two
    // saved words.
    if (count != sectors + 1 || count < 2 || offset + 2 * count > bytes.size()) return invalid;

    const std::uint16_t sequence_number = read_u16(bytes, offset);
    for (std::uint64_t i = 0; i < sectors; ++i) {
        const std::uint64_t tail = (i + 1) * sector_size - 2;
        // For 1024 bytes the tails lie at 510 and 1022. A mismatch in a later sector returns with
        // the earlier ones already restored, so a caller must drop the buffer on error.
        if (read_u16(bytes, tail) != sequence_number) return invalid;
        const std::uint64_t original = offset + 2 + 2 * i;
        bytes[tail] = bytes[original];
        bytes[tail + 1] = bytes[original + 1];
    }
    return std::nullopt;
}

}  // namespace ravirov::ntfs
