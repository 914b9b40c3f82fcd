/*
 * Walks the attributes of a file record and turns their on-disk headers into checked views or
 * decoded structures. A cursor is created over the record's bytes in use and then steps from one
 * attribute to the next by its length, until it meets the end marker. The walk and the
 * single-header parse share one check of bounds and form, and one routine that decodes fields from
 * a checked view. The remaining functions work on decoded attributes, narrowing their raw bytes to
 * a resident value or a run list, or searching them by type.
 */
#include "ntfs_core/attributes.h"

#include "checked_math.h"
#include "ntfs_core/little_endian.h"

namespace ravirov::ntfs {

namespace {

constexpr std::uint64_t kCommonHeaderSize = 16;
// These minimums cover the fixed fields that attribute_of reads: the resident ones end at byte 22,
// the non-resident ones at byte 64.
constexpr std::uint64_t kResidentHeaderSize = 24;
constexpr std::uint64_t kNonResidentHeaderSize = 64;

const NtfsError kInvalidHeader{NtfsErrorKind::invalid_attribute_header};
const NtfsError kExceedsRecord{NtfsErrorKind::attribute_exceeds_record};

bool name_fits(std::uint8_t name_length, std::uint16_t name_offset, std::uint32_t length) {
    if (name_length == 0) return true;
    // Name units take two bytes each, so 4 units at offset 24 need a length of at least 32. The
    // sum is made in 64 bits and cannot wrap.
    return name_offset >= kCommonHeaderSize &&
           std::uint64_t{name_offset} + 2 * std::uint64_t{name_length} <= length;
}

bool resident_value_fits(std::span<const std::uint8_t> header, std::uint32_t length) {
    if (length < kResidentHeaderSize) return false;
    const std::uint32_t value_length = read_u32(header, 16);
    const std::uint16_t value_offset = read_u16(header, 20);
    // The value may not overlap the 24-byte header and may end exactly at the attribute's end:
    // offset 24 with 72 bytes of value needs a length of at least 96. An empty value still needs a
    // valid offset.
    return value_offset >= kResidentHeaderSize && std::uint64_t{value_offset} + value_length <= length;
}

// The attribute at `offset` of a whole record buffer, its header checked.
NtfsResult<NtfsAttributeView> checked_attribute(std::span<const std::uint8_t> record, std::uint64_t offset) {
    // This has to come first: subspan is undefined for an offset past the end, and the reads below
    // use the first 16 bytes.
    if (!fits_inside(offset, kCommonHeaderSize, record.size())) return kExceedsRecord;
    const std::span<const std::uint8_t> header = record.subspan(offset);
    // The cursor tests for the marker itself, so this matters to parse_attribute_header, where a
    // marker is an error and not an end.
    if (read_u32(header, 0) == kAttributeListEnd) return kInvalidHeader;
    const std::uint32_t length = read_u32(header, 4);
    // The lower limit also guarantees that the cursor moves forward by at least 16 bytes per
    // attribute, so a zero length cannot make it loop.
    if (length < kCommonHeaderSize || length > header.size()) return kExceedsRecord;
    if (!name_fits(header[9], read_u16(header, 10), length)) return kInvalidHeader;
    const bool form_fits =
        header[8] != 0 ? length >= kNonResidentHeaderSize : resident_value_fits(header, length);
    if (!form_fits) return kInvalidHeader;
    // Cutting the view to the declared length keeps later subspans of it out of the neighbouring
    // attribute.
    return NtfsAttributeView(header.first(length));
}

NtfsAttribute attribute_of(const NtfsAttributeView& view) {
    const std::span<const std::uint8_t> header = view.raw();
    NtfsAttribute attribute;
    attribute.type_code = view.type_code();
    attribute.length = static_cast<std::uint32_t>(header.size());
    attribute.non_resident = view.non_resident();
    attribute.name_length = view.name_length();
    attribute.name_offset = read_u16(header, 10);
    attribute.flags = read_u16(header, 12);
    attribute.attribute_id = read_u16(header, 14);
    if (attribute.non_resident) {
        attribute.starting_vcn = read_u64(header, 16);
        attribute.last_vcn = read_u64(header, 24);
        attribute.run_list_offset = read_u16(header, 32);
        attribute.allocated_size = read_u64(header, 40);
        attribute.data_size = read_u64(header, 48);
        attribute.initialized_size = read_u64(header, 56);
    } else {
        attribute.value_length = read_u32(header, 16);
        attribute.value_offset = read_u16(header, 20);
    }
    attribute.raw = header;
    return attribute;
}

}  // namespace

NtfsResult<NtfsAttributeCursor> NtfsAttributeCursor::over(std::span<const std::uint8_t> record,
                                                          const NtfsFileRecordHeader& header) {
    const std::uint64_t in_use = header.bytes_in_use;
    if (record.size() < in_use || header.first_attribute_offset >= in_use) {
        return NtfsError{NtfsErrorKind::invalid_record_bounds};
    }
    const std::uint64_t position = header.first_attribute_offset;
    // The test above only puts the first byte inside; next() reads a four-byte type code straight
    // away.
    if (position + 4 > in_use) return kExceedsRecord;
    return NtfsAttributeCursor(record, in_use, position);
}

NtfsResult<std::optional<NtfsAttributeView>> NtfsAttributeCursor::next() {
    // The four bytes are known to be present, from over() for the first call and from the last
    // check below for later ones. The position stays on the marker, so calling again gives nothing
    // again.
    if (read_u32(record_, position_) == kAttributeListEnd) return std::optional<NtfsAttributeView>();
    const NtfsResult<NtfsAttributeView> attribute = checked_attribute(record_, position_);
    if (!attribute) return attribute.error();
    const std::uint64_t length = attribute->raw().size();
    // checked_attribute measures against the whole buffer, which may be larger than the bytes in
    // use. With 416 of 1024 bytes in use, an attribute of 32 bytes at 400 passes there and is
    // refused here.
    if (position_ + length > in_use_) return kExceedsRecord;
    position_ += length;
    // The next type code, or the end marker, must lie within the bytes in use.
    if (position_ + 4 > in_use_) return kExceedsRecord;
    return std::optional<NtfsAttributeView>(*attribute);
}

NtfsResult<NtfsAttribute> parse_attribute_header(std::span<const std::uint8_t> record, std::uint64_t offset) {
    const NtfsResult<NtfsAttributeView> view = checked_attribute(record, offset);
    if (!view) return view.error();
    NtfsAttribute attribute = attribute_of(*view);
    // Without the raw bytes, resident_attribute_value and attribute_run_list cannot serve this
    // result; a resident or non-resident attribute from here gets attribute_exceeds_record from
    // them.
    attribute.raw = {};
    return attribute;
}

NtfsResult<std::vector<NtfsAttribute>> parse_record_attributes(std::span<const std::uint8_t> record,
                                                               const NtfsFileRecordHeader& header) {
    NtfsResult<NtfsAttributeCursor> cursor = NtfsAttributeCursor::over(record, header);
    if (!cursor) return cursor.error();
    std::vector<NtfsAttribute> attributes;
    for (;;) {
        const NtfsResult<std::optional<NtfsAttributeView>> next = cursor->next();
        if (!next) return next.error();
        // The outer result carries failure, the inner optional the end of the list, so a record
        // without attributes yields an empty vector.
        if (!*next) return attributes;
        attributes.push_back(attribute_of(**next));
    }
}

NtfsResult<std::span<const std::uint8_t>> resident_attribute_value(const NtfsAttribute& attribute) {
    if (attribute.non_resident || attribute.name_length != 0 || !attribute.value_offset ||
        !attribute.value_length) {
        return kInvalidHeader;
    }
    if (!fits_inside(*attribute.value_offset, *attribute.value_length, attribute.raw.size()))
        return kExceedsRecord;
    return attribute.raw.subspan(*attribute.value_offset, *attribute.value_length);
}

NtfsResult<std::span<const std::uint8_t>> attribute_run_list(const NtfsAttribute& attribute) {
    if (!attribute.non_resident || !attribute.run_list_offset) return kInvalidHeader;
    // checked_attribute does not look at the run-list offset, so it is checked here. At least one
    // byte remains, as parse_data_runs refuses an empty list.
    if (*attribute.run_list_offset >= attribute.raw.size()) return kExceedsRecord;
    return attribute.raw.subspan(*attribute.run_list_offset);
}

const NtfsAttribute* find_unnamed_non_resident(std::span<const NtfsAttribute> attributes,
                                               std::uint32_t type_code) {
    for (const NtfsAttribute& attribute : attributes) {
        if (attribute.type_code == type_code && attribute.non_resident && attribute.name_length == 0) {
            // The pointer refers to the caller's own element and is valid only as long as that
            // storage.
            return &attribute;
        }
    }
    return nullptr;
}

}  // namespace ravirov::ntfs
