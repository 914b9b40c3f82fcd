#pragma once

#include <QVariant>
#include <nlohmann/json_fwd.hpp>

// A JSON value as the tray channel carries it: objects as maps, arrays as
// lists, integers as qint64, reals as doubles. An unsigned integer beyond the
// 64-bit signed range, which the channel's codec cannot carry, becomes a double.
QVariant channelValueOfJson(const nlohmann::ordered_json& value);
