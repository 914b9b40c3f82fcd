#pragma once

#include <string>
#include <string_view>

namespace helper {

// The token the application put in the environment for this one request; an
// unset variable, or a value that is not valid UTF-8, counts as empty.
std::string session_token_from_environment(const char* value);

// True when the request's token equals the environment's, which must be at
// least 32 bytes. Tokens of equal length are compared over their whole length,
// so the time taken never shows where they differ.
bool session_token_matches(std::string_view expected, std::string_view presented);

}  // namespace helper
