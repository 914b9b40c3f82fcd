/*
 * Pins down the small pattern language that selects files for a rule, through
 * matches_rule_patterns(root, path, patterns). A table covers one pattern at a time, and a second
 * test covers how a list of patterns combines.
 */
#include "ravirov_core/rule_patterns.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    std::string pattern;
    std::string path;  // below the root /r unless absolute elsewhere
    bool matches;
};

TEST(RulePatterns, EachFormMatchesIgnoringLetterCase) {
    const std::vector<PatternCase> cases = {
        {"name:cookies", "/r/Default/Cookies", true},
        {"name:cookies", "/r/Default/MyCookies", false},
        {"NAME:Cookies", "/r/cookies", true},
        {"name-suffix:.log", "/r/app.LOG", true},
        {"name-suffix:.log", "/r/app.log.1", false},
        {"name-prefix:cookies.sqlite", "/r/p/cookies.sqlite-wal", true},
        {"name-prefix:", "/r/anything", true},
        {"component:sessions", "/r/Default/Sessions/Tabs_1", true},
        {"component:sessions", "/r/sessions", true},
        {"component:sessions", "/r/Session Storage/1.log", false},
        {"component:r", "/r/x", false},     // the root's own folders are not components
        {"component:tmp", "/tmp/x", true},  // outside the root the whole path counts
        {"**/Code Cache/**", "/r/Default/Code Cache/js/index", true},
        {"**/Code Cache/**", "/r/Default/Code Cachex/js", false},
        {"**/a*b/**", "/r/a*b/x", false},
        {"**/*.log", "/r/x.log", true},
        {"**/*.log", "/r/x.LOG", true},
        {"**/*.log", "/r/x.log.gz", false},
        {"**/*?x", "/r/a?x", false},
        {"Cookies", "/r/Cookies", false},
        {"*.log", "/r/x.log", false},
        {"name:кэш", "/r/КЭШ", true},
        {"name:straße", "/r/STRASSE", false},  // lower case, not case folding
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ravirov::matches_rule_patterns("/r", c.path, {c.pattern}), c.matches)
            << c.pattern << " on " << c.path;
    }
}

TEST(RulePatterns, EverythingPatternAndEmptyListSelectEveryFile) {
    EXPECT_TRUE(ravirov::matches_rule_patterns("/r", "/r/x", {}));
    EXPECT_TRUE(ravirov::matches_rule_patterns("/r", "/r/x", {"name:y", "**/*"}));
    EXPECT_FALSE(ravirov::matches_rule_patterns("/r", "/r/x", {"name:y", "**/*/"}));
}

}  // namespace
