/*
 * Pins how options are read from the command line: limits, offsets, single and repeated values,
 * booleans, switches and profile indices. The lookups take the whole argument list with the
 * command word in front and match elements by position, without a prior parse into options and
 * values. Malformed numbers mostly fall back to a default, while profile indices report an error.
 */
#include "frame/arguments.h"

#include <gtest/gtest.h>

#include <variant>

#include "frame/command_table.h"

namespace {

using bridge::Arguments;

// The options follow the command word, and expected is the limit after defaulting and clamping.
struct LimitCase {
    std::string word;
    std::vector<std::string> options;
    std::uint64_t expected;
};

TEST(RequestLimit, TableOfValues) {
    // An absent or malformed value gives 100, and a valid one is clamped between 1 and the
    // command's cap: 0 becomes 1, while 501 becomes 500 for preview but stays 501 for
    // cleanup-plan. The largest 64-bit number is valid and is cut to the cap; one more does not
    // fit, counts as malformed and gives 100.
    const std::vector<LimitCase> cases = {
        {"preview", {}, 100},
        {"preview", {"--limit", "0"}, 1},
        {"preview", {"--limit", "+7"}, 7},
        {"preview", {"--limit", "-7"}, 100},
        {"preview", {"--limit", ""}, 100},
        {"preview", {"--limit", "1e3"}, 100},
        {"preview", {"--limit", " 5"}, 100},
        {"preview", {"--limit", "0005"}, 5},
        {"preview", {"--limit", "+"}, 100},
        {"preview", {"--limit", "++5"}, 100},
        {"preview", {"--limit", "501"}, 500},
        {"cleanup-plan", {"--limit", "501"}, 501},
        {"cleanup-plan", {"--limit", "9000"}, 5000},
        {"preview", {"--limit", "18446744073709551615"}, 500},
        {"execute-cleanup", {"--limit", "18446744073709551615"}, 5000},
        {"execute-cleanup", {"--limit", "18446744073709551616"}, 100},
        {"preview", {"--limit"}, 100},
        {"preview", {"--limit", "3", "--limit", "9"}, 3},
        {"cleanup-plan-progress", {"--limit", "501"}, 500},
    };
    for (const auto& item : cases) {
        Arguments args{item.word};
        args.insert(args.end(), item.options.begin(), item.options.end());
        // The cap comes from the real command table, so this also checks the caps entered there.
        const auto* command = bridge::find_command(item.word);
        ASSERT_NE(command, nullptr) << item.word;
        EXPECT_EQ(bridge::request_limit(args, command->limit_cap), item.expected)
            << item.word << " " << (item.options.size() > 1 ? item.options[1] : "(none)");
    }
}

TEST(OptionLookup, FirstOccurrenceWinsAndValuesAreStillNames) {
    // Any two neighbouring elements are tried as a name and its value. The element after --path is
    // therefore its value even though it looks like an option, and the same element also serves as
    // the name that gives "x". A name at the very end has no value.
    Arguments args{"preview", "--path", "--rule", "x", "--rule", "y"};
    EXPECT_EQ(bridge::requested_path(args), "--rule");
    EXPECT_EQ(bridge::requested_rule(args), "x");
    EXPECT_FALSE(bridge::requested_id(args).has_value());
    EXPECT_FALSE(bridge::requested_rule(Arguments{"preview", "--rule"}).has_value());
    EXPECT_FALSE(bridge::requested_rule(Arguments{"--rule"}).has_value());
}

TEST(OptionLookup, CommandWordPairsWithItsNeighbour) {
    // The first pair is the command word and the element after it.
    EXPECT_EQ(bridge::requested_value(Arguments{"--id", "7"}, "--id"), "7");
}

// An offset falls back to 0 when it is missing or malformed and has no upper cap, unlike the
// limit, so the largest 64-bit value comes back unchanged.
TEST(OptionLookup, Offsets) {
    EXPECT_EQ(bridge::requested_offset(Arguments{"cleanup-plan"}), 0u);
    EXPECT_EQ(bridge::requested_offset(Arguments{"cleanup-plan", "--offset", "abc"}), 0u);
    EXPECT_EQ(bridge::requested_offset(Arguments{"cleanup-plan", "--offset", "-1"}), 0u);
    EXPECT_EQ(bridge::requested_offset(Arguments{"cleanup-plan", "--offset", "10000"}), 10000u);
    EXPECT_EQ(bridge::requested_offset(Arguments{"cleanup-plan", "--offset", "18446744073709551615"}),
              18446744073709551615ull);
}

TEST(OptionLookup, BooleansLookOnlyAtTheFirstOccurrence) {
    EXPECT_EQ(bridge::requested_enabled(Arguments{"x", "--enabled", "true"}), true);
    EXPECT_EQ(bridge::requested_enabled(Arguments{"x", "--enabled", "false"}), false);
    EXPECT_FALSE(bridge::requested_enabled(Arguments{"x", "--enabled", "TRUE"}).has_value());
    // The unusable first value ends the search; the valid "true" after it is not considered.
    EXPECT_FALSE(
        bridge::requested_enabled(Arguments{"x", "--enabled", "yes", "--enabled", "true"}).has_value());
    EXPECT_TRUE(bridge::requested_bool(Arguments{"x"}, "--official", true));
    EXPECT_FALSE(bridge::requested_bool(Arguments{"x", "--official", "false"}, "--official", true));
    // Only the exact lower-case words count. "False" is not recognised, so the fallback of true is
    // returned.
    EXPECT_TRUE(bridge::requested_bool(Arguments{"x", "--official", "False"}, "--official", true));
}

TEST(OptionLookup, RepeatableOptionsKeepOrderAndDuplicates) {
    // The last --item-id has no element after it and adds nothing, and the repeated "a" is kept.
    Arguments args{"execute-cleanup", "--item-id", "a", "--item-id", "b", "--item-id", "a", "--item-id"};
    EXPECT_EQ(bridge::requested_item_ids(args), (std::vector<std::string>{"a", "b", "a"}));
}

// A switch is found at any position, even first or right behind an option that would take it as a
// value. The whole element has to match, so a form with "=1" does not count.
TEST(OptionLookup, SwitchesMatchAnyElement) {
    EXPECT_TRUE(
        bridge::has_switch(Arguments{"cleanup-plan-progress", "--rule", "--low-priority"}, "--low-priority"));
    EXPECT_TRUE(bridge::has_switch(Arguments{"--confirm-close"}, "--confirm-close"));
    EXPECT_FALSE(bridge::has_switch(Arguments{"x", "--low-priority=1"}, "--low-priority"));
}

// Builds the list with one --profile-index before each value, so an empty vector gives the command
// word alone.
Arguments with_profile_indices(const std::vector<std::string>& values) {
    Arguments args{"execute-terminal-profile-cleanup"};
    for (const auto& value : values) {
        args.push_back("--profile-index");
        args.push_back(value);
    }
    return args;
}

// Returns an empty text when there is no error, so a value accepted by mistake shows up as a
// mismatch with the expected message.
std::string profile_error(const bridge::ProfileIndices& result) {
    auto* error = std::get_if<bridge::ProfileIndexError>(&result);
    return error ? error->message : "";
}

TEST(ProfileIndices, AcceptsAndRefuses) {
    // No option at all gives the empty alternative, which callers can tell apart from a list of
    // chosen indices.
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(bridge::requested_profile_indices(with_profile_indices({}))));
    // The order given is kept and a leading plus is allowed. 499 is the highest index accepted, as
    // the refusal of 500 below shows.
    auto accepted = bridge::requested_profile_indices(with_profile_indices({"499", "0", "+3"}));
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint64_t>>(accepted));
    EXPECT_EQ(std::get<std::vector<std::uint64_t>>(accepted), (std::vector<std::uint64_t>{499, 0, 3}));

    EXPECT_EQ(profile_error(bridge::requested_profile_indices(with_profile_indices({"500"}))),
              "Некорректный индекс профиля");
    EXPECT_EQ(profile_error(bridge::requested_profile_indices(with_profile_indices({"x"}))),
              "Некорректный индекс профиля");
    EXPECT_EQ(profile_error(bridge::requested_profile_indices(with_profile_indices({"4", "4"}))),
              "Один профиль выбран несколько раз");
    // The first failing value decides.
    EXPECT_EQ(profile_error(bridge::requested_profile_indices(with_profile_indices({"4", "4", "999"}))),
              "Один профиль выбран несколько раз");

    // The values are unreadable on purpose: the answer names the excess number, so the count is
    // checked before any value is parsed.
    std::vector<std::string> many(501, "bad");
    EXPECT_EQ(profile_error(bridge::requested_profile_indices(with_profile_indices(many))),
              "Слишком много выбранных профилей");
    // Exactly 500 distinct indices, 0 to 499, is the largest selection that passes; the remainder
    // changes none of them.
    std::vector<std::string> five_hundred;
    for (int i = 0; i < 500; ++i) five_hundred.push_back(std::to_string(i % 500));
    EXPECT_TRUE(std::holds_alternative<std::vector<std::uint64_t>>(
        bridge::requested_profile_indices(with_profile_indices(five_hundred))));
}

}  // namespace
