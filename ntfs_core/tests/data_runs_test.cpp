/*
 * Tests decoding of NTFS run lists and reading of bytes through the decoded runs. The first table
 * feeds encoded lists to the parser and expects either the runs or an error kind. The read tests
 * use a small volume whose bytes reveal their cluster, so the result shows which clusters were
 * joined and where holes were filled with zeros. A second table covers refused ranges, and the
 * last tests check the in-memory reader and how its failure is passed on.
 */
#include "ntfs_core/data_runs.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "support/ntfs_fixtures.h"

namespace ravirov::ntfs {
namespace {

using testing::Bytes;

struct RunListCase {
    std::string name;
    Bytes run_list;
    // Each run is written as first cluster, cluster count and a sparse flag. No case can therefore
    // expect success with an empty list of runs.
    std::vector<NtfsDataRun> runs;  // empty: `error` is expected
    NtfsErrorKind error = NtfsErrorKind::attribute_exceeds_record;
};

class RunLists : public ::testing::TestWithParam<RunListCase> {};

TEST_P(RunLists, DecodeOrRefuse) {
    const NtfsResult<std::vector<NtfsDataRun>> runs = parse_data_runs(GetParam().run_list);
    if (GetParam().runs.empty()) {
        ASSERT_FALSE(runs);
        EXPECT_EQ(runs.error().kind, GetParam().error);
    } else {
        ASSERT_TRUE(runs) << runs.error();
        EXPECT_EQ(*runs, GetParam().runs);
    }
}

constexpr auto kInvalid = NtfsErrorKind::invalid_attribute_header;
constexpr auto kExceeds = NtfsErrorKind::attribute_exceeds_record;

// An entry starts with a size byte: the low half is the width of the count, the high half the
// width of the signed cluster delta. So 0x21, 0x10, 0x00, 0x10 means 16 clusters at 0x1000 = 4096,
// and a following delta of 0xF0 is -16, giving 4080. A zero delta width marks a sparse run and
// leaves the base alone, so after a run at 16 and a hole, delta 4 gives 20. A zero byte ends the
// list, and leaving it out is an error.
INSTANTIATE_TEST_SUITE_P(
    Table, RunLists,
    ::testing::Values(
        RunListCase{"OneRun", {0x21, 0x10, 0x00, 0x10, 0x00}, {{4096, 16, false}}},
        RunListCase{"NegativeDelta",
                    {0x21, 0x10, 0x00, 0x10, 0x11, 0x08, 0xF0, 0x00},
                    {{4096, 16, false}, {4080, 8, false}}},
        RunListCase{"FragmentedOneByteDeltas",
                    {0x11, 0x04, 0x7F, 0x11, 0x02, 0xF0, 0x00},
                    {{127, 4, false}, {111, 2, false}}},
        RunListCase{"Sparse", {0x01, 0x05, 0x00}, {{0, 5, true}}},
        RunListCase{"SparseInTheMiddle",
                    {0x11, 0x02, 0x10, 0x01, 0x03, 0x11, 0x01, 0x04, 0x00},
                    {{16, 2, false}, {0, 3, true}, {20, 1, false}}},
        RunListCase{"EightByteDeltaAndCount",
                    {0x88, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},
                    {{INT64_MAX, 1, false}}},
        RunListCase{"EightByteDeltaOverflows",
                    {0x81, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x11, 0x01, 0x01, 0x00},
                    {},
                    NtfsErrorKind::geometry_overflow},
        RunListCase{"Empty", {}, {}, kExceeds},
        RunListCase{"NoTerminator", {0x21, 0x10, 0x00, 0x10}, {}, kExceeds},
        RunListCase{"EntryPastList", {0x21, 0x10, 0x00}, {}, kExceeds},
        RunListCase{"CountZero", {0x11, 0x00, 0x05, 0x00}, {}, kInvalid},
        RunListCase{"OffsetSizeNine", {0x91, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}, {}, kInvalid},
        RunListCase{"LengthSizeZero", {0x10, 0x05, 0x00}, {}, kInvalid},
        RunListCase{"LengthSizeNine", {0x09, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}, {}, kInvalid}),
    [](const auto& info) { return info.param.name; });

// A volume of 64 clusters of 1,024 bytes, each byte telling its cluster number.
class ReadDataRuns : public ::testing::Test {
  protected:
    static constexpr std::uint64_t kClusterSize = 1024;

    // volume_ is declared before reader_, so it already has its full size when reader_ is built
    // from it; swapping the members would break this. The added 1 gives cluster 0 the value 1, so
    // no volume byte can be mistaken for the zeros of a sparse run.
    ReadDataRuns() : volume_(64 * kClusterSize), reader_(volume_) {
        for (std::size_t i = 0; i < volume_.size(); ++i)
            volume_[i] = static_cast<std::uint8_t>(i / kClusterSize + 1);
    }

    NtfsResult<Bytes> read(const std::vector<NtfsDataRun>& runs, std::uint64_t start, std::uint64_t length) {
        return read_data_runs(reader_, runs, kClusterSize, start, length, volume_.size());
    }

    Bytes volume_;
    MemoryBlockReader reader_;
};

TEST_F(ReadDataRuns, JoinsFragmentsAndLeavesSparseRunsZero) {
    // The runs cover bytes 0 to 2048, 2048 to 3072 and 3072 to 4096 of the stream.
    const std::vector<NtfsDataRun> runs = {{10, 2, false}, {0, 1, true}, {3, 1, false}};
    // From the middle of cluster 11 through the hole into cluster 3.
    const NtfsResult<Bytes> bytes = read(runs, 1536, 2048);
    ASSERT_TRUE(bytes) << bytes.error();
    ASSERT_EQ(bytes->size(), 2048u);
    // The range 1536 to 3584 splits into 512 bytes of cluster 11 (value 12), 1024 bytes of hole
    // and 512 bytes of cluster 3 (value 4).
    EXPECT_EQ(std::count(bytes->begin(), bytes->begin() + 512, 12), 512);
    EXPECT_EQ(std::count(bytes->begin() + 512, bytes->begin() + 1536, 0), 1024);
    EXPECT_EQ(std::count(bytes->begin() + 1536, bytes->end(), 4), 512);
}

TEST_F(ReadDataRuns, IntoAReusedBufferZeroesSparseRunsAgain) {
    const std::vector<NtfsDataRun> runs = {{10, 2, false}, {0, 1, true}, {3, 1, false}};
    // The non-zero fill shows whether the hole is really cleared, which a fresh zeroed buffer
    // would hide.
    Bytes buffer(2048, 0xEE);
    // An empty status means success, hence the false assertion.
    ASSERT_FALSE(read_data_runs_into(reader_, runs, kClusterSize, 1536, buffer, volume_.size()));
    EXPECT_EQ(buffer, *read(runs, 1536, 2048));
    // Past the runs: refused as the copying form refuses it.
    EXPECT_EQ(read_data_runs_into(reader_, runs, kClusterSize, 4096, buffer, volume_.size()),
              read(runs, 4096, 2048).error());
}

TEST_F(ReadDataRuns, LengthZeroSucceedsWithoutRuns) {
    const NtfsResult<Bytes> bytes = read({}, 0, 0);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());
}

struct RangeRefusal {
    std::string name;
    std::vector<NtfsDataRun> runs;
    std::uint64_t start;
    std::uint64_t length;
    NtfsErrorKind error;
};

// WithParamInterface is used because ReadDataRuns already derives from Test; TestWithParam would
// bring in a second Test base.
class ReadDataRunRefusals : public ReadDataRuns, public ::testing::WithParamInterface<RangeRefusal> {};

TEST_P(ReadDataRunRefusals, NameTheFailingCheck) {
    const NtfsResult<Bytes> bytes = read(GetParam().runs, GetParam().start, GetParam().length);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().kind, GetParam().error);
}

constexpr auto kBounds = NtfsErrorKind::invalid_record_bounds;
constexpr auto kOverflow = NtfsErrorKind::geometry_overflow;
constexpr auto kOutside = NtfsErrorKind::mft_outside_volume;

// Two clusters hold 2048 bytes, so a read at 3072 lies past them. A length of 65537 is one byte
// more than the volume, even though the sparse run would cover it. 2^60 clusters of 2^10 bytes
// overflow 64 bits, and so does INT64_MAX x 1024. A run of 2 clusters at 63 needs cluster 64, but
// the last one is 63.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadDataRunRefusals,
    ::testing::Values(RangeRefusal{"PastTheLastRun", {{5, 2, false}}, 3072, 1024, kBounds},
                      RangeRefusal{"NoRuns", {}, 0, 1, kBounds},
                      RangeRefusal{"EndOverflows", {{5, 2, false}}, ~std::uint64_t{0}, 2, kOverflow},
                      // Refused before a buffer of that size is allocated.
                      RangeRefusal{"LongerThanTheVolume", {{0, 1000000, true}}, 0, 64 * 1024 + 1, kOutside},
                      RangeRefusal{"RunBytesOverflow", {{5, std::uint64_t{1} << 60, false}}, 0, 1, kOverflow},
                      RangeRefusal{"NegativeCluster", {{-3, 2, false}}, 0, 1024, kOutside},
                      RangeRefusal{"ClusterPastVolume", {{63, 2, false}}, 0, 2048, kOutside},
                      RangeRefusal{"DeviceOffsetOverflows", {{INT64_MAX, 1, false}}, 0, 1024, kOverflow}),
    [](const auto& info) { return info.param.name; });

TEST(ReadDataRunsReader, PassesTheReadersFailureOn) {
    Bytes volume(4096);
    // The run starts at byte 2 x 1024 = 2048, inside the declared 4096 bytes but just past the
    // 2048 the reader holds. The range checks therefore pass and the reader itself has to fail.
    MemoryBlockReader reader(std::span<const std::uint8_t>(volume).first(2048));
    const std::vector<NtfsDataRun> runs = {{2, 2, false}};
    // The declared volume is larger than what the reader holds.
    const NtfsResult<Bytes> bytes = read_data_runs(reader, runs, 1024, 0, 2048, volume.size());
    ASSERT_FALSE(bytes);
    EXPECT_EQ(ntfs_error_text(bytes.error()), "failed to read NTFS volume blocks");
}

TEST(MemoryBlockReaderReads, ExactlyInsideItsBytes) {
    const Bytes volume = {1, 2, 3, 4};
    MemoryBlockReader reader(volume);
    Bytes two(2);
    ASSERT_FALSE(reader.read_exact(2, two));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(two, (Bytes{3, 4}));
    const NtfsError failed{NtfsErrorKind::block_read_failed};
    EXPECT_EQ(reader.read_exact(3, two), failed);
    // Offset plus length would wrap to 1 here, so the bounds check must not rely on a plain sum.
    EXPECT_EQ(reader.read_exact(~std::uint64_t{0}, two), failed);
    Bytes none;
    // A zero-length read at the very end, offset 4 of 4, is allowed.
    EXPECT_FALSE(reader.read_exact(4, none));
}

}  // namespace
}  // namespace ravirov::ntfs
