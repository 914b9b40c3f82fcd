#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace bridge {

// The envelope of a record answer: protocol_version, status, source, in order.
// Callers append their record's own fields after it.
nlohmann::ordered_json envelope(std::string_view status, std::string_view source = "core");

// Writes one answer as a compact JSON line on standard output and flushes.
// Records keep their field order; free-form answers (plain json) come out with
// their keys in byte order.
void emit(const nlohmann::ordered_json& answer);
void emit(const nlohmann::json& answer);

// Writes the error answer and ends the process with exit status 2.
[[noreturn]] void emit_error(std::string_view code, std::string_view message);

// The answer of a recognised command whose operation this build does not have yet.
[[noreturn]] void emit_not_implemented(std::string_view command);

}  // namespace bridge
