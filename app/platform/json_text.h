#pragma once

#include <QByteArray>
#include <nlohmann/json_fwd.hpp>

// JSON text indented with two spaces per level, UTF-8, no trailing newline.
QByteArray indentedJson(const nlohmann::ordered_json& value);

// JSON text on one line without spaces.
QByteArray compactJson(const nlohmann::ordered_json& value);
