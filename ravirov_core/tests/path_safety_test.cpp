/*
 * Checks the rules that decide whether a path may be cleaned. Paths are first brought to a
 * comparable text form, then tested for protected folder names and for lying inside an allowed
 * root, with exceptions for some rule kinds. The last test holds the guard used while walking a
 * tree to the same answers as the full check.
 */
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
    // In the first case the backslashes turn into slashes, the "//?/" prefix and the trailing
    // slash go, and the rest is lower-cased. A byte that is not valid UTF-8 becomes the
    // replacement character U+FFFD.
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
    using ravirov::RuleKind;
    struct Case {
        RuleKind kind;
        std::string path;
        bool safe;
    };
    const Paths roots = {"/t"};
    const std::vector<Case> cases = {
        {RuleKind::temporary, "/t/x", true},
        {RuleKind::temporary, "/t", false},
        {RuleKind::temporary, "/t/", false},
        {RuleKind::temporary, "/T/X", true},
        {RuleKind::temporary, "/tx/y", false},
        {RuleKind::temporary, "/t/Desktop/z", false},
        {RuleKind::browser, "/t/Desktop/z", false},
        {RuleKind::large_files, "/t/Desktop/z", true},
        {RuleKind::large_files, "/t/Pictures/z", true},
        {RuleKind::large_files, "/t/Windows/z", false},
        {RuleKind::browser_site, "/t", true},
        {RuleKind::browser_site, "/u", false},
        {RuleKind::browser, "/t", false},
    };
    // A root itself is refused for temporary and browser rules but accepted for browser_site.
    // "/tx/y" fails because it shares only leading text with "/t". Large file rules may enter
    // Desktop and Pictures, yet Windows stays closed to them.
    for (const auto& c : cases) {
        EXPECT_EQ(ravirov::is_safe_candidate_for_rule(c.kind, c.path, roots), c.safe)
            << static_cast<int>(c.kind) << " " << c.path;
    }
    EXPECT_TRUE(ravirov::is_safe_candidate("/a/b/c", {"/x", "/a/b"}));
    EXPECT_FALSE(ravirov::is_safe_candidate("/a/b", {"/a/b"}));
    // An empty list of roots allows nothing.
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
    // The second root has a protected name in its own path, so the guard has to take the root into
    // account and not just the child name. The name with a backslash matters too: on POSIX it is
    // one file name, but normalizing splits it and reveals a protected component.
    for (const auto kind : {ravirov::RuleKind::temporary, ravirov::RuleKind::large_files}) {
        for (const std::string root : {"/cache", "/Volumes/Windows"}) {
            const ravirov::WalkGuard guard(kind, root, false);
            for (const auto& name : names) {
                const auto path = std::filesystem::path(root) / name;
                EXPECT_EQ(guard.allows(name), ravirov::is_safe_candidate_for_rule(kind, path, {root}))
                    << static_cast<int>(kind) << " " << path;
            }
        }
    }
}

}  // namespace
