// The reader against volumes that Debian's ntfs-3g tools make at test time,
// with `ntfsinfo -m` as the independent account of their geometry. Images are
// not byte-reproducible, so the tests compare geometry and structure, and
// patch fields where they need a broken volume.
#include "support/ntfs_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ntfs_core/ntfs_core.h"
#include "support/ntfs_fixtures.h"

namespace ravirov::ntfs {
namespace {

using testing::Bytes;
using testing::labelled_number;
using testing::NtfsImage;

constexpr std::uint64_t kImageSize = 16 * 1024 * 1024;

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body
// or SetUp, not in a helper that returns a value. The caller's semicolon ends the statement.
#define SKIP_WITHOUT_TOOLS(...)                                                                     \
    if (const std::string missing = testing::missing_system_tools({__VA_ARGS__}); !missing.empty()) \
    GTEST_SKIP() << "not installed: " << missing << " (Debian package ntfs-3g)"

// The MFT as the reader sees it: record 0 and the runs of its data stream.
struct OpenedVolume {
    NtfsVolumeInspector inspector;
    NtfsMftRecord record_zero;
    std::vector<NtfsAttribute> record_zero_attributes;
    std::vector<NtfsDataRun> mft_runs;
    std::uint64_t mft_records;
};

// Follows the order a reader needs: the boot sector gives the geometry, the geometry locates
// record 0, and the unnamed data attribute of record 0 gives the runs that lead to the other
// records. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
OpenedVolume open_volume(std::span<const std::uint8_t> image) {
    const NtfsResult<NtfsBootSector> boot = parse_boot_sector(image.first(kBootSectorSize));
    EXPECT_TRUE(boot) << boot.error();
    const NtfsVolumeInspector inspector(*boot);
    MemoryBlockReader reader(image);
    NtfsResult<NtfsMftRecord> record_zero = inspector.read_mft_record_zero(reader);
    EXPECT_TRUE(record_zero) << record_zero.error();
    OpenedVolume volume{inspector, std::move(record_zero).value(), {}, {}, 0};
    // Parsed from the bytes now held in the volume, since the local result has been moved from.
    volume.record_zero_attributes =
        *parse_record_attributes(volume.record_zero.bytes, volume.record_zero.header);
    const NtfsAttribute* data = find_unnamed_non_resident(volume.record_zero_attributes, kDataAttribute);
    EXPECT_NE(data, nullptr);
    volume.mft_runs = *parse_data_runs(*attribute_run_list(*data));
    // The data size counts bytes, so 65536 bytes of 1024-byte records would give 64 slots, whether
    // in use or not.
    volume.mft_records = *data->data_size / *boot->file_record_size();
    return volume;
}

struct MftCount {
    std::uint64_t in_use = 0;
    std::uint64_t walked_attributes = 0;
};

// Reads every record of the MFT through its runs. Slots never written fail
// their signature check and are skipped; any other failure ends the walk.
NtfsResult<MftCount> count_in_use_records(std::span<const std::uint8_t> image) {
    const OpenedVolume volume = open_volume(image);
    MemoryBlockReader reader(image);
    MftCount count;
    for (std::uint64_t index = 0; index < volume.mft_records; ++index) {
        const NtfsResult<NtfsMftRecord> record =
            volume.inspector.read_mft_record(reader, volume.mft_runs, index);
        if (!record && record.error().kind == NtfsErrorKind::invalid_record_signature) continue;
        if (!record) return record.error();
        // Free records are passed over before their attributes are parsed, so leftovers in a freed
        // slot cannot end the walk.
        if (!record->header.in_use()) continue;
        const NtfsResult<std::vector<NtfsAttribute>> attributes =
            parse_record_attributes(record->bytes, record->header);
        if (!attributes) return attributes.error();
        // Counted only once the attributes have parsed, so both totals cover the same records.
        ++count.in_use;
        count.walked_attributes += attributes->size();
    }
    return count;
}

std::vector<std::uint32_t> type_codes(const std::vector<NtfsAttribute>& attributes) {
    std::vector<std::uint32_t> codes;
    for (const NtfsAttribute& attribute : attributes) codes.push_back(attribute.type_code);
    return codes;
}

class FreshImage : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(FreshImage, GeometryMatchesNtfsinfoAndRecordZeroHasTheMftAttributes) {
    SKIP_WITHOUT_TOOLS("truncate", "mkntfs", "ntfsinfo");
    NtfsImage image;
    image.format(kImageSize, GetParam());
    const std::string info = image.ntfsinfo_mft();
    const Bytes bytes = image.bytes();
    const OpenedVolume volume = open_volume(bytes);
    const NtfsBootSector& boot = volume.inspector.boot_sector();

    // labelled_number gives an empty optional when the label is not found, and that never equals a
    // number, so a changed ntfsinfo wording fails the test rather than passing unnoticed.
    EXPECT_EQ(boot.bytes_per_sector, labelled_number(info, "Sector Size"));
    EXPECT_EQ(boot.cluster_size(), labelled_number(info, "Cluster Size"));
    EXPECT_EQ(boot.cluster_count(), labelled_number(info, "Volume Size in Clusters"));
    EXPECT_EQ(*boot.file_record_size(), labelled_number(info, "MFT Record Size"));
    EXPECT_EQ(boot.mft_cluster, labelled_number(info, "LCN of Data Attribute for FILE_MFT"));
    EXPECT_EQ(boot.mft_mirror_cluster, labelled_number(info, "LCN of Data Attribute for File_MFTMirr"));
    // This must stop the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(volume.mft_runs.empty());
    EXPECT_EQ(static_cast<std::uint64_t>(volume.mft_runs.front().start_cluster), boot.mft_cluster);

    EXPECT_EQ(volume.record_zero.bytes.size(), *boot.file_record_size());
    EXPECT_TRUE(volume.record_zero.header.in_use());
    // In hex the codes are 0x10, 0x30, 0x80 and 0xB0. Comparing whole vectors checks their order
    // and that there is no further attribute.
    EXPECT_EQ(type_codes(volume.record_zero_attributes), (std::vector<std::uint32_t>{16, 48, 128, 176}));
}

TEST_P(FreshImage, VolumeRecordHoldsVersionThreePointOne) {
    SKIP_WITHOUT_TOOLS("truncate", "mkntfs");
    NtfsImage image;
    image.format(kImageSize, GetParam());
    const Bytes bytes = image.bytes();
    const OpenedVolume volume = open_volume(bytes);
    MemoryBlockReader reader(bytes);
    // Record 3 is reached through the runs taken from record 0, so this also exercises a read by
    // index.
    const NtfsResult<NtfsMftRecord> record = volume.inspector.read_mft_record(reader, volume.mft_runs, 3);
    ASSERT_TRUE(record) << record.error();
    const std::vector<NtfsAttribute> attributes = *parse_record_attributes(record->bytes, record->header);
    const auto information = std::find_if(attributes.begin(), attributes.end(), [](const NtfsAttribute& a) {
        return a.type_code == kVolumeInformationAttribute;
    });
    ASSERT_NE(information, attributes.end());
    const NtfsResult<std::span<const std::uint8_t>> value = resident_attribute_value(*information);
    ASSERT_TRUE(value) << value.error();
    // Guards the two indexed reads below: byte 8 holds the major version and byte 9 the minor one.
    ASSERT_GE(value->size(), 12u);
    EXPECT_EQ((*value)[8], 3);
    EXPECT_EQ((*value)[9], 1);
}

// Where no "-c" is given, mkntfs chooses the cluster size itself. The last row has 65536 / 4096 =
// 16 sectors per cluster.
INSTANTIATE_TEST_SUITE_P(SectorAndClusterSizes, FreshImage,
                         ::testing::Values(std::vector<std::string>{"-s", "512"},
                                           std::vector<std::string>{"-s", "4096"},
                                           std::vector<std::string>{"-s", "512", "-c", "1024"},
                                           std::vector<std::string>{"-s", "4096", "-c", "65536"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the option words are replaced: "-s 512 -c 1024" becomes
                             // Sector512Cluster1024.
                             std::string name;
                             for (const std::string& word : info.param)
                                 name += word == "-s" ? "Sector" : word == "-c" ? "Cluster" : word;
                             return name;
                         });

TEST(GrownImage, WalksEveryCopiedFileThroughTheMftRuns) {
    SKIP_WITHOUT_TOOLS("truncate", "mkntfs", "ntfscp");
    NtfsImage image;
    image.format(kImageSize, {"-s", "512"});
    // The count on the empty volume is the baseline, as mkntfs already creates records of its own.
    const NtfsResult<MftCount> before = count_in_use_records(image.bytes());
    ASSERT_TRUE(before) << before.error();

    image.copy_in_files(300);
    const Bytes bytes = image.bytes();
    const NtfsResult<MftCount> after = count_in_use_records(bytes);
    ASSERT_TRUE(after) << after.error();
    // A lower bound is enough here: each copied file needs at least one record, and the test does
    // not depend on how many more the tools take into use.
    EXPECT_GE(after->in_use, before->in_use + 300);
    // This compares totals, so it asks for an average of two attributes per record in use, not for
    // two in each one.
    EXPECT_GE(after->walked_attributes, after->in_use * 2);
    EXPECT_GT(open_volume(bytes).mft_records, 300u);
}

// Each test gets a new fixture and so a newly formatted volume. The tests patch the copy in memory
// or the parsed boot sector, never the image file.
class PatchedImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on the
        // members below being filled.
        SKIP_WITHOUT_TOOLS("truncate", "mkntfs");
        image_.format(kImageSize, {"-s", "512"});
        bytes_ = image_.bytes();
        boot_ = *parse_boot_sector(std::span<const std::uint8_t>(bytes_).first(kBootSectorSize));
    }

    NtfsImage image_;
    Bytes bytes_;
    // Parsed before any patch, so the tests can use it to find the MFT in the bytes.
    NtfsBootSector boot_;
};

TEST_F(PatchedImage, AChangedSectorTailFailsTheUpdateSequenceCheck) {
    // The MFT's first cluster times the cluster size is the byte offset of record 0, and 2 * 512 -
    // 1 adds 1023. With cluster 4 and 4096-byte clusters this is 16384 + 1023 = 17407. The
    // signature and header stay intact, so reading gets as far as the sector tails.
    const std::uint64_t second_sector_end = boot_.mft_cluster * boot_.cluster_size() + 2 * 512 - 1;
    bytes_[second_sector_end] ^= 0x01;
    MemoryBlockReader reader(bytes_);
    const NtfsResult<NtfsMftRecord> record = NtfsVolumeInspector(boot_).read_mft_record_zero(reader);
    ASSERT_FALSE(record);
    EXPECT_EQ(ntfs_error_text(record.error()), "NTFS Update Sequence Array is invalid");
}

TEST_F(PatchedImage, BootSectorFieldsAreRefusedAsOnAnyBuffer) {
    // Byte 13 is sectors per cluster and byte 3 starts the OEM identifier. Byte 64 is a signed
    // record size, where a negative n means 2 to the power -n bytes: 0xE0 is -32 and would mean 4
    // GiB records.
    const std::pair<std::size_t, std::uint8_t> patches[] = {{13, 0}, {64, 0xE0}, {3, 'X'}};
    const char* const errors[] = {"invalid sectors-per-cluster value: 0", "invalid NTFS record geometry",
                                  "NTFS OEM identifier is invalid"};
    for (std::size_t i = 0; i < std::size(patches); ++i) {
        // A fresh copy each time, so an earlier patch cannot cause a later error.
        Bytes sector(bytes_.begin(), bytes_.begin() + kBootSectorSize);
        sector[patches[i].first] = patches[i].second;
        EXPECT_EQ(ntfs_error_text(parse_boot_sector(sector).error()), errors[i]);
    }
}

TEST_F(PatchedImage, AnMftPastATruncatedVolumeIsOutsideIt) {
    NtfsBootSector truncated = boot_;
    // The volume now ends one sector into the MFT's first cluster. With cluster 4 and 8 sectors
    // per cluster that is 33 sectors, which hold only the whole clusters 0 to 3. The buffer keeps
    // its full length, so the refusal comes from the geometry and not from a short read.
    truncated.total_sectors = boot_.mft_cluster * boot_.sectors_per_cluster + 1;
    MemoryBlockReader reader(bytes_);
    EXPECT_EQ(NtfsVolumeInspector(truncated).read_mft_record_zero(reader).error(),
              NtfsError{NtfsErrorKind::mft_outside_volume});
}

}  // namespace
}  // namespace ravirov::ntfs
