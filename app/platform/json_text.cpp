#include "platform/json_text.h"

#include <nlohmann/json.hpp>

namespace {

// Texts come from QString and are valid UTF-8; replacing keeps a stray byte from
// turning a save into an exception.
QByteArray dumped(const nlohmann::ordered_json& value, int indent) {
    const std::string text = value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

}  // namespace

QByteArray indentedJson(const nlohmann::ordered_json& value) { return dumped(value, 2); }

QByteArray compactJson(const nlohmann::ordered_json& value) { return dumped(value, -1); }
