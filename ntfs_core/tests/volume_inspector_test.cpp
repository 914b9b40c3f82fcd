/*
 * Checks how an NTFS volume inspector finds, reads and rejects master file table records, using a
 * small volume held in memory. The fixture writes two protected records into separate fragments
 * and describes them with a boot sector and a run list; each test wraps that buffer in a reader
 * and passes it to an inspector. Record zero is located from the boot sector alone, later records
 * through the run list. The failure cases pin the exact error kind, so they also fix which check
 * answers first.
 */
#include "ntfs_core/volume_inspector.h"

#include <gtest/gtest.h>

#include "ntfs_core/attributes.h"
#include "support/ntfs_fixtures.h"

namespace ravirov::ntfs {
namespace {

using testing::Bytes;
using testing::RecordBuilder;

// A 64-cluster volume of 512-byte clusters with 1 KiB records: record 0 at
// cluster 8, record 1 in a second fragment at cluster 40.
class FragmentedMft : public ::testing::Test {
  protected:
    static constexpr std::uint64_t kClusterSize = 512;

    FragmentedMft() : volume_(64 * kClusterSize) {
        boot_.bytes_per_sector = 512;
        boot_.sectors_per_cluster = 1;
        boot_.total_sectors = 64;
        boot_.mft_cluster = 8;
        // A negative value is a power of two in bytes: -10 gives 2^10 = 1024, so a record spans
        // two clusters.
        boot_.clusters_per_file_record = -10;
        const std::uint8_t zero_value[4] = {0, 0, 0, 0};
        const std::uint8_t one_value[4] = {1, 1, 1, 1};
        // The two records carry different attribute types, so a test can tell which one was read.
        place(8, RecordBuilder().resident(kStandardInformationAttribute, zero_value).protect());
        place(40, RecordBuilder().resident(kFileNameAttribute, one_value).protect());
    }

    // The buffer does not grow: a 1 KiB record fits at cluster 62 at the latest (62 * 512 + 1024 =
    // 32768).
    void place(std::uint64_t cluster, const Bytes& record) {
        std::copy(record.begin(), record.end(),
                  volume_.begin() + static_cast<std::ptrdiff_t>(cluster * kClusterSize));
    }

    Bytes volume_;
    NtfsBootSector boot_;
    // Each run holds exactly one record, so record 1, at table offset 1024, starts at cluster 40
    // and not at cluster 10.
    const std::vector<NtfsDataRun> runs_ = {{8, 2, false}, {40, 2, false}};
};

TEST_F(FragmentedMft, ReadsEachRecordWhereItsRunPlacesIt) {
    MemoryBlockReader reader(volume_);
    const NtfsVolumeInspector inspector(boot_);
    const NtfsResult<NtfsMftRecord> zero = inspector.read_mft_record_zero(reader);
    ASSERT_TRUE(zero) << zero.error();
    EXPECT_EQ(zero->bytes.size(), 1024u);
    const NtfsResult<NtfsMftRecord> one = inspector.read_mft_record(reader, runs_, 1);
    ASSERT_TRUE(one) << one.error();
    const std::vector<NtfsAttribute> attributes = *parse_record_attributes(one->bytes, one->header);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(attributes[0].type_code, kFileNameAttribute);
    // The fix-ups put back the bytes the update sequence number had replaced.
    EXPECT_EQ(one->bytes[510], 0);
    EXPECT_EQ(one->bytes[1023], 0);
}

TEST_F(FragmentedMft, RefusesRecordsBeyondTheRunsAndTheVolume) {
    MemoryBlockReader reader(volume_);
    const NtfsVolumeInspector inspector(boot_);
    // The runs cover 2048 bytes, and record 2 would start right there.
    EXPECT_EQ(inspector.read_mft_record(reader, runs_, 2).error().kind, NtfsErrorKind::invalid_record_bounds);
    // 2^60 * 1024 is 2^70, which wraps to 0 in 64 bits and would pass for record 0.
    EXPECT_EQ(inspector.read_mft_record(reader, runs_, std::uint64_t{1} << 60).error().kind,
              NtfsErrorKind::geometry_overflow);
    // An empty slot: the reader reaches it, its signature does not match.
    const std::vector<NtfsDataRun> to_empty_slot = {{20, 2, false}};
    EXPECT_EQ(inspector.read_mft_record(reader, to_empty_slot, 0).error().kind,
              NtfsErrorKind::invalid_record_signature);
}

TEST_F(FragmentedMft, RecordZeroChecksGeometryBeforeReading) {
    MemoryBlockReader reader(volume_);
    NtfsBootSector overflowing = boot_;
    overflowing.mft_cluster = std::uint64_t{1} << 62;
    // 2^62 clusters of 8 sectors are 2^65 sectors, already beyond 64 bits.
    overflowing.sectors_per_cluster = 8;
    EXPECT_EQ(NtfsVolumeInspector(overflowing).read_mft_record_zero(reader).error().kind,
              NtfsErrorKind::geometry_overflow);
    NtfsBootSector at_the_end = boot_;
    // The last cluster exists, but the record would end at 33280, past the volume's 32768 bytes.
    at_the_end.mft_cluster = 63;
    EXPECT_EQ(NtfsVolumeInspector(at_the_end).read_mft_record_zero(reader).error().kind,
              NtfsErrorKind::mft_outside_volume);
    NtfsBootSector huge_records = boot_;
    // 2^31 bytes would also overrun the volume, so the expected kind shows that the record size is
    // judged first.
    huge_records.clusters_per_file_record = -31;
    EXPECT_EQ(NtfsVolumeInspector(huge_records).read_mft_record_zero(reader).error().kind,
              NtfsErrorKind::invalid_record_geometry);
    // The volume claims more sectors than the reader holds.
    NtfsBootSector larger = boot_;
    larger.total_sectors = 128;
    // Byte 51200 lies inside the claimed 65536 but past the 32768 held, so only the read itself
    // can fail.
    larger.mft_cluster = 100;
    EXPECT_EQ(NtfsVolumeInspector(larger).read_mft_record_zero(reader).error().kind,
              NtfsErrorKind::block_read_failed);
}

}  // namespace
}  // namespace ravirov::ntfs
