/*
 * Tests the text side of NTFS discovery: picking partition identifiers out of a disk list,
 * splitting an info report into key and value pairs, and turning those pairs into a volume record.
 * The pairs keep their order and duplicates, because a lookup takes the first matching key. The
 * record tests pass pairs in directly and need no disk.
 */
#include <gtest/gtest.h>

#include "ntfs/discovery.h"
#include "ntfs/diskutil_fields.h"

namespace {
using namespace bridge::ntfs;

TEST(NtfsDiskIdentifiers, OnlyPartitionsQualify) {
    for (const char* good : {"disk4s1", "disk12s3", "disk0s10"})
        EXPECT_TRUE(is_disk_identifier(good)) << good;
    // Whole disks, a missing number on either side, a further slice, an upper-case D and a
    // trailing space are all refused, so the match covers the full string.
    for (const char* bad : {"disk4", "disks1", "disk4s", "disk4s1s2", "Disk4s1", "disk4s1 ", "", "dsk4s1"}) {
        EXPECT_FALSE(is_disk_identifier(bad)) << bad;
    }
}

TEST(NtfsDiskIdentifiers, ListNamesEachPartitionOnceInFirstSeenOrder) {
    // The third row checks the word splitting: brackets and the comma are stripped, and a no-break
    // space separates words like a plain one. The repeated disk2s1 is dropped, and the whole disks
    // disk2 and disk3 do not qualify.
    const std::string list =
        "/dev/disk2 (external, physical):\n"
        "   0:     FDisk_partition_scheme                        *16.8 MB    disk2\n"
        "   1:               Windows_NTFS WINDATA                 16.8 MB    disk2s1\n"
        "   (disk3s2),\u00A0disk2s1\n"
        "/dev/disk3 (disk image):\n"
        "   2:               Windows_NTFS DATA                    1.0 GB     disk3s2\n";
    EXPECT_EQ(parse_disk_identifiers(list), (std::vector<std::string>{"disk2s1", "disk3s2"}));
}

TEST(NtfsInfoFields, FirstMatchingKeyDecidesIgnoringCase) {
    const auto fields = parse_info_fields(
        "  Mount Point:  Not applicable \r\n"
        "no colon here\n"
        " : no key\n"
        "VOLUME NAME: \n"
        "Volume Name: Later\n"
        "Time: 12:30\n");
    // Mount Point, both volume names and Time. The line without a colon and the one with an empty
    // key are not stored.
    EXPECT_EQ(fields.size(), 4u);
    // "Not applicable" is treated as no value, even with spaces and a carriage return around it.
    EXPECT_EQ(field(fields, "mount point"), std::nullopt);
    // An empty first value counts as absent; later pairs are not searched.
    EXPECT_EQ(field(fields, "Volume Name"), std::nullopt);
    // The split is at the first colon, so the value keeps its own.
    EXPECT_EQ(field(fields, "time"), "12:30");
}

TEST(NtfsInfoFields, ByteCounts) {
    // The count is the number directly before the word "Bytes", in either case. A negative number
    // is passed over and the search goes on to 7. 2^64 does not fit in 64 bits and gives no value
    // rather than a wrapped one.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {"1.0 KB (512 Bytes) (exactly 1 512-Byte-Units)", 512},
        {"0 B (0 Bytes)", 0},
        {"+42 bytes", 42},
        {"(-1 Bytes) (7 Bytes)", 7},
        {"18446744073709551616 Bytes", std::nullopt},
        {"Bytes", std::nullopt},
        {"16.8 MB", std::nullopt},
    };
    for (const auto& [value, bytes] : cases) EXPECT_EQ(parse_bytes(value), bytes) << value;
}

InfoFields info(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    return InfoFields(pairs);
}

TEST(NtfsVolumeRecord, FileSystemAndMountState) {
    // The personality outranks the bundle type: both volumes are refused although their bundle
    // says ntfs.
    EXPECT_FALSE(
        volume_record("disk4s1", info({{"File System Personality", "ExFAT"}, {"Type (Bundle)", "ntfs"}})));
    EXPECT_FALSE(volume_record(
        "disk4s1", info({{"File System Personality", "MS-DOS FAT32"}, {"Type (Bundle)", "ntfs"}})));
    // With no personality the bundle type decides, and with no volume name the identifier serves
    // as the name. "yes please" is not a yes, so Mounted must match as a whole word.
    const auto bundle =
        volume_record("disk4s1", info({{"Type (Bundle)", "ntfs"}, {"Mounted", "yes please"}}));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->filesystem, "ntfs");
    EXPECT_EQ(bundle->name, "disk4s1");
    EXPECT_FALSE(bundle->mounted);
    EXPECT_EQ(bundle->state, "not_mounted");

    const auto writable = volume_record(
        "disk4s1",
        info({{"File System Personality", "NTFS"}, {"Mounted", "YES"}, {"Volume Read-Only", "No"}}));
    // A volume that is not read-only is not reported as writable; the state says that this is
    // unknown.
    EXPECT_EQ(writable->state, "mounted_unknown_write_state");
    // The read-only flag is also found under this second key. Unlike Mounted, it accepts text
    // after the yes.
    const auto media = volume_record("disk4s1", info({{"File System Personality", "NTFS"},
                                                      {"Mounted", "Yes"},
                                                      {"Read-Only Volume", "  Yes (read-only media)"}}));
    EXPECT_TRUE(media->read_only);
    EXPECT_EQ(media->state, "mounted_read_only");
}

TEST(NtfsVolumeRecord, SafetyStateFromReadOnlyReason) {
    // The words are found inside the sentence, ignoring case. A reason with none of them gives
    // unknown, not a clean state.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Windows hibernation detected", "hibernated"},
        {"Fast Startup is on", "hibernated"},
        {"The volume is dirty", "dirty"},
        {"UNCLEAN shutdown", "dirty"},
        {"Not applicable", "unknown"},
        {"Media is write-protected", "unknown"},
    };
    for (const auto& [reason, state] : cases) {
        auto record = volume_record(
            "disk4s1", info({{"File System Personality", "NTFS"}, {"Volume Read-Only Reason", reason}}));
        EXPECT_EQ(record->safety_state, state) << reason;
    }
}

TEST(NtfsVolumeRecord, SizesFallBackOnlyWithoutAByteCount) {
    // Zero is a valid byte count, so Disk Size is not consulted. In the second record "1.0 KB" has
    // no count in bytes, and the 1024 of Disk Size is used.
    auto zero = volume_record("disk4s1", info({{"File System Personality", "NTFS"},
                                               {"Volume Total Space", "0 B (0 Bytes)"},
                                               {"Disk Size", "1.0 KB (1024 Bytes)"}}));
    EXPECT_EQ(zero->total_bytes, 0u);
    auto fallback = volume_record("disk4s1", info({{"File System Personality", "NTFS"},
                                                   {"Volume Total Space", "1.0 KB"},
                                                   {"Disk Size", "1.0 KB (1024 Bytes)"}}));
    EXPECT_EQ(fallback->total_bytes, 1024u);
}

}  // namespace
