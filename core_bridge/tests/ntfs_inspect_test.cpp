/*
 * Inspects a real NTFS image, made with mkntfs, through the bridge's `ntfs-inspect` command. A
 * fake diskutil lists the image as a mounted partition, and a link under the test system root
 * stands in for its device file. Geometry is compared with what ntfsinfo reports, and volume flags
 * are changed with ntfsfix or by patching bytes in the image. The last test uses the device reader
 * directly to check its bounds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>

#include "fake_diskutil.h"
#include "ntfs/device_reader.h"
#include "ntfs_core/ntfs_core.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using namespace ravirov::ntfs;

// Returns the command's stdout and fails the test on a non-zero exit. The pipe is read to its end
// before pclose, so the command is not cut off while still writing.
std::string command_output(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, count);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return text;
}

// The key goes into the pattern unescaped, so it must not contain regex characters. If the key is
// missing, the expectation fails and stoull then throws on the empty match, which ends the test.
std::uint64_t ntfsinfo_number(const std::string& report, const std::string& key) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(report, match, std::regex(key + ": (\\d+)"))) << key;
    return std::stoull(match[1]);
}

// A 16 MiB NTFS image behind disk9s1, which the fake diskutil lists as mounted.
class NtfsInspect : public ntfs_test::FakeDiskutil {
  protected:
    fs::path image() const { return temp.root() / "volume.img"; }

    void SetUp() override {
        FakeDiskutil::SetUp();
        std::ofstream(image()).close();
        // 16 << 20 is 16777216 bytes. The size is set first because mkntfs takes the volume size
        // from the file.
        fs::resize_file(image(), 16 << 20);
        // -F is needed because mkntfs otherwise refuses a target that is not a block device.
        command_output("mkntfs -F -q -L WINDATA '" + image().string() + "' 2>&1");
        fs::create_directories(system() / "dev");
        fs::create_symlink(image(), system() / "dev/disk9s1");
        write_list("   1:               Windows_NTFS WINDATA                 16.8 MB    disk9s1\n");
        write_info("disk9s1", ntfs_test::mounted_ntfs_info("disk9s1"));
    }

    // Expects an empty stderr and returns the parsed answer, for refusals as well as successes.
    json inspect(const std::string& id = "ntfs:disk9s1") {
        const auto result = run({"ntfs-inspect", "--id", id});
        EXPECT_EQ(result.err, "");
        return json::parse(result.out);
    }

    // Rewrites bytes of the $VOLUME_INFORMATION value in record 3, which is
    // found through the runs of the MFT's own data stream.
    void patch_volume_information(std::size_t value_offset, std::initializer_list<std::uint8_t> bytes) {
        // Works on a copy of the whole image to find the place; just the chosen bytes are then
        // written back to the file.
        std::ifstream in(image(), std::ios::binary);
        std::vector<std::uint8_t> volume((std::istreambuf_iterator<char>(in)), {});
        MemoryBlockReader reader(volume);
        const auto boot = parse_boot_sector(std::span(volume).first(kBootSectorSize));
        ASSERT_TRUE(boot);
        const NtfsVolumeInspector inspector(*boot);
        // Record 0 describes the MFT itself, so its data runs tell where the other records lie.
        const auto zero = inspector.read_mft_record_zero(reader);
        const auto attributes = parse_record_attributes(zero->bytes, zero->header);
        const auto* data = find_unnamed_non_resident(*attributes, kDataAttribute);
        const auto runs = parse_data_runs(*attribute_run_list(*data));
        const auto record_size = *boot->file_record_size();
        // The offset below assumes that records 0 to 3 follow one another in the first run, so
        // that run must hold at least four records.
        ASSERT_GE(runs->front().cluster_count * boot->cluster_size(), 4 * record_size);
        // For example, a run starting at cluster 4 with 4096-byte clusters and 1024-byte records
        // puts record 3 at 16384 + 3072 = 19456.
        const auto record_offset = runs->front().start_cluster * boot->cluster_size() + 3 * record_size;

        const auto record = inspector.read_mft_record(reader, *runs, 3);
        const auto record_attributes = parse_record_attributes(record->bytes, record->header);
        for (const auto& attribute : *record_attributes) {
            if (attribute.type_code != kVolumeInformationAttribute) continue;
            const auto value = *resident_attribute_value(attribute);
            // The value is a view into the record's own bytes, so the difference of the two
            // pointers is its position in the record.
            auto in_record = static_cast<std::size_t>(value.data() - record->bytes.data()) + value_offset;
            // Opening with both in and out keeps the existing content; out alone would empty the
            // image.
            std::fstream out(image(), std::ios::binary | std::ios::in | std::ios::out);
            for (auto byte : bytes) {
                // Bytes under a fix-up entry would need the update sequence rewritten too.
                ASSERT_LT(in_record % kUpdateSequenceStride, kUpdateSequenceStride - 2);
                out.seekp(static_cast<std::streamoff>(record_offset + in_record));
                out.put(static_cast<char>(byte));
                ++in_record;
            }
            return;
        }
        // Reached just when no attribute matched, since the loop returns after its first patch. A
        // failed assertion also leaves this helper alone, not the test that called it.
        FAIL() << "no volume information attribute";
    }
};

TEST_F(NtfsInspect, CleanImageGeometryMatchesNtfsinfo) {
    const auto answer = inspect();
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["source"], "ntfs-readonly-inspector");
    EXPECT_EQ(answer["protocol_version"], 1);
    const auto& inspection = answer["inspection"];
    const auto report = command_output("ntfsinfo -m '" + image().string() + "' 2>/dev/null");
    const auto sector = ntfsinfo_number(report, "Sector Size");
    EXPECT_EQ(inspection["bytes_per_sector"], sector);
    EXPECT_EQ(inspection["sectors_per_cluster"], ntfsinfo_number(report, "Cluster Size") / sector);
    EXPECT_EQ(inspection["file_record_size"], ntfsinfo_number(report, "MFT Record Size"));
    EXPECT_EQ(inspection["mft_cluster"], ntfsinfo_number(report, "LCN of Data Attribute for FILE_MFT"));
    // NTFS leaves the last sector out of the total, as it holds the backup boot sector. With
    // 512-byte sectors, 16 MiB is 32768 sectors and the total is 32767.
    EXPECT_EQ(inspection["total_sectors"], fs::file_size(image()) / sector - 1);
    // In hexadecimal 10, 30, 80 and B0: standard information, file name, data and bitmap.
    EXPECT_EQ(inspection["mft_record_zero_attribute_types"], json({16, 48, 128, 176}));
    EXPECT_EQ(inspection["mft_record_zero_valid"], true);
    EXPECT_EQ(inspection["status"], "validated_read_only");
    EXPECT_EQ(inspection["id"], "ntfs:disk9s1");
    EXPECT_EQ(inspection["volume_state"], "clean");
    EXPECT_EQ(inspection["write_ready"], true);
    // Maps come out with their keys in byte order.
    EXPECT_EQ(run({"ntfs-inspect", "--id", "ntfs:disk9s1"}).out.find(R"({"inspection":{"bytes_per_sector":)"),
              0u);
}

TEST_F(NtfsInspect, VolumeStateFollowsTheVolumeFlags) {
    // ntfsfix leaves the volume marked dirty, so that Windows checks it; with -d it clears the
    // mark.
    command_output("ntfsfix '" + image().string() + "' 2>&1");
    EXPECT_EQ(inspect()["inspection"]["volume_state"], "dirty");
    EXPECT_EQ(inspect()["inspection"]["write_ready"], false);
    command_output("ntfsfix -d '" + image().string() + "' 2>&1");
    EXPECT_EQ(inspect()["inspection"]["volume_state"], "clean");

    const std::vector<std::pair<std::uint8_t, std::string>> flags = {
        {0x02, "repair_required"}, {0x04, "repair_required"}, {0x08, "clean"}, {0x20, "unknown"}};
    for (const auto& [flag, state] : flags) {
        // The flags are a little-endian 16-bit field at offset 10 of the value. Both bytes are
        // written, so one case leaves nothing behind for the next.
        patch_volume_information(10, {flag, 0});
        EXPECT_EQ(inspect()["inspection"]["volume_state"], state) << int(flag);
    }
    // Offsets 8 and 9 hold the major and minor version, set here to 1.2. The inspection still
    // answers ok.
    patch_volume_information(8, {1, 2});
    const auto old_version = inspect();
    EXPECT_EQ(old_version["status"], "ok");
    EXPECT_EQ(old_version["inspection"]["volume_state"], "unknown");
}

TEST_F(NtfsInspect, RefusalsComeBeforeTheDeviceIsOpened) {
    // Three ids are malformed and the fourth is well formed but not listed. Just that one reaches
    // diskutil, which explains the single list and info run expected below.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ntfs:disk9", "Некорректный NTFS identifier."},
        {"NTFS:disk9s1", "Некорректный NTFS identifier."},
        {"ntfs:disk9s1;reboot", "Некорректный NTFS identifier."},
        {"ntfs:disk8s1", "NTFS-раздел не найден в повторной trusted-проверке."},
    };
    for (const auto& [id, message] : cases) {
        const auto result = run({"ntfs-inspect", "--id", id});
        EXPECT_EQ(result.exit_status, 2) << id;
        const auto answer = json::parse(result.out);
        EXPECT_EQ(answer["code"], "ntfs_inspection_failed") << id;
        EXPECT_EQ(answer["message"], message) << id;
    }
    // A malformed id runs no tool at all.
    EXPECT_EQ(diskutil_runs(), (std::vector<std::string>{"list", "info /dev/disk9s1"}));

    // Unmounted: refused although its device file is unreadable.
    write_info("disk9s1", ntfs_test::unmounted_ntfs_info("disk9s1"));
    // With the device link gone, the message shows which check comes first: the unmounted state is
    // reported, not the missing file.
    fs::remove(system() / "dev/disk9s1");
    EXPECT_EQ(json::parse(run({"ntfs-inspect", "--id", "ntfs:disk9s1"}).out)["message"],
              "Сначала подключите NTFS-раздел, затем повторите проверку структуры.");
    // Once the volume counts as mounted, the same missing link does surface, as the system's own
    // error text inside the message.
    write_info("disk9s1", ntfs_test::mounted_ntfs_info("disk9s1"));
    EXPECT_EQ(json::parse(run({"ntfs-inspect", "--id", "ntfs:disk9s1"}).out)["message"],
              "Не удалось прочитать NTFS-устройство для проверки структуры: No such file or directory. "
              "Убедитесь, что диск подключён и не извлечён во время проверки.");
}

TEST_F(NtfsInspect, BrokenBootSectorIsTheReaderError) {
    std::fstream out(image(), std::ios::binary | std::ios::in | std::ios::out);
    // Offset 0x0D in the boot sector is the sectors-per-cluster byte.
    out.seekp(0x0D);
    out.put('\0');
    // Closing flushes the byte to the file before the bridge process reads it.
    out.close();
    EXPECT_EQ(json::parse(run({"ntfs-inspect", "--id", "ntfs:disk9s1"}).out)["message"],
              "invalid sectors-per-cluster value: 0");
}

TEST(NtfsDeviceReader, RefusesReadsBeyondTheDeviceBeforeReading) {
    bridge_test::TempHome temp;
    const auto path = temp.write_file("small.img", 4096);
    auto opened = bridge::ntfs::DeviceReader::open(path);
    // A reference into the variant, so `opened` must outlive it. std::get throws if the open
    // returned an error instead.
    auto& reader = std::get<bridge::ntfs::DeviceReader>(opened);
    EXPECT_EQ(reader.size(), 4096u);
    std::vector<std::uint8_t> buffer(512);
    // 3584 + 512 is exactly 4096, the last read that fits; an offset one higher is refused.
    EXPECT_EQ(reader.read_exact(3584, buffer), std::nullopt);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(reader.read_exact(3585, buffer), NtfsError{NtfsErrorKind::block_read_failed});
    // Here offset plus length would wrap round to 511 and look like a valid end, so the bounds
    // check has to withstand overflow.
    EXPECT_EQ(reader.read_exact(~0ull, buffer), NtfsError{NtfsErrorKind::block_read_failed});
    // A failed open yields the variant's int alternative instead of a reader.
    EXPECT_TRUE(std::holds_alternative<int>(bridge::ntfs::DeviceReader::open(temp.root() / "missing")));
}

}  // namespace
