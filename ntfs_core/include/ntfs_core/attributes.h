#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ntfs_core/file_record.h"
#include "ntfs_core/little_endian.h"
#include "ntfs_core/ntfs_result.h"

namespace ravirov::ntfs {

// Type codes of the attributes the bridge looks at.
inline constexpr std::uint32_t kStandardInformationAttribute = 0x10;
inline constexpr std::uint32_t kFileNameAttribute = 0x30;
inline constexpr std::uint32_t kVolumeInformationAttribute = 0x70;
inline constexpr std::uint32_t kDataAttribute = 0x80;
inline constexpr std::uint32_t kBitmapAttribute = 0xB0;
inline constexpr std::uint32_t kAttributeListEnd = 0xFFFFFFFF;

// One attribute of a record. The optional fields belong to one form only and
// are empty in the other. `raw` views the attribute's bytes inside the record
// buffer it was read from and must not outlive that buffer.
struct NtfsAttribute {
    std::uint32_t type_code = 0;
    std::uint32_t length = 0;
    bool non_resident = false;
    std::uint8_t name_length = 0;
    std::uint16_t name_offset = 0;
    std::uint16_t flags = 0;
    std::uint16_t attribute_id = 0;

    std::optional<std::uint32_t> value_length;
    std::optional<std::uint16_t> value_offset;

    std::optional<std::uint64_t> starting_vcn;
    std::optional<std::uint64_t> last_vcn;
    std::optional<std::uint16_t> run_list_offset;
    std::optional<std::uint64_t> allocated_size;
    std::optional<std::uint64_t> data_size;
    std::optional<std::uint64_t> initialized_size;

    std::span<const std::uint8_t> raw;
};

// One attribute read in place: its bytes inside the record buffer, its header
// checked as parse_attribute_header checks it. Fields are read when asked; it
// must not outlive the buffer.
class NtfsAttributeView {
  public:
    explicit NtfsAttributeView(std::span<const std::uint8_t> raw) : raw_(raw) {}

    std::uint32_t type_code() const { return read_u32(raw_, 0); }
    bool non_resident() const { return raw_[8] != 0; }
    std::uint8_t name_length() const { return raw_[9]; }
    // Exactly the attribute's length.
    std::span<const std::uint8_t> raw() const { return raw_; }

  private:
    std::span<const std::uint8_t> raw_;
};

// The attributes of a fixed-up record one after another, each read in place:
// nothing is copied or allocated.
class NtfsAttributeCursor {
  public:
    // Checks that the attributes start within the record's bytes in use.
    static NtfsResult<NtfsAttributeCursor> over(std::span<const std::uint8_t> record,
                                                const NtfsFileRecordHeader& header);

    // The next attribute in record order; nothing once the end marker is reached.
    NtfsResult<std::optional<NtfsAttributeView>> next();

  private:
    NtfsAttributeCursor(std::span<const std::uint8_t> record, std::uint64_t in_use, std::uint64_t position)
        : record_(record), in_use_(in_use), position_(position) {}

    std::span<const std::uint8_t> record_;
    std::uint64_t in_use_;
    std::uint64_t position_;
};

// The header of the attribute at `offset` of a whole record buffer, without its raw view.
NtfsResult<NtfsAttribute> parse_attribute_header(std::span<const std::uint8_t> record, std::uint64_t offset);

// Every attribute of a fixed-up record up to its end marker, in record order.
NtfsResult<std::vector<NtfsAttribute>> parse_record_attributes(std::span<const std::uint8_t> record,
                                                               const NtfsFileRecordHeader& header);

// The value of an unnamed resident attribute: a view into the record buffer.
NtfsResult<std::span<const std::uint8_t>> resident_attribute_value(const NtfsAttribute& attribute);

// The run list of a non-resident attribute: its bytes from the run-list offset
// to the attribute's end, ready for parse_data_runs.
NtfsResult<std::span<const std::uint8_t>> attribute_run_list(const NtfsAttribute& attribute);

// The first unnamed non-resident attribute of a type (the MFT's own data
// stream, for one), or nothing.
const NtfsAttribute* find_unnamed_non_resident(std::span<const NtfsAttribute> attributes,
                                               std::uint32_t type_code);

}  // namespace ravirov::ntfs
