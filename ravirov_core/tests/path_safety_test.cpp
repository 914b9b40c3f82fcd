#include "ravirov_core/path_safety.h"

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(PathSafety, NormalizeMakesComparableText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"//?/C:\\Temp\\", "c:/temp"},        {"/", ""}, {"/Users/Anna/Library///", "/users/anna/library"},
        {"/ЗАГРУЗКИ/Файл", "/загрузки/файл"},  // Unicode lower case, not ASCII only
        {"/a\xFF", "/a\xEF\xBF\xBD"},
    };
    for (const auto& [path, text] : cases) EXPECT_EQ(ravirov::normalize(path), text) << path;
}

TEST(PathSafety, ProtectedFoldersAreWholeComponentsAnywhere) {
    EXPECT_TRUE(ravirov::is_protected("/Users/anna/Desktop"));
    EXPECT_TRUE(ravirov::is_protected("/x/DOCUMENTS/y"));
    EXPECT_TRUE(ravirov::is_protected("C:\\Program Files (x86)\\App"));
    EXPECT_TRUE(ravirov::is_protected("/x/DES\xE2\x84\xAATOP"));  // KELVIN SIGN lower-cases to k
    EXPECT_FALSE(ravirov::is_protected("/x/desktop-old/y"));
    EXPECT_FALSE(ravirov::is_protected("/x/My Documents"));
}

TEST(PathSafety, CandidatesMustLieStrictlyInsideARoot) {
    struct Case {
        std::string rule;
        std::string path;
        bool safe;
    };
    const Paths roots = {"/t"};
    const std::vector<Case> cases = {
        {"user_temp", "/t/x", true},
        {"user_temp", "/t", false},
        {"user_temp", "/t/", false},
        {"user_temp", "/T/X", true},
        {"user_temp", "/tx/y", false},
        {"user_temp", "/t/Desktop/z", false},
        {"downloads_large_files", "/t/Desktop/z", true},
        {"downloads_large_files_network", "/t/Pictures/z", true},
        {"downloads_large_files", "/t/Windows/z", false},
        {"browser_domain", "/t", true},
        {"browser_domain", "/u", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ravirov::is_safe_candidate_for_rule(c.rule, c.path, roots), c.safe)
            << c.rule << " " << c.path;
    }
    EXPECT_TRUE(ravirov::is_safe_candidate("/a/b/c", {"/x", "/a/b"}));
    EXPECT_FALSE(ravirov::is_safe_candidate("/a/b", {"/a/b"}));
    EXPECT_FALSE(ravirov::is_safe_candidate("/a/b", {}));
}

TEST(PathSafety, WalkGuardAgreesWithTheFullCheck) {
    const std::vector<std::string> names = {"plain",
                                            "Desktop",
                                            "DOCUMENTS",
                                            "desktop-old",
                                            "windows",
                                            "a\\Pictures",
                                            "DES\xE2\x84\xAATOP",
                                            "Кэш",
                                            "x\xFF",
                                            "Program Files (x86)"};
    for (const std::string rule : {"user_temp", "downloads_large_files"}) {
        for (const std::string root : {"/cache", "/Volumes/Windows"}) {
            const ravirov::WalkGuard guard(rule, root, false);
            for (const auto& name : names) {
                const auto path = std::filesystem::path(root) / name;
                EXPECT_EQ(guard.allows(name), ravirov::is_safe_candidate_for_rule(rule, path, {root}))
                    << rule << " " << path;
            }
        }
    }
}

}  // namespace
