#include "domain/storage/connected_storage_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"
#include "domain/disks/disk_records.h"

ConnectedStorageItem ConnectedStorageItem::fromJson(const nlohmann::json& item) {
    // The kind only has to be well formed: the cloud flag tells the page what it needs.
    optionalText(item, "kind");
    return {requiredText(item, "id"),
            requiredText(item, "name"),
            normalizeDiskMount(requiredText(item, "mount")),
            optionalText(item, "filesystem").value_or(QString()),
            optionalText(item, "remote_address").value_or(QString()),
            optionalInteger(item, "total_bytes").value_or(0),
            optionalInteger(item, "available_bytes").value_or(0),
            optionalBool(item, "cloud_synchronized", false)};
}
