/*
 * Checks how diskutil text and smartctl JSON become fields of a PhysicalDiskRecord, using literal
 * reports so that no real disk is needed. Fields and disk identifiers are read from text first,
 * then a whole record is built from an info text, and last a smartctl report is laid over a record
 * that already holds native values. The expectations show where a missing or unusable value ends
 * as nullopt, a placeholder word or an empty string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "parsers/diskutil_report.h"
#include "parsers/smartctl_fields.h"
#include "platform/physical_disks.h"

namespace {
using bridge::field;
using nlohmann::json;

// The key must match whole and in case, so "Device" finds nothing although longer keys start with
// it. The value runs from the first colon to the end of the line and is trimmed, which keeps the
// second colon in "APPLE SSD: AP0512Q" and drops the "\r".
TEST(DiskutilField, ReadsTheFirstLineWithTheExactKey) {
    const std::string report =
        "   Device Identifier:         disk0\r\n"
        "   Device / Media Name:       APPLE SSD: AP0512Q  \n"
        "   Whole\n"
        "   Volume Name:               \n"
        "   device identifier:         lower\n"
        "   Device Identifier:         second\n"
        "Disk Size: 500.3 GB (500277790720 Bytes)";
    EXPECT_EQ(field(report, "Device Identifier"), "disk0");
    EXPECT_EQ(field(report, "Device / Media Name"), "APPLE SSD: AP0512Q");
    // A key with nothing after its colon gives an empty string, while a line without a colon, such
    // as "Whole", gives nullopt.
    EXPECT_EQ(field(report, "Volume Name"), "");
    EXPECT_EQ(field(report, "Disk Size"), "500.3 GB (500277790720 Bytes)");
    EXPECT_EQ(field(report, "Whole"), std::nullopt);
    EXPECT_EQ(field(report, "Device"), std::nullopt);
    EXPECT_EQ(field("", "Device Identifier"), std::nullopt);
}

TEST(DiskutilList, KeepsPhysicalWholeDisksOnce) {
    const std::string report =
        "/dev/disk0 (internal, physical):\n"
        "   0:      GUID_partition_scheme                        *500.3 GB   disk0\n"
        "/dev/disk3 (synthesized):\n"
        "                                 Physical Store disk0s2\n"
        "/dev/disk4 (external, PHYSICAL):\n"
        "  /dev/disk0 (internal, physical):\n"
        "/dev/disk5 (disk image):\n"
        "/dev/disk6s1 (external, physical):\n"
        "/dev/disk7\n"
        "/dev/disk (internal, physical):\n";
    // The word "physical" counts in either case, the partition disk6s1 is left out, and the
    // indented repeat of disk0 adds no second entry. A bare "disk" with no number still passes.
    EXPECT_EQ(bridge::physical_disk_identifiers(report),
              (std::vector<std::string>{"disk0", "disk4", "disk"}));
    EXPECT_TRUE(bridge::physical_disk_identifiers("").empty());
}

TEST(DiskutilList, DiskNumbers) {
    EXPECT_EQ(bridge::disk_number("disk0"), 0u);
    EXPECT_EQ(bridge::disk_number("disk4"), 4u);
    EXPECT_EQ(bridge::disk_number("disk"), 0u);
    // This is the largest 32-bit value. One more no longer fits and gives 0, the same result as
    // for a name without digits, so 0 does not prove that the disk is disk0.
    EXPECT_EQ(bridge::disk_number("disk4294967295"), 4294967295u);
    EXPECT_EQ(bridge::disk_number("disk4294967296"), 0u);
}

TEST(DiskRecordFromInfo, IdentityFields) {
    struct Case {
        std::string info;
        std::string name, media_type, interface_type, health_status, size;
    };
    // The name falls back from media name to volume name to identifier. "Solid State: Yes" beats
    // the media type, and Protocol beats Bus Protocol even when it is empty, as disk7 shows. The
    // size is cut at the first parenthesis, so "(no size)" leaves an empty string, while an absent
    // line gives "Unknown".
    const std::vector<Case> cases = {
        {"Device Identifier: disk0\nDevice / Media Name: APPLE SSD\nVolume Name: Macintosh HD\n"
         "Solid State: Yes\nMedia Type: Rotational\nProtocol: PCI-Express\nBus Protocol: USB\n"
         "SMART Status: Verified\nDisk Size: 500.3 GB (500277790720 Bytes) (exactly 977105060 "
         "512-Byte-Units)\n",
         "APPLE SSD", "SSD", "PCI-Express", "Verified", "500.3 GB"},
        {"Device Identifier: disk4\nVolume Name: Backup\nSolid State: No\nMedia Type: Generic\nBus Protocol: "
         "USB\n"
         "Disk Size: (no size)\n",
         "Backup", "Unknown", "USB", "Unavailable", ""},
        {"Device Identifier: disk5\nSolid State: YES\n", "disk5", "SSD", "Unknown", "Unavailable", "Unknown"},
        {"Device Identifier: disk6\nMedia Type: Rotational\nSMART Status: Not Supported\n", "disk6",
         "Rotational", "Unknown", "Not Supported", "Unknown"},
        {"Device Identifier: disk7\nMedia Type: UNKNOWN\nProtocol:\n", "disk7", "Unknown", "", "Unavailable",
         "Unknown"},
        {"Device Identifier: disk8\nMedia Type:\n", "disk8", "Unknown", "Unknown", "Unavailable", "Unknown"},
    };
    for (const auto& item : cases) {
        // The number comes from the argument, disk9, while the fallback name comes from the
        // identifier inside the text.
        auto record = bridge::disk_record_from_info("disk9", item.info);
        ASSERT_TRUE(record.has_value()) << item.info;
        EXPECT_EQ(record->disk_number, 9u);
        EXPECT_EQ(record->name, item.name) << item.info;
        EXPECT_EQ(record->media_type, item.media_type) << item.info;
        EXPECT_EQ(record->interface_type, item.interface_type) << item.info;
        EXPECT_EQ(record->health_status, item.health_status) << item.info;
        EXPECT_EQ(record->operational_status, "Online");
        EXPECT_EQ(record->size, item.size) << item.info;
        EXPECT_FALSE(record->temperature_celsius.has_value());
    }
    // Without a Device Identifier line there is no record, whatever the argument says.
    EXPECT_EQ(bridge::disk_record_from_info("disk1", "Whole: Yes\nSMART Status: Verified\n"), std::nullopt);
}

// The id must be a JSON number, so the entry with the string "9" is passed over. The first match
// decides alone: the negative value of 241 is not replaced by the later 7.
TEST(AtaAttributeRaw, TakesTheFirstAttributeWithTheId) {
    const auto report = json::parse(R"({"ata_smart_attributes":{"table":[
        {"id":"9","raw":{"value":1}},
        {"id":9,"raw":{"value":8760}},
        {"id":9,"raw":{"value":1}},
        {"id":241,"raw":{"value":-5}},
        {"id":241,"raw":{"value":7}},
        {"id":242}
    ]}})");
    EXPECT_EQ(bridge::ata_attribute_raw(report, 9), 8760u);
    EXPECT_EQ(bridge::ata_attribute_raw(report, 241), std::nullopt);  // the first 241 has no usable value
    EXPECT_EQ(bridge::ata_attribute_raw(report, 242), std::nullopt);
    EXPECT_EQ(bridge::ata_attribute_raw(report, 194), std::nullopt);
    EXPECT_EQ(bridge::ata_attribute_raw(json::parse(R"({"ata_smart_attributes":{"table":{}}})"), 9),
              std::nullopt);
}

// Fills fields with recognisable native values, so that a test can tell whether a report replaced,
// kept or cleared them.
bridge::PhysicalDiskRecord native_record() {
    bridge::PhysicalDiskRecord record;
    record.name = "disk0";
    record.health_status = "Verified";
    record.temperature_celsius = 40;
    record.power_on_hours = 100;
    record.total_bytes_written = 5;
    return record;
}

TEST(SmartctlReport, NvmeCounters) {
    auto record = native_record();
    bridge::apply_smartctl_report(record, json::parse(R"({
        "model_name": "  Samsung SSD 980  ",
        "smart_status": {"passed": false},
        "nvme_smart_health_information_log": {
            "temperature": 311, "data_units_written": 1, "data_units_read": 2, "percentage_used": 101,
            "unsafe_shutdowns": 12, "media_errors": 3},
        "power_on_time": {"hours": 1234}})"));
    EXPECT_EQ(record.name, "Samsung SSD 980");
    EXPECT_EQ(record.health_status, "Failed");
    EXPECT_EQ(record.temperature_celsius, 311);
    EXPECT_EQ(record.power_on_hours, 1234u);
    // One data unit stands for 512000 bytes, so 1 written and 2 read give 512000 and 1024000.
    EXPECT_EQ(record.total_bytes_written, 512000u);
    EXPECT_EQ(record.total_bytes_read, 1024000u);
    EXPECT_EQ(record.wear_percent, std::nullopt);  // above 100
    EXPECT_EQ(record.unsafe_shutdowns, 12u);
    // The log's media_errors count lands in read_errors, and the record's own media_errors stays
    // unset.
    EXPECT_EQ(record.read_errors, 3u);
    EXPECT_EQ(record.media_errors, std::nullopt);
}

// Values of the wrong JSON type leave the native name and health alone. The ATA counters are
// multiplied by 512: 1000 gives 512000, but 36028797018963968 is 2^55 and would give 2^64, one
// past the range, so the result stops at UINT64_MAX.
TEST(SmartctlReport, AtaCountersAndSaturation) {
    auto record = native_record();
    bridge::apply_smartctl_report(record, json::parse(R"({
        "model_name": 5,
        "smart_status": {"passed": "yes"},
        "temperature": {"current": 36},
        "ata_smart_attributes": {"table": [
            {"id": 9, "raw": {"value": 8760}},
            {"id": 241, "raw": {"value": 36028797018963968}},
            {"id": 242, "raw": {"value": 1000}}]}})"));
    EXPECT_EQ(record.name, "disk0");
    EXPECT_EQ(record.health_status, "Verified");
    EXPECT_EQ(record.temperature_celsius, 36);
    EXPECT_EQ(record.power_on_hours, 8760u);
    EXPECT_EQ(record.total_bytes_written, UINT64_MAX);
    EXPECT_EQ(record.total_bytes_read, 512000u);
    EXPECT_EQ(record.wear_percent, std::nullopt);
}

// Native hours and bytes written are cleared even though the report brings no replacement, whereas
// the health status survives. An empty model name still overwrites the old one, and a wear of 100
// is the highest accepted.
TEST(SmartctlReport, AnErrorReportClearsTheNativeCounters) {
    auto record = native_record();
    bridge::apply_smartctl_report(record, json::parse(R"({
        "smartctl": {"messages": [{"string": "Permission denied", "severity": "error"}], "exit_status": 2},
        "model_name": "",
        "temperature": {"current": 4294967296},
        "nvme_smart_health_information_log": {"temperature": 300, "percentage_used": 100}})"));
    EXPECT_EQ(record.name, "");
    EXPECT_EQ(record.health_status, "Verified");
    EXPECT_EQ(record.temperature_celsius, std::nullopt);  // fits 64 bits, so it is taken, but not 32
    EXPECT_EQ(record.power_on_hours, std::nullopt);
    EXPECT_EQ(record.total_bytes_written, std::nullopt);
    EXPECT_EQ(record.wear_percent, 100);

    // A fresh record is needed because the first report has already cleared fields. With 30.5
    // passed over, the NVMe log supplies the temperature, and a negative one is accepted.
    record = native_record();
    bridge::apply_smartctl_report(record, json::parse(R"({"temperature": {"current": 30.5},
        "nvme_smart_health_information_log": {"temperature": -3}})"));
    EXPECT_EQ(record.temperature_celsius, -3);  // a real number does not count
}

}  // namespace
