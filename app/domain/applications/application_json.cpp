/*
 * Reads fields of application answers with a fallback for absent or null ones, on top of the
 * readers in bridge_answer. A present value of the wrong type still throws MalformedBridgeAnswer.
 * Lists are more lenient: the list itself must be an array, but entries of another type are left
 * out.
 */
#include "domain/applications/application_json.h"

#include <nlohmann/json.hpp>

#include "bridge/bridge_answer.h"

namespace application_json {

namespace {

// The list under KEY; null when absent or null.
const nlohmann::json* applicationList(const nlohmann::json& object, std::string_view key) {
    // Without this check a non-object would look like an object that lacks the key, and give an
    // empty list.
    if (!object.is_object()) throw MalformedBridgeAnswer(key);
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    if (!found->is_array()) throw MalformedBridgeAnswer(key);
    return &*found;
}

}  // namespace

QString text(const nlohmann::json& object, std::string_view key, const QString& fallback) {
    return optionalText(object, key).value_or(fallback);
}

// Reals are truncated towards zero, so 12.9 reads as 12.
qint64 number(const nlohmann::json& object, std::string_view key, qint64 fallback) {
    return optionalNumberAsInteger(object, key).value_or(fallback);
}

bool flag(const nlohmann::json& object, std::string_view key, bool fallback) {
    return optionalBool(object, key, fallback);
}

std::optional<bool> optionalFlag(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) throw MalformedBridgeAnswer(key);
    const auto found = object.find(key);
    // Absence is settled first because optionalBool() would turn it into its fallback, and the
    // caller could not tell it from false. The fallback below is thus never used.
    if (found == object.end() || found->is_null()) return std::nullopt;
    return optionalBool(object, key, false);
}

QStringList texts(const nlohmann::json& object, std::string_view key) {
    QStringList found;
    const nlohmann::json* list = applicationList(object, key);
    if (list == nullptr) return found;
    for (const nlohmann::json& entry : *list) {
        // Order and duplicates are kept. An empty result can mean a missing key, an empty list or
        // a list without strings.
        if (entry.is_string()) found.append(QString::fromStdString(entry.get<std::string>()));
    }
    return found;
}

void forEachObject(const nlohmann::json& object, std::string_view key,
                   const std::function<void(const nlohmann::json&)>& read) {
    const nlohmann::json* list = applicationList(object, key);
    if (list == nullptr) return;
    for (const nlohmann::json& entry : *list) {
        // READ runs before this function returns and gets a reference into OBJECT; what it throws
        // ends the walk and reaches the caller.
        if (entry.is_object()) read(entry);
    }
}

// Tests the length alone: 64 UTF-16 units pass, 63 do not.
bool isFullId(const QString& id) { return id.size() == 64; }

}  // namespace application_json
