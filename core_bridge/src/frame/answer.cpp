#include "frame/answer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bridge {
namespace {

// One write call per line, past any stdio buffer: a reader of the progress
// stream gets every line whole and at once, however long it is.
void write_line(std::string text) {
    text.push_back('\n');
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

template <typename Json>
std::string compact(const Json& answer) {
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

nlohmann::ordered_json envelope(std::string_view status, std::string_view source) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = status;
    answer["source"] = source;
    return answer;
}

void emit(const nlohmann::ordered_json& answer) { write_line(compact(answer)); }

void emit(const nlohmann::json& answer) { write_line(compact(answer)); }

void emit_error(std::string_view code, std::string_view message) {
    nlohmann::ordered_json answer;
    answer["protocol_version"] = 1;
    answer["status"] = "error";
    answer["code"] = code;
    answer["message"] = message;
    emit(answer);
    std::exit(2);
}

void emit_not_implemented(std::string_view command) {
    emit_error("not_implemented", "The command " + std::string(command) + " is not available in this build");
}

}  // namespace bridge
