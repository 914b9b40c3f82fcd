#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "ravirov_core/volume_inspection.h"
#include "storage/connected_storages.h"
#include "storage/physical_disk_record.h"
#include "storage/storage_map.h"

namespace bridge {

// The answer of "disks": one item per volume, sizes in bytes and as text.
nlohmann::ordered_json disks_answer(const std::vector<ravirov::DiskVolume>& volumes);

// The physical disk records as JSON objects with their fields in declaration order.
nlohmann::ordered_json physical_disk_records_json(const std::vector<PhysicalDiskRecord>& records);

// The answer of "physical-disks".
nlohmann::ordered_json physical_disks_answer(const std::vector<PhysicalDiskRecord>& records);

// The answer of "storage-map": the scope, its root, the nodes largest first and their total.
nlohmann::ordered_json storage_map_answer(const StorageMap& map);

// The answer of "connected-storages".
nlohmann::ordered_json connected_storages_answer(const std::vector<ConnectedStorageItem>& items);

}  // namespace bridge
