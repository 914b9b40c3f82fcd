#include "domain/cleanup/cleanup_execution_result.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

CleanupExecutionItemResult CleanupExecutionItemResult::fromJson(const nlohmann::json& item) {
    return {requiredText(item, "path"), requiredText(item, "size"), requiredInteger(item, "size_bytes"),
            requiredText(item, "status"), requiredText(item, "code")};
}
