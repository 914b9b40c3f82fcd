#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/physical_disk_record.h"

namespace bridge {

// One record per physical whole disk that diskutil lists, in its order, with
// the volumes of disk_mounts() that live on it. Health counters come from the
// native SMART reader (the disk holding "/" only) and from smartctl when it is
// installed. Never fails: what cannot be read is left out or null.
std::vector<PhysicalDiskRecord> physical_disks();

// The whole disk ("disk0") holding a mount path or disk identifier, followed
// through APFS physical stores and "Part of Whole"; nothing when diskutil
// cannot tell.
std::optional<std::string> whole_disk_of(const std::string& mount_or_identifier);

}  // namespace bridge
