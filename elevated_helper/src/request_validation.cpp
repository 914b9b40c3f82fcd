/*
 * Turns raw request bytes into one answer: a rejection code, or the plan of an allowed dry run.
 * answer_request() checks size and encoding and then parses; rejections up to there carry an empty
 * request id, since none has been read yet. judge() then tests the parsed fields and stops at the
 * first failure, so an answer names a single reason.
 */
#include "request_validation.h"

#include <algorithm>

#include "command_allowlist.h"
#include "helper_request.h"
#include "ravirov_core/utf8_text.h"
#include "session_token.h"

namespace helper {
namespace {

constexpr std::uint64_t kRequestWindowSeconds = 120;

bool is_request_id(std::string_view text) {
    if (text.size() < 32 || text.size() > 64) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Both directions count: a request from the future is as stale as one from the past.
bool is_within_window(std::uint64_t issued_at, std::uint64_t now) {
    // The values are unsigned, so the smaller is always taken from the larger; 100 - 130 would
    // wrap to a huge number instead of giving 30.
    const std::uint64_t distance = issued_at > now ? issued_at - now : now - issued_at;
    // The limit is inclusive: a distance of 120 seconds passes and 121 does not.
    return distance <= kRequestWindowSeconds;
}

// The checks after parsing; every rejection from here on echoes the request id as sent.
HelperResponse judge(HelperRequest request, std::string_view session_token, std::uint64_t now_unix) {
    if (request.protocol_version != 1) {
        return rejected(std::move(request.request_id), rejection::unsupported_protocol);
    }
    if (!is_request_id(request.request_id)) {
        return rejected(std::move(request.request_id), rejection::invalid_request_id);
    }
    // Stands before the time and command checks, so a sender without the right token gets the same
    // code whatever command it names.
    if (!session_token_matches(session_token, request.session_token)) {
        return rejected(std::move(request.request_id), rejection::invalid_session_token);
    }
    if (!is_within_window(request.issued_at_unix, now_unix)) {
        return rejected(std::move(request.request_id), rejection::expired_request);
    }
    const auto command = match_command(request.command);
    if (!command) {
        return rejected(std::move(request.request_id), rejection::command_not_allowlisted);
    }
    if (!request.dry_run) {
        return rejected(std::move(request.request_id), rejection::live_execution_disabled);
    }
    // Reached only with dry_run set. The entry is static, so its address outlives this call.
    return HelperResponse{std::move(request.request_id), "dry_run_only", &plan_entry(*command),
                          request.command != "read_smart"};
}

}  // namespace

HelperResponse rejected(std::string request_id, std::string_view code) {
    // The null entry is what makes validated() false.
    return HelperResponse{std::move(request_id), code, nullptr, false};
}

HelperResponse answer_request(std::string_view input, std::string_view session_token,
                              std::uint64_t now_unix) {
    // A request of exactly 16384 bytes passes the size test; the one extra byte main() may read
    // makes it fail.
    if (input.size() > kMaxRequestBytes || !ravirov::is_valid_utf8(input)) {
        return rejected("", rejection::request_too_large);
    }
    auto request = parse_helper_request(input);
    if (!request) return rejected("", rejection::invalid_json);
    return judge(std::move(*request), session_token, now_unix);
}

}  // namespace helper
