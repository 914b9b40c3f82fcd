/*
 * Builds startup records from the bridge's JSON, rejecting mistyped data at this border so that
 * later code can use plain fields.
 */
#include "domain/startup/startup_records.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

// The values are matched to the fields by position, and name, source and path are all strings:
// swapping two of them would still compile. Without "mutable" the entry counts as one that may not
// be changed.
StartupItemResult StartupItemResult::fromJson(const nlohmann::json& item) {
    return {optionalText(item, "id").value_or(QString()),
            requiredText(item, "name"),
            requiredText(item, "source"),
            requiredText(item, "path"),
            requiredBool(item, "enabled"),
            requiredText(item, "impact"),
            optionalBool(item, "mutable", false)};
}

StartupPerformanceResult StartupPerformanceResult::fromJson(const nlohmann::json& performance) {
    // The results are dropped on purpose; the calls are made only for their type check.
    for (const char* timing : {"main_path_boot_ms", "post_boot_ms", "measured_at_ms"}) {
        optionalInteger(performance, timing);
    }
    return {requiredInteger(performance, "boot_duration_ms")};
}

StartupScanResult StartupScanResult::unavailable() {
    return {{}, QStringLiteral("unavailable"), std::nullopt};
}
