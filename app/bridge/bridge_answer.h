#pragma once

#include <QString>
#include <QtGlobal>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

// A bridge answer that passed the protocol and status checks but lacks a key its
// caller needs, or holds it with the wrong JSON type. Unlike
// CodedError it is no message for the user: callers treat it as
// an unexpected failure.
class MalformedBridgeAnswer : public std::runtime_error {
  public:
    explicit MalformedBridgeAnswer(std::string_view key);
};

// `protocol_version` is the integer 1 and `status` one of STATUSES.
bool isBridgeAnswer(const nlohmann::json& answer, std::initializer_list<std::string_view> statuses);

// A plan from one of these sources may be executed.
bool isTrustedPlanSource(const QString& source);

// The readers below throw MalformedBridgeAnswer naming KEY when OBJECT is no
// object, or the key is required and missing, or present with another type.
// Optional keys treat JSON null as absent.
QString requiredText(const nlohmann::json& object, std::string_view key);
qint64 requiredInteger(const nlohmann::json& object, std::string_view key);
bool requiredBool(const nlohmann::json& object, std::string_view key);
const nlohmann::json& requiredArray(const nlohmann::json& object, std::string_view key);
std::optional<QString> optionalText(const nlohmann::json& object, std::string_view key);
bool optionalBool(const nlohmann::json& object, std::string_view key, bool fallback);
// A JSON integer (never a real such as 12.0); none when missing or null.
std::optional<qint64> optionalInteger(const nlohmann::json& object, std::string_view key);
// Any JSON number as a real; none when missing or null.
std::optional<double> optionalReal(const nlohmann::json& object, std::string_view key);
// Any JSON number, real ones truncated towards zero.
std::optional<qint64> optionalNumberAsInteger(const nlohmann::json& object, std::string_view key);
