/*
 * Checks how bridge::system_path maps macOS paths when no test root is set. A tool path comes back
 * unchanged, as a program of the same name in `substitutes` beside the executable, or as an empty
 * path, while folders pass through as they are.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "application_bundles.h"
#include "platform/system_path.h"

namespace {
namespace fs = std::filesystem;

// Without a test root: each macOS tool runs as itself, as its stand-in, or not at all.
class ToolTable : public ::testing::Test {
  protected:
    // Cleared for the fixture's lifetime, so a value inherited from the caller's environment
    // cannot redirect the paths.
    bridge_test::ScopedVariable no_root{"KALVOR_TEST_SYSTEM_ROOT", nullptr};
    fs::path stand_ins = bridge::executable_directory() / "substitutes";
};

TEST_F(ToolTable, PosixToolsRunAsThemselves) {
    for (const char* tool : {"/bin/mv", "/bin/kill", "/usr/bin/id"}) {
        EXPECT_EQ(bridge::system_path(tool), fs::path(tool));
    }
}

TEST_F(ToolTable, ToolsWithAStandInNeverReachTheDebianProgram) {
    for (const char* tool : {"/bin/df", "/usr/bin/open", "/usr/bin/lipo", "/usr/bin/ditto", "/bin/ps",
                             "/usr/sbin/smartctl", "/sbin/mount"}) {
        // The directory is dropped and the file name kept: /usr/sbin/smartctl becomes
        // substitutes/smartctl.
        EXPECT_EQ(bridge::system_path(tool), stand_ins / fs::path(tool).filename()) << tool;
    }
}

TEST_F(ToolTable, AbsentToolsResolveToNothingThatCanStart) {
    for (const char* tool :
         {"/usr/bin/codesign", "/usr/sbin/spctl", "/usr/bin/xattr", "/usr/bin/mdls", "/usr/bin/tmutil",
          "/usr/bin/sw_vers", "/usr/bin/sha256sum", "/usr/libexec/PlistBuddy"}) {
        // The empty path does not depend on the disk: sha256sum is normally present on Debian.
        EXPECT_EQ(bridge::system_path(tool), fs::path()) << tool;
    }
}

TEST_F(ToolTable, FoldersStayAsTheyAre) {
    EXPECT_EQ(bridge::system_path("/Applications"), fs::path("/Applications"));
    EXPECT_EQ(bridge::system_path("/Library/Caches"), fs::path("/Library/Caches"));
}

}  // namespace
