/*
 * Checks parsing of a file record's header and the in-place undoing of its sector protection. Test
 * records come from RecordBuilder in their stored form, and a test then patches single fields to
 * get a known value or a refusal. The header returned by the parser is the input of the second
 * step, so the array tests parse first and then apply.
 */
#include "ntfs_core/file_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ntfs_fixtures.h"

namespace ravirov::ntfs {
namespace {

using testing::Bytes;
using testing::put_u16;
using testing::put_u32;
using testing::RecordBuilder;

const std::uint8_t kStandardInformation[48] = {};

Bytes sample_record() { return RecordBuilder().resident(0x10, kStandardInformation).protect(); }

TEST(ParseFileRecordHeader, ReadsEveryField) {
    // The expected array offset, entry count, first attribute offset and sizes come from the
    // builder; the patched fields get values that differ from the builder's own. The patches lie
    // far before byte 510, so they leave the sector tails alone.
    Bytes record = sample_record();
    put_u16(record, 16, 7);
    put_u16(record, 18, 2);
    put_u16(record, 22, 0x0003);
    testing::put_u64(record, 32, 0x0005000000000042);
    put_u16(record, 40, 9);
    const NtfsResult<NtfsFileRecordHeader> header = parse_file_record_header(record, 1024);
    ASSERT_TRUE(header) << header.error();
    EXPECT_EQ(header->update_sequence_offset, 48);
    EXPECT_EQ(header->update_sequence_count, 3);
    EXPECT_EQ(header->sequence_number, 7);
    EXPECT_EQ(header->hard_link_count, 2);
    EXPECT_EQ(header->first_attribute_offset, 56);
    EXPECT_EQ(header->flags, 0x0003);
    EXPECT_TRUE(header->in_use());
    // The first attribute starts at 56, takes 24 header bytes plus the 48-byte value, and the end
    // marker adds 8, which gives 136.
    EXPECT_EQ(header->bytes_in_use, 56u + 72u + 8u);
    EXPECT_EQ(header->bytes_allocated, 1024u);
    EXPECT_EQ(header->base_record_reference, 0x0005000000000042u);
    EXPECT_EQ(header->next_attribute_id, 9);
}

struct HeaderRefusal {
    std::string name;
    std::function<void(Bytes&)> patch;
    std::uint64_t record_size;
    NtfsErrorKind error;
};

class FileRecordHeaderRefusals : public ::testing::TestWithParam<HeaderRefusal> {};

// Each case patches its own fresh record, so no change carries over to another row.
TEST_P(FileRecordHeaderRefusals, NamesTheFailingCheck) {
    Bytes record = sample_record();
    GetParam().patch(record);
    const NtfsResult<NtfsFileRecordHeader> header = parse_file_record_header(record, GetParam().record_size);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().kind, GetParam().error);
}

constexpr auto kBounds = NtfsErrorKind::invalid_record_bounds;

// The builder's array has 3 two-byte entries at offset 48 and ends at 54, before the first
// attribute at 56. Moved to 52 it would end at 58, inside that attribute; moved to 1020 it would
// end at 1026, past the record. The first row shrinks buffer and record size together to 47, so
// the buffer is not shorter than the stated record.
INSTANTIATE_TEST_SUITE_P(
    Table, FileRecordHeaderRefusals,
    ::testing::Values(
        HeaderRefusal{"ShorterThanHeader", [](Bytes& r) { r.resize(47); }, 47, kBounds},
        HeaderRefusal{"ShorterThanRecord", [](Bytes& r) { r.resize(1000); }, 1024, kBounds},
        HeaderRefusal{"Signature", [](Bytes& r) { r[0] = 'B'; }, 1024,
                      NtfsErrorKind::invalid_record_signature},
        HeaderRefusal{"AllocatedBeyondRecord", [](Bytes& r) { put_u32(r, 28, 2048); }, 1024, kBounds},
        HeaderRefusal{"InUseBeyondRecord", [](Bytes& r) { put_u32(r, 24, 1025); }, 1024, kBounds},
        HeaderRefusal{"FirstAttributeAtRecordEnd", [](Bytes& r) { put_u16(r, 20, 1024); }, 1024, kBounds},
        HeaderRefusal{"OneSequenceEntry", [](Bytes& r) { put_u16(r, 6, 1); }, 1024, kBounds},
        HeaderRefusal{"ArrayPastRecord", [](Bytes& r) { put_u16(r, 4, 1020); }, 1024, kBounds},
        HeaderRefusal{"ArrayOverFirstAttribute", [](Bytes& r) { put_u16(r, 4, 52); }, 1024, kBounds},
        HeaderRefusal{"InUseBeforeFirstAttribute", [](Bytes& r) { put_u32(r, 24, 40); }, 1024, kBounds},
        HeaderRefusal{"HugeArrayCount", [](Bytes& r) { put_u16(r, 6, 0xFFFF); }, 1024, kBounds}),
    [](const auto& info) { return info.param.name; });

TEST(ApplyUpdateSequenceArray, RestoresEverySectorTail) {
    RecordBuilder builder;
    builder.resident(0x10, kStandardInformation);
    Bytes record = builder.protect();
    const Bytes expected = builder.plain();
    ASSERT_NE(record, expected);
    const NtfsFileRecordHeader header = *parse_file_record_header(record, 1024);
    // A false result means success; the record itself is changed in place.
    ASSERT_FALSE(apply_update_sequence_array(record, header, 512));
    EXPECT_EQ(record, expected);
}

TEST(ApplyUpdateSequenceArray, RefusesMismatchesAndImpossibleGeometry) {
    const Bytes protected_record = sample_record();
    const NtfsFileRecordHeader header = *parse_file_record_header(protected_record, 1024);
    const NtfsError invalid{NtfsErrorKind::invalid_update_sequence_array};

    Bytes second_sector_changed = protected_record;
    // Byte 1023 belongs to the second sector's tail. The first sector still matches, so the check
    // has to go on past it.
    second_sector_changed[1023] ^= 0xFF;
    EXPECT_EQ(apply_update_sequence_array(second_sector_changed, header, 512), invalid);

    // The record has 1024 bytes and 3 entries, which fits two sectors. A size of 256 would need 5
    // entries, 768 does not divide the record, and 4096 is larger than it.
    for (const std::uint64_t sector_size : {0u, 256u, 768u, 4096u}) {
        Bytes record = protected_record;
        EXPECT_EQ(apply_update_sequence_array(record, header, sector_size), invalid) << sector_size;
    }

    NtfsFileRecordHeader array_past_buffer = header;
    // Three entries at 1020 end at 1026. Changing the parsed header directly gets this value past
    // the parser, which refuses it.
    array_past_buffer.update_sequence_offset = 1020;
    Bytes record = protected_record;
    EXPECT_EQ(apply_update_sequence_array(record, array_past_buffer, 512), invalid);
}

}  // namespace
}  // namespace ravirov::ntfs
