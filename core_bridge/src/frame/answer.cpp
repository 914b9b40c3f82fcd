/*
 * Serialises each answer once, when it is constructed; an error is first laid out as a record and
 * then takes the same path.
 */
#include "frame/answer.h"

#include <nlohmann/json.hpp>

namespace bridge {
namespace {

template <typename Json>
std::string compact(const Json& answer) {
    // Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8
    // where the default handler would throw.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

nlohmann::ordered_json error_record(const ErrorAnswer& error) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "error";
    answer["code"] = error.code;
    answer["message"] = error.message;
    return answer;
}

}  // namespace

Answer::Answer(const nlohmann::ordered_json& record) : line_(compact(record)) {}

Answer::Answer(const nlohmann::json& record) : line_(compact(record)) {}

// line_ is declared before error_, so it is built from the error before the move empties it.
Answer::Answer(ErrorAnswer error) : line_(compact(error_record(error))), error_(std::move(error)) {}

nlohmann::ordered_json envelope(std::string_view status, std::string_view source) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = status;
    answer["source"] = source;
    return answer;
}

ErrorAnswer not_implemented(std::string_view command) {
    return {"not_implemented", "The command " + std::string(command) + " is not available in this build"};
}

}  // namespace bridge
