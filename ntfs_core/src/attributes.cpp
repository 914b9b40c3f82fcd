#include "ntfs_core/attributes.h"

#include "checked_math.h"
#include "ntfs_core/little_endian.h"

namespace ravirov::ntfs {

namespace {

constexpr std::uint64_t kCommonHeaderSize = 16;
constexpr std::uint64_t kResidentHeaderSize = 24;
constexpr std::uint64_t kNonResidentHeaderSize = 64;

const NtfsError kInvalidHeader{NtfsErrorKind::invalid_attribute_header};
const NtfsError kExceedsRecord{NtfsErrorKind::attribute_exceeds_record};

// `header` holds exactly the attribute's bytes from here on.
NtfsAttribute read_common_fields(std::span<const std::uint8_t> header) {
    NtfsAttribute attribute;
    attribute.type_code = read_u32(header, 0);
    attribute.length = read_u32(header, 4);
    attribute.non_resident = header[8] != 0;
    attribute.name_length = header[9];
    attribute.name_offset = read_u16(header, 10);
    attribute.flags = read_u16(header, 12);
    attribute.attribute_id = read_u16(header, 14);
    return attribute;
}

bool name_fits(const NtfsAttribute& attribute) {
    if (attribute.name_length == 0) return true;
    return attribute.name_offset >= kCommonHeaderSize &&
           std::uint64_t{attribute.name_offset} + 2 * std::uint64_t{attribute.name_length} <=
               attribute.length;
}

NtfsStatus read_non_resident_fields(std::span<const std::uint8_t> header, NtfsAttribute& attribute) {
    if (attribute.length < kNonResidentHeaderSize) return kInvalidHeader;
    attribute.starting_vcn = read_u64(header, 16);
    attribute.last_vcn = read_u64(header, 24);
    attribute.run_list_offset = read_u16(header, 32);
    attribute.allocated_size = read_u64(header, 40);
    attribute.data_size = read_u64(header, 48);
    attribute.initialized_size = read_u64(header, 56);
    return std::nullopt;
}

NtfsStatus read_resident_fields(std::span<const std::uint8_t> header, NtfsAttribute& attribute) {
    if (attribute.length < kResidentHeaderSize) return kInvalidHeader;
    attribute.value_length = read_u32(header, 16);
    attribute.value_offset = read_u16(header, 20);
    if (*attribute.value_offset < kResidentHeaderSize ||
        std::uint64_t{*attribute.value_offset} + *attribute.value_length > attribute.length) {
        return kInvalidHeader;
    }
    return std::nullopt;
}

}  // namespace

NtfsResult<NtfsAttribute> parse_attribute_header(std::span<const std::uint8_t> record, std::uint64_t offset) {
    if (!fits_inside(offset, kCommonHeaderSize, record.size())) return kExceedsRecord;
    const std::span<const std::uint8_t> header = record.subspan(offset);
    NtfsAttribute attribute = read_common_fields(header);
    if (attribute.type_code == kAttributeListEnd) return kInvalidHeader;
    if (attribute.length < kCommonHeaderSize || attribute.length > header.size()) return kExceedsRecord;
    if (!name_fits(attribute)) return kInvalidHeader;
    const NtfsStatus form_error = attribute.non_resident ? read_non_resident_fields(header, attribute)
                                                         : read_resident_fields(header, attribute);
    if (form_error) return *form_error;
    return attribute;
}

NtfsResult<std::vector<NtfsAttribute>> parse_record_attributes(std::span<const std::uint8_t> record,
                                                               const NtfsFileRecordHeader& header) {
    const std::uint64_t in_use = header.bytes_in_use;
    if (record.size() < in_use || header.first_attribute_offset >= in_use) {
        return NtfsError{NtfsErrorKind::invalid_record_bounds};
    }
    std::uint64_t position = header.first_attribute_offset;
    if (position + 4 > in_use) return kExceedsRecord;

    std::vector<NtfsAttribute> attributes;
    while (read_u32(record, position) != kAttributeListEnd) {
        NtfsResult<NtfsAttribute> attribute = parse_attribute_header(record, position);
        if (!attribute) return attribute.error();
        const std::uint64_t length = attribute->length;
        if (length == 0 || position + length > in_use) return kExceedsRecord;
        attribute->raw = record.subspan(position, length);
        attributes.push_back(std::move(attribute).value());
        position += length;
        if (position + 4 > in_use) return kExceedsRecord;
    }
    return attributes;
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
    if (*attribute.run_list_offset >= attribute.raw.size()) return kExceedsRecord;
    return attribute.raw.subspan(*attribute.run_list_offset);
}

const NtfsAttribute* find_unnamed_non_resident(std::span<const NtfsAttribute> attributes,
                                               std::uint32_t type_code) {
    for (const NtfsAttribute& attribute : attributes) {
        if (attribute.type_code == type_code && attribute.non_resident && attribute.name_length == 0) {
            return &attribute;
        }
    }
    return nullptr;
}

}  // namespace ravirov::ntfs
