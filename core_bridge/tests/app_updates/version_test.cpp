#include "app_updates/version.h"

#include <gtest/gtest.h>

namespace bridge::app_updates::version {
namespace {

struct VersionPair {
    std::string_view first;
    std::string_view second;
    bool first_newer;
    bool second_newer;
};

TEST(VersionComparison, TableInBothDirections) {
    const std::vector<VersionPair> pairs = {
        {"1.10", "1.9", true, false},                    // more digits
        {"1.01", "1.1", false, false},                   // leading zeros removed
        {"2", "2.0.0", false, false},                    // trailing zero components removed
        {"v2.1", "2.1", false, false},                   // the v before a digit is dropped
        {"1.0.0-beta", "1.0.0", false, true},            // an extra letter component is older
        {"1.0-1", "1.0", true, false},                   // the number after the hyphen is a further component
        {"1.0", "1.0-0", true, false},                   // only the pre-release flag differs
        {"1-2", "1.2", false, true},                     // the hyphen marks a pre-release
        {"1.0a", "1.0", false, true},                    // letter suffix
        {"1.0.1a", "1.0.0", true, false},                // the third component decides before the letters
        {"1.a", "1.1", false, true},                     // numeric beats letters
        {"1.0RC1", "1.0rc1", false, false},              // letters compared lower-cased
        {"1.2.3+build5", "1.2.3+build6", false, false},  // build metadata ignored
        {"1.2+", "1.2", false, false},                   // empty build metadata
        {"1.99999999999999999999", "1.9", true, false},  // digit texts, no overflow
        {"0.1", "0", true, false},                       // 0 parses to no components
        {"0", "0.0", false, false},                      // both empty
        // Numbers beyond 64 bits compare by value, not by text order or wrapped.
        {"18446744073709551616", "18446744073709551615", true, false},
        {"1.100000000000000000000", "1.99999999999999999999", true, false},
        {"1.0000000000000000000000001", "1.1", false, false},
        {"10.2a", "10.2-beta", false, true},  // the letters decide before the pre-release flag
        {" 1.2 ", "1.1", true, false},        // white space around a version is ignored
        {"1.2_3", "1.2.3", false, false},     // "_" separates like "."
        {"v1", "V1", false, false},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(is_strictly_newer(pair.first, pair.second), pair.first_newer)
            << pair.first << " vs " << pair.second;
        EXPECT_EQ(is_strictly_newer(pair.second, pair.first), pair.second_newer)
            << pair.second << " vs " << pair.first;
    }
}

TEST(VersionComparison, NonVersionsAreNeverNewerNorOlder) {
    const std::string too_long = "1." + std::string(127, '1');
    const std::vector<std::string> texts = {
        "beta",   "vv2", "+1",      "1.2+a+b", "1.2 (345)",  "Version 2", "",         "  \t ",
        too_long, "v",   "1.2+a b", "1.2,3",   "1.\xC3\xA9", "1/2",       "version2",
    };
    for (const auto& text : texts) {
        EXPECT_FALSE(parse(text)) << text;
        EXPECT_FALSE(is_strictly_newer(text, "0.1")) << text;
        EXPECT_FALSE(is_strictly_newer("999", text)) << text;
    }
    EXPECT_TRUE(parse("1." + std::string(126, '1')));  // 128 bytes is still a version
}

TEST(VersionParsing, ComponentsAndFlag) {
    const auto parsed = parse("v001.20-RC_3+build.7");
    ASSERT_TRUE(parsed);
    const std::vector<Component> expected = {{true, "1"}, {true, "20"}, {false, "rc"}, {true, "3"}};
    EXPECT_EQ(parsed->components, expected);
    EXPECT_TRUE(parsed->prerelease);

    const auto zeros = parse("v0.00");
    ASSERT_TRUE(zeros);
    EXPECT_TRUE(zeros->components.empty());
    EXPECT_FALSE(zeros->prerelease);
}

TEST(VersionParsing, PushComponentDropsLeadingZerosAndSkipsEmptyRuns) {
    std::vector<Component> components;
    std::string run;
    push_component(components, run, true);
    EXPECT_TRUE(components.empty());
    run = "000";
    push_component(components, run, true);
    run = "0042";
    push_component(components, run, true);
    run = "rc";
    push_component(components, run, false);
    EXPECT_TRUE(run.empty());
    const std::vector<Component> expected = {{true, "0"}, {true, "42"}, {false, "rc"}};
    EXPECT_EQ(components, expected);
}

}  // namespace
}  // namespace bridge::app_updates::version
