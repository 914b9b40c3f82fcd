/*
 * Checks and reads the JSON answers of the bridge. isBridgeAnswer() judges the envelope and
 * answers false on a mismatch, whereas the readers take single keys and throw
 * MalformedBridgeAnswer. Each reader first fetches its key through requiredKey() or optionalKey(),
 * which differ in how they treat a missing or null value, and then checks the JSON type before
 * converting. Nothing is converted between types, except that real numbers may be truncated where
 * the reader allows it.
 */
#include "bridge/bridge_answer.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The pointer leads into OBJECT and is valid only as long as OBJECT is. A non-object is refused up
// front, because find() on one would merely report the key as missing.
const nlohmann::json* findKey(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) throw MalformedBridgeAnswer(key);
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A JSON null counts as present here; the type check of the calling reader then refuses it.
const nlohmann::json& requiredKey(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = findKey(object, key);
    if (value == nullptr) throw MalformedBridgeAnswer(key);
    return *value;
}

const nlohmann::json* optionalKey(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = findKey(object, key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so both forms
// must be handled. The unsigned form can exceed qint64: 9223372036854775807 passes,
// 9223372036854775808 throws instead of wrapping to a negative number.
qint64 integerValue(const nlohmann::json& value, std::string_view key) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max())) throw MalformedBridgeAnswer(key);
        return qint64(number);
    }
    if (!value.is_number_integer()) throw MalformedBridgeAnswer(key);
    return value.get<qint64>();
}

QString textValue(const nlohmann::json& value, std::string_view key) {
    if (!value.is_string()) throw MalformedBridgeAnswer(key);
    return QString::fromStdString(value.get_ref<const std::string&>());
}

}  // namespace

MalformedBridgeAnswer::MalformedBridgeAnswer(std::string_view key)
    : std::runtime_error("malformed bridge answer: key \"" + std::string(key) + "\"") {}

bool isBridgeAnswer(const nlohmann::json& answer, std::initializer_list<std::string_view> statuses) {
    if (!answer.is_object()) return false;
    const auto version = answer.find("protocol_version");
    // The integer test comes first because 1.0 would compare equal to 1; a version written as a
    // real is refused.
    if (version == answer.end() || !version->is_number_integer() || *version != 1) return false;
    const auto status = answer.find("status");
    if (status == answer.end() || !status->is_string()) return false;
    const std::string& word = status->get_ref<const std::string&>();
    for (std::string_view accepted : statuses) {
        if (word == accepted) return true;
    }
    return false;
}

bool isTrustedPlanSource(const QString& source) {
    return source == QLatin1String("core") || source == QLatin1String("core_elevated") ||
           source == QLatin1String("core_elevated_terminal_profiles");
}

QString requiredText(const nlohmann::json& object, std::string_view key) {
    return textValue(requiredKey(object, key), key);
}

qint64 requiredInteger(const nlohmann::json& object, std::string_view key) {
    return integerValue(requiredKey(object, key), key);
}

bool requiredBool(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json& value = requiredKey(object, key);
    if (!value.is_boolean()) throw MalformedBridgeAnswer(key);
    return value.get<bool>();
}

// Returns a reference into OBJECT, not a copy, so OBJECT must outlive its use. An empty array is
// accepted.
const nlohmann::json& requiredArray(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json& value = requiredKey(object, key);
    if (!value.is_array()) throw MalformedBridgeAnswer(key);
    return value;
}

std::optional<QString> optionalText(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = optionalKey(object, key);
    if (value == nullptr) return std::nullopt;
    return textValue(*value, key);
}

// FALLBACK stands in for a missing or null key only; a value of another type, such as "true" in
// quotes, throws.
bool optionalBool(const nlohmann::json& object, std::string_view key, bool fallback) {
    const nlohmann::json* value = optionalKey(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) throw MalformedBridgeAnswer(key);
    return value->get<bool>();
}

std::optional<qint64> optionalInteger(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = optionalKey(object, key);
    if (value == nullptr) return std::nullopt;
    return integerValue(*value, key);
}

std::optional<double> optionalReal(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = optionalKey(object, key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_number()) throw MalformedBridgeAnswer(key);
    return value->get<double>();
}

std::optional<qint64> optionalNumberAsInteger(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = optionalKey(object, key);
    if (value == nullptr) return std::nullopt;
    // Integers skip the route through double, which would lose exactness above 2^53.
    if (value->is_number_integer()) return integerValue(*value, key);
    if (!value->is_number_float()) throw MalformedBridgeAnswer(key);
    const double number = std::trunc(value->get<double>());
    // As a double the qint64 maximum rounds up to 2^63, which no longer fits, so equality is
    // refused too. Examples: 12.9 gives 12, -12.9 gives -12, 1e19 throws. Checking before the cast
    // matters, since casting an out-of-range double is undefined behaviour.
    if (!std::isfinite(number) || std::fabs(number) >= double(std::numeric_limits<qint64>::max())) {
        throw MalformedBridgeAnswer(key);
    }
    return qint64(number);
}
