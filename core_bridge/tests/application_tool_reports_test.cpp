/*
 * Checks two parsers of command output: one turns a date with its UTC offset into milliseconds
 * since the epoch or into nothing, the other picks three labelled values out of a signature
 * report.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "parsers/last_used_date.h"
#include "parsers/signature_description.h"

namespace {

TEST(LastUsedDate, OnlyTheIndexFormWithItsOffsetGivesAnInstant) {
    // 10:20:30 at +0300 is 07:20:30 UTC, hence 1709623230000. Midnight of 1 January 1970 at +0100
    // lies an hour before the epoch, which the unsigned result cannot hold, so it gives nothing.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
        {"2024-03-05 10:20:30 +0300\n", 1709623230000},
        {"2024-03-05 10:20:30 -0130", 1709639430000},
        {"\"1970-01-01 00:00:00 +0000\"", 0},
        {"1970-01-01 00:00:00 +0100", std::nullopt},
        {"2024-03-05 10:20:30", std::nullopt},
        {"2024-03-05 10:20:30 +03:00", std::nullopt},
        {"2024-03-05T10:20:30 +0300", std::nullopt},
        {"2024-02-30 10:20:30 +0000", std::nullopt},
        {"2024-03-05 24:00:00 +0000", std::nullopt},
        {"2024-03-05 10:20:30 +0000 extra", std::nullopt},
        {"(null)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [output, expected] : cases)
        EXPECT_EQ(bridge::last_used_at_ms(output), expected) << output;
}

TEST(SignatureDescription, FirstLineOfEachLabel) {
    const auto description = bridge::signature_description(
        "Executable=/a\r\nIdentifier=first\r\nTeamIdentifier=not set\nAuthority=Root\nIdentifier=second\n"
        "Authority=Other");
    EXPECT_EQ(description.identifier, "first");
    EXPECT_EQ(description.team_identifier, "not set");
    EXPECT_EQ(description.authority, "Root");
    // Text without the labels leaves the fields empty; joining them checks all three at once.
    const auto empty = bridge::signature_description("codesign: code object is not signed at all\n");
    EXPECT_EQ(empty.authority + empty.identifier + empty.team_identifier, "");
}

}  // namespace
