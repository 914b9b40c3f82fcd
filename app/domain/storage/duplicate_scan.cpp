/*
 * Turns one group of the bridge's JSON answer into a DuplicateGroupResult and gives each removal
 * mode its name. Required keys are read through helpers that take the key, so a malformed answer
 * can name it. The two optional arrays leave their lists empty when they are not given.
 */
#include "domain/storage/duplicate_scan.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

namespace {

QStringList texts(const nlohmann::json& list, std::string_view key) {
    QStringList values;
    for (const nlohmann::json& value : list) {
        if (!value.is_string()) throw MalformedBridgeAnswer(key);
        values.append(QString::fromStdString(value.get<std::string>()));
    }
    return values;
}

// Absent and null both give nullptr; any other value that is not an array throws. The pointer aims
// into GROUP, so use it only while that object lives unchanged.
const nlohmann::json* optionalArray(const nlohmann::json& group, std::string_view key) {
    const auto found = group.find(key);
    if (found == group.end() || found->is_null()) return nullptr;
    if (!found->is_array()) throw MalformedBridgeAnswer(key);
    return &*found;
}

}  // namespace

DuplicateGroupResult DuplicateGroupResult::fromJson(const nlohmann::json& group) {
    DuplicateGroupResult result;
    result.sha256 = requiredText(group, "sha256");
    result.size = requiredText(group, "size");
    result.sizeBytes = requiredInteger(group, "size_bytes");
    result.paths = texts(requiredArray(group, "paths"), "paths");
    if (const nlohmann::json* ids = optionalArray(group, "item_ids"))
        result.itemIds = texts(*ids, "item_ids");
    if (const nlohmann::json* times = optionalArray(group, "modified_at_ms")) {
        for (const nlohmann::json& time : *times) {
            // optionalInteger looks a value up by key, so each bare element is wrapped in a
            // one-key object. One entry is appended per element, which keeps the list's positions
            // equal to the array's.
            const nlohmann::json holder = {{"modified_at_ms", time}};
            result.modifiedAtMs.append(optionalInteger(holder, "modified_at_ms"));
        }
    }
    return result;
}

DuplicateScanResult DuplicateScanResult::unavailable() {
    return {{}, QStringLiteral("unavailable"), 0, false, QString(64, '0')};
}

QString duplicateRemovalModeName(DuplicateRemovalMode mode) {
    switch (mode) {
        case DuplicateRemovalMode::trash:
            return QStringLiteral("trash");
        case DuplicateRemovalMode::secure:
            return QStringLiteral("secure");
        case DuplicateRemovalMode::permanent:
            return QStringLiteral("permanent");
    }
    // Reached only by a value outside the enumeration.
    return {};
}
