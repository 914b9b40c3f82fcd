/*
 * Tests walking the attributes of a file record, both as a parsed list and through an in-place
 * cursor, and the helpers that extract a resident value or a run list. Most tests start from one
 * record holding a resident and a non-resident attribute. The refusal table patches single fields
 * of that record or its header and expects the list and the cursor to report the same error kind.
 * The remaining tests alter parsed attributes directly to reach checks in the helpers.
 */
#include "ntfs_core/attributes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ntfs_fixtures.h"

namespace ravirov::ntfs {
namespace {

using testing::Bytes;
using testing::put_u16;
using testing::put_u32;
using testing::RecordBuilder;

const std::uint8_t kValue[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::uint8_t kRunList[] = {0x21, 0x10, 0x00, 0x10, 0x00};

// A record as the reader sees it after its fix-ups: resident 0x10 at 56,
// non-resident 0x80 at 96, end marker at 168.
Bytes two_attribute_record() {
    // The resident attribute takes 24 header bytes plus 12 value bytes, padded from 36 to 40, so
    // the next starts at 56 + 40 = 96. The non-resident one takes 64 plus 5, padded from 69 to 72,
    // which puts the end marker at 168.
    return RecordBuilder().resident(0x10, kValue).non_resident(0x80, kRunList, 65536).plain();
}

NtfsFileRecordHeader header_of(const Bytes& record) {
    // Dereferences without a check, so it is only for records whose header is known to parse.
    return *parse_file_record_header(record, record.size());
}

TEST(ParseRecordAttributes, WalksBothFormsInRecordOrder) {
    const Bytes record = two_attribute_record();
    const NtfsResult<std::vector<NtfsAttribute>> attributes =
        parse_record_attributes(record, header_of(record));
    ASSERT_TRUE(attributes) << attributes.error();
    ASSERT_EQ(attributes->size(), 2u);

    const NtfsAttribute& resident = (*attributes)[0];
    EXPECT_EQ(resident.type_code, 0x10u);
    EXPECT_FALSE(resident.non_resident);
    EXPECT_EQ(resident.value_length, 12u);
    EXPECT_EQ(resident.value_offset, 24);
    EXPECT_FALSE(resident.data_size);
    // Pointer equality shows that raw is a view into the record and not a copy, so the record must
    // outlive the attributes.
    EXPECT_EQ(resident.raw.data(), record.data() + 56);
    const NtfsResult<std::span<const std::uint8_t>> value = resident_attribute_value(resident);
    ASSERT_TRUE(value) << value.error();
    // The four-iterator form of std::equal also compares lengths, so padding included in the value
    // would fail here.
    EXPECT_TRUE(std::equal(value->begin(), value->end(), std::begin(kValue), std::end(kValue)));

    const NtfsAttribute& data = (*attributes)[1];
    EXPECT_EQ(data.type_code, 0x80u);
    EXPECT_TRUE(data.non_resident);
    EXPECT_EQ(data.run_list_offset, 64);
    EXPECT_EQ(data.data_size, 65536u);
    EXPECT_FALSE(data.value_length);
    // A non-resident attribute has no value inside the record, so asking for one is an error
    // rather than an empty span.
    EXPECT_EQ(resident_attribute_value(data).error(), NtfsError{NtfsErrorKind::invalid_attribute_header});
    const NtfsResult<std::span<const std::uint8_t>> run_list = attribute_run_list(data);
    ASSERT_TRUE(run_list);
    // The run list reaches from offset 64 to the attribute's end at 72.
    EXPECT_EQ(run_list->size(), 8u);  // the runs and the padding to eight bytes
    // The lookup returns a pointer into the vector, which is valid only as long as the vector is.
    // The second lookup finds nothing because 0x10 is resident here.
    EXPECT_EQ(find_unnamed_non_resident(*attributes, 0x80), &data);
    EXPECT_EQ(find_unnamed_non_resident(*attributes, 0x10), nullptr);
}

// Walks a record with the cursor; the views, or the error that ended the walk.
NtfsResult<std::vector<NtfsAttributeView>> cursor_views(const Bytes& record,
                                                        const NtfsFileRecordHeader& header) {
    NtfsResult<NtfsAttributeCursor> cursor = NtfsAttributeCursor::over(record, header);
    if (!cursor) return cursor.error();
    std::vector<NtfsAttributeView> views;
    for (;;) {
        // Each step has three outcomes: an error, an empty optional at the end marker, or a view.
        // That is why a view needs two dereferences.
        const NtfsResult<std::optional<NtfsAttributeView>> next = cursor->next();
        if (!next) return next.error();
        if (!*next) return views;
        views.push_back(**next);
    }
}

TEST(NtfsAttributeCursor, ReadsEachAttributeInPlace) {
    const Bytes record = two_attribute_record();
    const NtfsResult<std::vector<NtfsAttributeView>> views = cursor_views(record, header_of(record));
    ASSERT_TRUE(views) << views.error();
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[0].type_code(), 0x10u);
    EXPECT_FALSE((*views)[0].non_resident());
    EXPECT_EQ((*views)[0].raw().data(), record.data() + 56);
    EXPECT_EQ((*views)[0].raw().size(), 40u);
    EXPECT_EQ((*views)[1].type_code(), 0x80u);
    EXPECT_TRUE((*views)[1].non_resident());
    EXPECT_EQ((*views)[1].name_length(), 0u);
    EXPECT_EQ((*views)[1].raw().data(), record.data() + 96);
    EXPECT_EQ((*views)[1].raw().size(), 72u);
    // With the end marker as the first entry, the first step already reports the end, with no
    // error.
    const Bytes empty = RecordBuilder().plain();
    EXPECT_TRUE(cursor_views(empty, header_of(empty))->empty());
}

TEST(ParseRecordAttributes, AnEndMarkerAloneIsAnEmptyList) {
    const Bytes record = RecordBuilder().plain();
    const NtfsResult<std::vector<NtfsAttribute>> attributes =
        parse_record_attributes(record, header_of(record));
    ASSERT_TRUE(attributes) << attributes.error();
    EXPECT_TRUE(attributes->empty());
}

struct WalkRefusal {
    std::string name;
    // Receives both the record bytes and the parsed header, so a case can break either one without
    // the header parser refusing it first.
    std::function<void(Bytes&, NtfsFileRecordHeader&)> patch;
    NtfsErrorKind error;
};

class RecordAttributeRefusals : public ::testing::TestWithParam<WalkRefusal> {};

TEST_P(RecordAttributeRefusals, NamesTheFailingCheck) {
    Bytes record = two_attribute_record();
    // The header is parsed before the patch, so record edits reach the attribute walk and header
    // edits bypass the checks in parse_file_record_header.
    NtfsFileRecordHeader header = header_of(record);
    GetParam().patch(record, header);
    const NtfsResult<std::vector<NtfsAttribute>> attributes = parse_record_attributes(record, header);
    ASSERT_FALSE(attributes);
    EXPECT_EQ(attributes.error().kind, GetParam().error);
    // Runs the same damaged input through the cursor, which keeps the two ways of walking in
    // agreement on error kinds.
    const NtfsResult<std::vector<NtfsAttributeView>> views = cursor_views(record, header);
    ASSERT_FALSE(views);
    EXPECT_EQ(views.error().kind, GetParam().error);
}

constexpr auto kExceeds = NtfsErrorKind::attribute_exceeds_record;
constexpr auto kInvalid = NtfsErrorKind::invalid_attribute_header;

// Record offsets are an attribute's start plus a field offset: 60 and 100 are the length fields at
// 56 + 4 and 96 + 4, 64 is the non-resident flag, 72 the value length and 76 the value offset. A
// length of 400 ends at 496, past the bytes in use. A length of 0xFFFFFFF0 added to 96 would wrap
// to 80 in 32 bits, so the sum needs a wider type. Setting the flag on the 40-byte attribute
// leaves it shorter than the 64-byte non-resident header.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordAttributeRefusals,
    ::testing::Values(
        WalkRefusal{"InUseBeyondBuffer", [](Bytes&, NtfsFileRecordHeader& h) { h.bytes_in_use = 2048; },
                    NtfsErrorKind::invalid_record_bounds},
        WalkRefusal{"FirstAttributeAtInUse",
                    [](Bytes&, NtfsFileRecordHeader& h) { h.first_attribute_offset = 176; },
                    NtfsErrorKind::invalid_record_bounds},
        WalkRefusal{"NoRoomForFirstType",
                    [](Bytes&, NtfsFileRecordHeader& h) { h.first_attribute_offset = 174; }, kExceeds},
        // The end marker at 168 must fit whole inside the bytes in use.
        WalkRefusal{"EndMarkerCut", [](Bytes&, NtfsFileRecordHeader& h) { h.bytes_in_use = 171; }, kExceeds},
        WalkRefusal{"LengthZero", [](Bytes& r, NtfsFileRecordHeader&) { put_u32(r, 60, 0); }, kExceeds},
        WalkRefusal{"LengthBelowHeader", [](Bytes& r, NtfsFileRecordHeader&) { put_u32(r, 60, 15); },
                    kExceeds},
        WalkRefusal{"LengthPastInUse", [](Bytes& r, NtfsFileRecordHeader&) { put_u32(r, 100, 400); },
                    kExceeds},
        WalkRefusal{"LengthPastRecord", [](Bytes& r, NtfsFileRecordHeader&) { put_u32(r, 100, 0xFFFFFFF0); },
                    kExceeds},
        WalkRefusal{"NameBeforeHeaderEnd",
                    [](Bytes& r, NtfsFileRecordHeader&) {
                        // A two-character name at offset 8 would overlap the attribute's own
                        // header.
                        r[65] = 2;
                        put_u16(r, 66, 8);
                    },
                    kInvalid},
        WalkRefusal{"NamePastAttribute",
                    [](Bytes& r, NtfsFileRecordHeader&) {
                        // Ten UTF-16 characters take 20 bytes, so a name at 24 would end at 44,
                        // past the attribute's 40 bytes.
                        r[65] = 10;
                        put_u16(r, 66, 24);
                    },
                    kInvalid},
        WalkRefusal{"NonResidentTooShort", [](Bytes& r, NtfsFileRecordHeader&) { r[64] = 1; }, kInvalid},
        WalkRefusal{"ValueOffsetInsideHeader", [](Bytes& r, NtfsFileRecordHeader&) { put_u16(r, 76, 16); },
                    kInvalid},
        // A resident value that claims 200 bytes inside an attribute of 40.
        WalkRefusal{"ValuePastAttribute", [](Bytes& r, NtfsFileRecordHeader&) { put_u32(r, 72, 200); },
                    kInvalid}),
    [](const auto& info) { return info.param.name; });

TEST(ParseAttributeHeader, RefusesAHeaderPastTheRecordAndTheEndMarker) {
    const Bytes record = two_attribute_record();
    EXPECT_EQ(parse_attribute_header(record, 1020).error().kind, kExceeds);
    // Adding a 16-byte header to this offset would wrap to 11 in 64 bits, so a plain end
    // comparison would wrongly accept it.
    EXPECT_EQ(parse_attribute_header(record, ~std::uint64_t{0} - 4).error().kind, kExceeds);
    EXPECT_EQ(parse_attribute_header(record, 168).error().kind, kInvalid);
    const NtfsResult<NtfsAttribute> data = parse_attribute_header(record, 96);
    ASSERT_TRUE(data);
    // Parsing a lone header leaves raw empty; parse_record_attributes is what yields attributes
    // with raw set.
    EXPECT_TRUE(data->raw.empty());
}

TEST(ResidentAttributeValue, RefusesNamedAndOutOfViewValues) {
    const Bytes record = two_attribute_record();
    // The attribute is copied out of a temporary vector, which is fine because its raw view points
    // into record, and record lives to the end of the test.
    NtfsAttribute attribute = (*parse_record_attributes(record, header_of(record)))[0];
    NtfsAttribute named = attribute;
    named.name_length = 1;
    EXPECT_EQ(resident_attribute_value(named).error().kind, kInvalid);
    NtfsAttribute without_offset = attribute;
    without_offset.value_offset.reset();
    EXPECT_EQ(resident_attribute_value(without_offset).error().kind, kInvalid);
    NtfsAttribute cut = attribute;
    // The value spans bytes 24 to 36, so a view cut to 30 bytes no longer holds all of it.
    cut.raw = cut.raw.first(30);
    EXPECT_EQ(resident_attribute_value(cut).error().kind, kExceeds);
}

TEST(AttributeRunList, RefusesAnOffsetOutsideTheAttribute) {
    const Bytes record = two_attribute_record();
    NtfsAttribute data = (*parse_record_attributes(record, header_of(record)))[1];
    // The offset equals the attribute's size of 72, one past its last byte, which is the smallest
    // offset that must be refused. A missing offset gives a different error kind, as tested next.
    data.run_list_offset = static_cast<std::uint16_t>(data.raw.size());
    EXPECT_EQ(attribute_run_list(data).error().kind, kExceeds);
    data.run_list_offset.reset();
    EXPECT_EQ(attribute_run_list(data).error().kind, kInvalid);
}

}  // namespace
}  // namespace ravirov::ntfs
