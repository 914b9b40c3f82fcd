#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace helper {

// One system-tool request as the application sends it on standard input.
struct HelperRequest {
    std::uint8_t protocol_version = 0;
    std::string request_id;
    std::uint64_t issued_at_unix = 0;
    std::string session_token;
    std::string command;
    bool dry_run = false;
};

// Reads exactly one request object: each of the six fields once, in any order,
// and no other field; whitespace may stand around the object, nothing else.
// Integers must be plain non-negative integers within their field's range (a
// fraction, an exponent, a sign or a value past 64 bits is refused), and a
// byte-order mark or a NUL byte anywhere is refused. Nothing when the text is
// not such a request.
std::optional<HelperRequest> parse_helper_request(std::string_view text);

}  // namespace helper
