/*
 * Converts a JSON tree to nested QVariants by recursion, one call level for each level of nesting.
 * Scalars map directly; arrays and objects convert their children first and wrap the finished
 * container.
 */
#include "platform/channel_json.h"

#include <QVariantList>
#include <QVariantMap>
#include <limits>
#include <nlohmann/json.hpp>

QVariant channelValueOfJson(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::boolean:
            return value.get<bool>();
        case nlohmann::ordered_json::value_t::number_integer:
            // std::int64_t may be long on some platforms; the cast makes the QVariant hold a
            // qint64 in each case.
            return static_cast<qint64>(value.get<std::int64_t>());
        // The JSON parser gives non-negative integers this type, so ordinary numbers such as 5
        // come through here and must still end up as qint64.
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const std::uint64_t number = value.get<std::uint64_t>();
            // 9223372036854775807 still fits and stays an integer; 9223372036854775808 takes the
            // double branch, where large values may lose their low digits.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
                return static_cast<double>(number);
            }
            return static_cast<qint64>(number);
        }
        case nlohmann::ordered_json::value_t::number_float:
            return value.get<double>();
        case nlohmann::ordered_json::value_t::string:
            return QString::fromStdString(value.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            QVariantList items;
            items.reserve(static_cast<qsizetype>(value.size()));
            for (const auto& item : value) items.append(channelValueOfJson(item));
            return items;
        }
        case nlohmann::ordered_json::value_t::object: {
            // QVariantMap sorts by key, so the insertion order that ordered_json keeps is lost
            // here.
            QVariantMap entries;
            for (const auto& [key, item] : value.items()) {
                entries.insert(QString::fromStdString(key), channelValueOfJson(item));
            }
            return entries;
        }
        // JSON null lands here and becomes an invalid QVariant, which stays in its list or map as
        // an entry.
        default:
            return {};
    }
}
