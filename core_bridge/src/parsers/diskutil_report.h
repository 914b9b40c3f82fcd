#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/physical_disk_record.h"

namespace bridge {

// The value of the first "Key: value" line of a diskutil report whose key
// equals `key` exactly (both sides trimmed of white space); the value may be
// empty. Lines end at "\n" (a "\r" before it is dropped); lines without ":"
// are skipped.
std::optional<std::string> field(std::string_view report, std::string_view key);

// The whole-disk identifiers ("disk0") of the physical disks in a
// "diskutil list" report, in report order, each once. Synthesized
// containers and disk images are not physical and are left out.
std::vector<std::string> physical_disk_identifiers(std::string_view list_report);

// The number after "disk" in an identifier; 0 without digits or past 32 bits.
std::uint32_t disk_number(std::string_view identifier);

// "disk0s2", "/dev/disk0" and the like give "disk0"; anything else nothing.
std::optional<std::string> whole_disk_identifier(std::string store);

// The record of one disk from its "diskutil info" report, counters null;
// nothing when the report names the disk nowhere.
std::optional<PhysicalDiskRecord> disk_record_from_info(std::string_view identifier, std::string_view info);

}  // namespace bridge
