#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "storage/physical_disk_record.h"

namespace bridge {

// The raw value of the first ATA attribute with this id in smartctl's JSON
// report; nothing when that attribute or its raw value is missing.
std::optional<std::uint64_t> ata_attribute_raw(const nlohmann::json& report, std::uint64_t id);

// Takes the model name, the health verdict and the counters from smartctl's
// JSON report. Temperature, power-on hours and bytes written are always
// replaced, by null when the report lacks them.
void apply_smartctl_report(PhysicalDiskRecord& record, const nlohmann::json& report);

}  // namespace bridge
