#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

// The reading rules the application answers share: an absent or null key takes
// the default, a number loses its fraction, a list skips entries of another
// type. A key of another JSON type throws MalformedBridgeAnswer.
namespace application_json {

QString text(const nlohmann::json& object, std::string_view key, const QString& fallback = {});
qint64 number(const nlohmann::json& object, std::string_view key, qint64 fallback = 0);
bool flag(const nlohmann::json& object, std::string_view key, bool fallback = false);
// A flag that may be unknown: none when absent or null.
std::optional<bool> optionalFlag(const nlohmann::json& object, std::string_view key);
// The strings of a list; entries of another type are skipped.
QStringList texts(const nlohmann::json& object, std::string_view key);
// Calls READ for each object of a list, in order; other entries are skipped.
void forEachObject(const nlohmann::json& object, std::string_view key,
                   const std::function<void(const nlohmann::json&)>& read);

// An item or plan digest: exactly 64 characters.
bool isFullId(const QString& id);

}  // namespace application_json
