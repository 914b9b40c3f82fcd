/*
 * Tests parsing of the NTFS boot sector and the sizes derived from it. One valid sector supplies
 * the expected fields, and a table patches it to check each refusal by its full error text. The
 * size tests mostly fill the structure by hand, so they can reach values without building a whole
 * sector for each. Together they fix the accepted ranges, the order of the checks and the overflow
 * behaviour.
 */
#include "ntfs_core/boot_sector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ntfs_fixtures.h"

namespace ravirov::ntfs {
namespace {

using testing::Bytes;
using testing::put_u16;
using testing::put_u64;
using testing::valid_boot_sector;

// Derived values follow from the raw fields: 8 sectors of 512 bytes make a 4096-byte cluster, and
// 32767 / 8 rounds down to 4095 clusters. The volume size still counts the 7 sectors left over
// after the last whole cluster.
TEST(ParseBootSector, ReadsEveryField) {
    const NtfsResult<NtfsBootSector> boot = parse_boot_sector(valid_boot_sector());
    ASSERT_TRUE(boot) << boot.error();
    EXPECT_EQ(boot->bytes_per_sector, 512);
    EXPECT_EQ(boot->sectors_per_cluster, 8);
    EXPECT_EQ(boot->total_sectors, 32767u);
    EXPECT_EQ(boot->mft_cluster, 4u);
    EXPECT_EQ(boot->mft_mirror_cluster, 2047u);
    // A negative count is a power-of-two exponent, so -10 means 2^10 = 1024 bytes, the record size
    // expected below.
    EXPECT_EQ(boot->clusters_per_file_record, -10);
    EXPECT_EQ(boot->clusters_per_index_record, 1);
    EXPECT_EQ(boot->serial_number, 0x1122334455667788u);
    EXPECT_EQ(boot->cluster_size(), 4096u);
    EXPECT_EQ(boot->cluster_count(), 4095u);
    EXPECT_EQ(*boot->volume_size(), 512u * 32767u);
    EXPECT_EQ(*boot->file_record_size(), 1024u);
}

struct BootSectorRefusal {
    std::string name;
    std::function<void(Bytes&)> patch;
    // The complete text is compared, so a change to a phrase in ntfs_error_text has to be made
    // here too.
    std::string error;
};

class BootSectorRefusals : public ::testing::TestWithParam<BootSectorRefusal> {};

TEST_P(BootSectorRefusals, NamesTheFirstFailingCheck) {
    // Each case gets a fresh valid sector, so the patched bytes are the only reason for a refusal.
    Bytes sector = valid_boot_sector();
    GetParam().patch(sector);
    const NtfsResult<NtfsBootSector> boot = parse_boot_sector(sector);
    ASSERT_FALSE(boot);
    EXPECT_EQ(ntfs_error_text(boot.error()), GetParam().error);
}

// The patched offsets are 3 to 10 for the OEM identifier, 11 for bytes per sector, 13 for sectors
// per cluster, 40 for the sector count, 48 and 56 for the MFT and its mirror, and 64 and 68 for
// the record sizes. The values 768 and 520 are not powers of two, while 256 and 8192 are but lie
// outside the accepted range. MFT cluster 4095 equals the cluster count, so it is the first one
// past the end. As signed bytes, 0x80 is -128 and 0xE0 is -32.
INSTANTIATE_TEST_SUITE_P(
    Table, BootSectorRefusals,
    ::testing::Values(
        BootSectorRefusal{"Short", [](Bytes& s) { s.resize(511); },
                          "NTFS boot sector is shorter than 512 bytes"},
        BootSectorRefusal{"OemWithZeroByte", [](Bytes& s) { s[10] = 0; }, "NTFS OEM identifier is invalid"},
        BootSectorRefusal{"OemLowerCase", [](Bytes& s) { s[3] = 'n'; }, "NTFS OEM identifier is invalid"},
        BootSectorRefusal{"BytesPerSector768", [](Bytes& s) { put_u16(s, 11, 768); },
                          "invalid bytes-per-sector value: 768"},
        BootSectorRefusal{"BytesPerSector520", [](Bytes& s) { put_u16(s, 11, 520); },
                          "invalid bytes-per-sector value: 520"},
        BootSectorRefusal{"BytesPerSector256", [](Bytes& s) { put_u16(s, 11, 256); },
                          "invalid bytes-per-sector value: 256"},
        BootSectorRefusal{"BytesPerSector8192", [](Bytes& s) { put_u16(s, 11, 8192); },
                          "invalid bytes-per-sector value: 8192"},
        BootSectorRefusal{"SectorsPerCluster0", [](Bytes& s) { s[13] = 0; },
                          "invalid sectors-per-cluster value: 0"},
        BootSectorRefusal{"SectorsPerCluster3", [](Bytes& s) { s[13] = 3; },
                          "invalid sectors-per-cluster value: 3"},
        BootSectorRefusal{"SectorsPerCluster6", [](Bytes& s) { s[13] = 6; },
                          "invalid sectors-per-cluster value: 6"},
        BootSectorRefusal{"SectorsPerClusterShiftEncoding", [](Bytes& s) { s[13] = 0xF4; },
                          "invalid sectors-per-cluster value: 244"},
        BootSectorRefusal{"NoSectors", [](Bytes& s) { put_u64(s, 40, 0); },
                          "NTFS volume has no usable sectors"},
        BootSectorRefusal{"MftAtClusterCount", [](Bytes& s) { put_u64(s, 48, 4095); },
                          "MFT location is outside the volume"},
        BootSectorRefusal{"MirrorPastVolume", [](Bytes& s) { put_u64(s, 56, ~std::uint64_t{0}); },
                          "MFT location is outside the volume"},
        BootSectorRefusal{"RecordClustersZero", [](Bytes& s) { s[64] = 0; }, "invalid NTFS record geometry"},
        BootSectorRefusal{"RecordClusters0x80", [](Bytes& s) { s[64] = 0x80; },
                          "invalid NTFS record geometry"},
        BootSectorRefusal{"RecordClusters0xE0", [](Bytes& s) { s[64] = 0xE0; },
                          "invalid NTFS record geometry"},
        BootSectorRefusal{"IndexClustersZero", [](Bytes& s) { s[68] = 0; }, "invalid NTFS record geometry"},
        // Earlier checks win over later ones.
        BootSectorRefusal{"SectorSizeBeforeClusters",
                          [](Bytes& s) {
                              // Both fields are bad on their own, and only the sector size may be
                              // reported.
                              put_u16(s, 11, 768);
                              s[13] = 6;
                          },
                          "invalid bytes-per-sector value: 768"}),
    [](const auto& info) { return info.param.name; });

// The last two bytes of the sector are cleared, and parsing must still succeed.
TEST(ParseBootSector, IgnoresTheEndMarker) {
    Bytes sector = valid_boot_sector();
    sector[510] = 0;
    sector[511] = 0;
    EXPECT_TRUE(parse_boot_sector(sector));
}

struct RecordSizeCase {
    std::uint16_t bytes_per_sector;
    std::uint8_t sectors_per_cluster;
    // Signed, because the sign selects the encoding: positive values count clusters, negative ones
    // give an exponent.
    std::int8_t clusters_per_file_record;
    std::uint64_t record_size;  // 0: refused as invalid geometry
};

TEST(FileRecordSize, FollowsTheEncodingUpTo64KiB) {
    // The limit applies to the resulting size in either encoding. Two 4096-byte clusters give
    // 8192, and exponent 16 gives 65536, the last size accepted. Clusters of 128 sectors of 512
    // bytes are 65536 bytes each, so two of them make 131072 and are refused.
    const RecordSizeCase cases[] = {
        {512, 8, -10, 1024},   // 0xF6
        {512, 1, 4, 2048},     // 0x04, one sector per cluster
        {512, 8, 2, 8192},     // two 4 KiB clusters
        {4096, 1, -12, 4096},  // 0xF4
        {512, 1, -1, 2},       // smallest power of two the encoding allows
        {512, 1, -16, 65536},  // largest record accepted
        {512, 1, -17, 0},      // 128 KiB: refused
        {512, 1, -31, 0},      // the 2 GiB records a hostile volume may declare
        {4096, 128, 1, 0},     // 512 KiB clusters
        {512, 128, 2, 0},      // 128 KiB
        {512, 8, 0, 0},
    };
    for (const RecordSizeCase& c : cases) {
        // Filling the structure directly skips parse_boot_sector, so file_record_size has to
        // refuse bad geometry by itself.
        NtfsBootSector boot;
        boot.bytes_per_sector = c.bytes_per_sector;
        boot.sectors_per_cluster = c.sectors_per_cluster;
        boot.clusters_per_file_record = c.clusters_per_file_record;
        const NtfsResult<std::uint64_t> size = boot.file_record_size();
        // Adds the encoded count to any failure message, since the cases share one loop.
        SCOPED_TRACE(std::to_string(c.clusters_per_file_record));
        if (c.record_size == 0) {
            ASSERT_FALSE(size);
            EXPECT_EQ(size.error(), NtfsError{NtfsErrorKind::invalid_record_geometry});
        } else {
            ASSERT_TRUE(size) << size.error();
            EXPECT_EQ(*size, c.record_size);
        }
    }
}

TEST(FileRecordSize, FromAParsedSectorWithFourClusters) {
    Bytes sector = valid_boot_sector();
    // With one sector per cluster, the count of 4 at offset 64 means 4 x 512 = 2048 bytes. Both
    // MFT locations stay well below the cluster count, so the parser accepts the patched sector.
    sector[13] = 1;
    put_u64(sector, 48, 16);
    put_u64(sector, 56, 32);
    sector[64] = 0x04;
    const NtfsResult<NtfsBootSector> boot = parse_boot_sector(sector);
    ASSERT_TRUE(boot) << boot.error();
    EXPECT_EQ(*boot->file_record_size(), 2048u);
}

TEST(VolumeSize, RefusesAnOverflowingProduct) {
    NtfsBootSector boot;
    boot.bytes_per_sector = 4096;
    boot.sectors_per_cluster = 1;
    // 2^53 sectors of 2^12 bytes come to 2^65, which does not fit in 64 bits, so the result must
    // be an error and not a wrapped size.
    boot.total_sectors = std::uint64_t{1} << 53;
    EXPECT_EQ(boot.volume_size().error(), NtfsError{NtfsErrorKind::geometry_overflow});
}

}  // namespace
}  // namespace ravirov::ntfs
