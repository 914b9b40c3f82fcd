#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plan_table.h"

namespace helper {

inline constexpr std::size_t kMaxRequestBytes = 16384;

// The rejection codes, in the order the checks run.
namespace rejection {
inline constexpr std::string_view request_too_large = "request_too_large";
inline constexpr std::string_view invalid_json = "invalid_json";
inline constexpr std::string_view unsupported_protocol = "unsupported_protocol";
inline constexpr std::string_view invalid_request_id = "invalid_request_id";
inline constexpr std::string_view invalid_session_token = "invalid_session_token";
inline constexpr std::string_view expired_request = "expired_request";
inline constexpr std::string_view command_not_allowlisted = "command_not_allowlisted";
inline constexpr std::string_view live_execution_disabled = "live_execution_disabled";
}  // namespace rejection

// The helper's answer to one request: validated with the command's plan
// entry, or rejected with a code (and no entry).
struct HelperResponse {
    std::string request_id;
    std::string_view code;
    const PlanEntry* entry = nullptr;
    bool requires_elevation = false;

    bool validated() const { return entry != nullptr; }
};

HelperResponse rejected(std::string request_id, std::string_view code);

// Judges the bytes read from standard input against the environment's session
// token and the clock (whole seconds since the Unix epoch). `input` may hold
// up to one byte more than the limit, so that an oversized request shows.
HelperResponse answer_request(std::string_view input, std::string_view session_token, std::uint64_t now_unix);

}  // namespace helper
