/*
 * Calls the validation functions directly, without starting a process. The current time and the
 * expected token are arguments of answer_request(), so the time window can be tested to the second
 * and at the ends of the 64-bit range. Other tests take the token comparison, the environment
 * reader and the JSON parser on their own, and one fixes the order in which the checks run.
 */
#include "request_validation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "helper_request.h"
#include "session_token.h"

namespace {
using namespace helper;

const std::string kToken = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const std::string kRequestId = "0123456789abcdef0123456789abcdef";
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::string request(std::uint64_t issued_at, const std::string& command = "run_sfc", bool dry_run = true) {
    nlohmann::ordered_json json;
    json["protocol_version"] = 1;
    json["request_id"] = kRequestId;
    json["issued_at_unix"] = issued_at;
    json["session_token"] = kToken;
    json["command"] = command;
    json["dry_run"] = dry_run;
    return json.dump();
}

TEST(RequestWindow, AllowsOneHundredTwentySecondsEitherWay) {
    struct Case {
        std::uint64_t now;
        std::uint64_t issued_at;
        bool fresh;
    };
    // Rows with kMax guard against unsigned wrap-around: 0 - kMax gives 1, so a plain difference
    // would take a request from the far end of time as one second old. Likewise kMax + 120 wraps
    // to 119, which would refuse the fresh request at kMax - 120.
    const Case cases[] = {
        {1'000'000, 1'000'000 - 120, true},
        {1'000'000, 1'000'000 + 120, true},
        {1'000'000, 1'000'000 - 121, false},
        {1'000'000, 1'000'000 + 121, false},
        {0, 120, true},  // a clock before the epoch reads 0
        {0, kMax, false},
        {kMax, 0, false},
        {kMax, kMax - 120, true},
        {kMax - 120, kMax, true},
    };
    for (const auto& c : cases) {
        const auto response = answer_request(request(c.issued_at), kToken, c.now);
        EXPECT_EQ(response.validated(), c.fresh) << c.now << " " << c.issued_at;
        if (!c.fresh) {
            EXPECT_EQ(response.code, rejection::expired_request);
        }
    }
}

TEST(SessionToken, ComparesWholeTokensOfAtLeast32Bytes) {
    struct Case {
        std::string expected;
        std::string presented;
        bool matches;
    };
    // Mismatches sit in the first byte, in the last byte and in the length. The NUL row shows that
    // bytes after a NUL do not make up for a difference at it.
    const Case cases[] = {
        {"", "", false},
        {std::string(31, 'x'), std::string(31, 'x'), false},
        {std::string(32, 'x'), std::string(32, 'x'), true},
        {kToken, kToken, true},
        {kToken, kToken.substr(0, 63) + "e", false},
        {kToken, "1" + kToken.substr(1), false},
        {kToken, kToken + "f", false},
        {kToken, kToken.substr(0, 63), false},
        {std::string("\0", 1) + std::string(31, 'x'), std::string(32, 'x'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session_token_matches(c.expected, c.presented), c.matches) << c.expected;
}

TEST(SessionToken, EnvironmentValueThatIsNotUtf8CountsAsEmpty) {
    EXPECT_EQ(session_token_from_environment(nullptr), "");
    // Forty valid bytes come first, so the value is long enough and only the final 0xFF can make
    // it count as empty.
    EXPECT_EQ(session_token_from_environment((std::string(40, 'a') + "\xff").c_str()), "");
    EXPECT_EQ(session_token_from_environment(kToken.c_str()), kToken);
}

TEST(RequestChecks, RunInTheirFixedOrder) {
    constexpr std::uint64_t now = 5'000;
    // Each request fails two checks; the earlier one decides.
    struct Case {
        std::string input;
        std::string_view token;
        std::string_view code;
    };
    const auto with = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    // Read downwards, the rows chain the checks: size, protocol, id, token, time, command, live
    // execution. For example, request(0) is 5000 seconds old and has no matching token, and the
    // token decides. Swapping two neighbouring checks changes a code here.
    const Case cases[] = {
        {std::string(kMaxRequestBytes + 1, ' ') + "x", kToken, rejection::request_too_large},
        {with(request(now), "\"protocol_version\":1", "\"protocol_version\":2"), "",
         rejection::unsupported_protocol},
        {with(request(now), kRequestId, "g"), "", rejection::invalid_request_id},
        {request(0), "", rejection::invalid_session_token},
        {request(0, "RUN_SFC"), kToken, rejection::expired_request},
        {request(now, "RUN_SFC", false), kToken, rejection::command_not_allowlisted},
        {request(now, "run_sfc", false), kToken, rejection::live_execution_disabled},
    };
    for (const auto& c : cases) EXPECT_EQ(answer_request(c.input, c.token, now).code, c.code) << c.input;
}

TEST(RequestParser, DecodesEscapesAndTakesFullRanges) {
    // The parser only decodes: an id that is not hex and a token holding a NUL are returned as
    // they are, and judging them is left to the later checks.
    const auto parsed = parse_helper_request(
        R"( {"dry_run":false,"command":"r\u0065ad_smart\\","session_token":"\u0000\"","issued_at_unix":18446744073709551615,)"
        R"("request_id":"\u0418","protocol_version":255} )");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->protocol_version, 255);
    EXPECT_EQ(parsed->request_id, "И");
    EXPECT_EQ(parsed->issued_at_unix, kMax);
    EXPECT_EQ(parsed->session_token, std::string("\0\"", 2));
    EXPECT_EQ(parsed->command, "read_smart\\");
    EXPECT_FALSE(parsed->dry_run);
}

}  // namespace
