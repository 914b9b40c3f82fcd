#include <gtest/gtest.h>

#include "ravirov_core/cleanup_rule.h"

namespace {

TEST(RuleCatalog, HasTwentyTwoDistinctRules) {
    const auto& ids = ravirov::builtin_rule_ids();
    ASSERT_EQ(ids.size(), 22u);
    for (auto id : ids) {
        auto rule = ravirov::named_rule(id);
        ASSERT_TRUE(rule.has_value()) << id;
        EXPECT_EQ(rule->id, id);
        EXPECT_FALSE(rule->label.empty());
        EXPECT_FALSE(rule->patterns.empty());
    }
}

TEST(RuleCatalog, IdMustMatchByteForByte) {
    for (const char* id : {"", "USER_TEMP", "User_temp", " user_temp", "user_temp ", "user-temp"}) {
        EXPECT_FALSE(ravirov::named_rule(id).has_value()) << '"' << id << '"';
    }
}

TEST(RuleCatalog, FlagsOfRepresentativeRules) {
    auto system_cache = ravirov::named_rule("macos_system_cache");
    ASSERT_TRUE(system_cache);
    EXPECT_TRUE(system_cache->requires_elevation);
    EXPECT_TRUE(system_cache->aggregate);
    EXPECT_EQ(system_cache->risk, 1);

    auto passwords = ravirov::named_rule("browser_passwords");
    ASSERT_TRUE(passwords);
    EXPECT_EQ(passwords->risk, 2);
    EXPECT_FALSE(passwords->aggregate);
    EXPECT_EQ(passwords->patterns.size(), 4u);
}

}  // namespace
