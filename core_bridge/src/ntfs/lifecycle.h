#pragma once

#include <string>
#include <variant>

#include "ntfs/discovery.h"

namespace bridge::ntfs {

// The state of a partition as discovery sees it after a lifecycle request.
struct NtfsLifecycleResult {
    std::string action;
    std::string id;
    std::string message;
    std::string mount_point;
    bool mounted = false;
    bool read_only = false;
};

NtfsLifecycleResult lifecycle_result(const NtfsVolumeRecord& volume, const std::string& action,
                                     const std::string& message);

// Mounts read-only, unmounts or ejects the partition an "ntfs:diskNsM" id
// names, after re-checking it; the failure text otherwise.
std::variant<NtfsLifecycleResult, std::string> lifecycle(const std::string& id, const std::string& action,
                                                         const DiskutilLimits& limits = {});

}  // namespace bridge::ntfs
