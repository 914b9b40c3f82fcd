#pragma once

#include <nlohmann/json_fwd.hpp>

#include "ntfs/discovery.h"
#include "ntfs/inspection.h"
#include "ntfs/lifecycle.h"

namespace bridge {

// The answer of "ntfs-volumes": the discovery's source, its volumes in record order, its limitation.
nlohmann::ordered_json ntfs_volumes_answer(const ntfs::NtfsDiscovery& discovery);

// The answer of "ntfs-inspect", keys in byte order.
nlohmann::json ntfs_inspection_answer(const ntfs::NtfsInspection& inspection);

// The answer of "ntfs-lifecycle", keys in byte order.
nlohmann::json ntfs_lifecycle_answer(const ntfs::NtfsLifecycleResult& result);

}  // namespace bridge
