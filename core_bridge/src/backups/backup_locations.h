#pragma once

#include <vector>

#include "ravirov_core/backup_candidates.h"

namespace bridge {

// The folders searched for backup copies, in search order: the user's
// Downloads, Desktop and Documents, the mounted volumes, then the device
// backup and virtual-machine stores. Without a home folder only the volumes remain.
std::vector<ravirov::BackupSearchFolder> backup_search_folders();

}  // namespace bridge
