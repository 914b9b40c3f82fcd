#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading of signed documents where anything unexpected makes the whole
// document unreadable, so that two readers can never see different contents.
namespace bridge::app_updates {

// The bytes as exactly one JSON value (white space around it only). A key
// repeated in one object, a syntax error or invalid UTF-8 give nothing.
std::optional<nlohmann::json> read_strict_json(std::string_view bytes);

// Thrown by ObjectReader when the document does not have the expected shape.
struct UnreadableJson : std::runtime_error {
    UnreadableJson() : std::runtime_error("unreadable JSON document") {}
};

// Takes the members of one JSON object by name, each at most once, with the
// types expected; `finish` then refuses any member that nobody took.
class ObjectReader {
  public:
    explicit ObjectReader(const nlohmann::json& value);

    const nlohmann::json& member(std::string_view key);
    std::string text(std::string_view key);
    std::string optional_text(std::string_view key);  // absent is ""
    // One text given under either of two names; both at once count as a repeated key.
    std::string text_under_either(std::string_view key, std::string_view other_key);
    std::vector<std::string> texts(std::string_view key);
    std::uint64_t unsigned_integer(std::string_view key, std::uint64_t maximum);
    bool boolean(std::string_view key);
    void finish() const;

  private:
    const nlohmann::json* take(std::string_view key);

    const nlohmann::json& object_;
    std::size_t taken_ = 0;
};

// A JSON string's text; anything else throws UnreadableJson.
std::string text_of(const nlohmann::json& value);

}  // namespace bridge::app_updates
