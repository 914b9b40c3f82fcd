/*
 * Checks scan_startup_locations, which lists the files in a set of startup folders as entries with
 * a name, source, path and enabled flag. The fixture supplies three locations inside a temporary
 * folder, and each test creates just the folders and files it needs. Locations are read in the
 * given order, and the result is sorted by name only if the limit did not cut it short.
 */
#include "ravirov_core/startup_locations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ravirov::scan_startup_locations;
using ravirov::StartupEntry;
using ravirov::StartupLocation;

// Gives each test its own temporary tree together with the location list that points into it.
class StartupLocations : public ::testing::Test {
  protected:
    ravirov_test::TempFolder temp;

    // The order matters: a limited listing fills up from the first location. The folders are not
    // created here, so a test that skips one also exercises a missing location.
    std::vector<StartupLocation> locations() const {
        return {{"User LaunchAgents", temp.path() / "home/Library/LaunchAgents"},
                {"System LaunchAgents", temp.path() / "Library/LaunchAgents"},
                {"System LaunchDaemons", temp.path() / "Library/LaunchDaemons"}};
    }

    static std::vector<std::string> names(const std::vector<StartupEntry>& entries) {
        std::vector<std::string> result;
        for (const auto& entry : entries) result.push_back(entry.name);
        return result;
    }
};

TEST_F(StartupLocations, SortsByLowerCasedNameAcrossLocations) {
    temp.file("home/Library/LaunchAgents/b.user.plist");
    temp.file("Library/LaunchAgents/A.system.plist");
    temp.file("Library/LaunchAgents/a.system");  // a prefix of the other lower-cased name
    // LaunchDaemons is missing: the other locations still count.
    const auto entries = scan_startup_locations(locations(), 100);
    // Compared in lower case, "a.system" is a prefix of "a.system.plist" and comes first. Plain
    // byte order would have put the capital A ahead of it.
    EXPECT_EQ(names(entries), (std::vector<std::string>{"a.system", "A.system.plist", "b.user.plist"}));
    EXPECT_EQ(entries[1].source, "System LaunchAgents");
    EXPECT_EQ(entries[1].path, temp.path() / "Library/LaunchAgents/A.system.plist");
    EXPECT_EQ(entries[2].source, "User LaunchAgents");
}

TEST_F(StartupLocations, DisablingSuffixesInAnyCase) {
    // Only the end of the name decides, so "six.disabled.plist" stays enabled. Both suffixes are
    // recognised in any letter case.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"one.plist.disabled", false},
        {"two.plist.DISABLED", false},
        {"three.plist.DiSaBlEd", false},
        {"four.plist.kalvor-disabled", false},
        {"five.plist.KALVOR-Disabled", false},
        {"six.disabled.plist", true},
        {"seven", true},
        {"eight.plist", true},
    };
    for (const auto& [name, enabled] : cases) temp.file("Library/LaunchDaemons/" + name);
    const auto entries = scan_startup_locations(locations(), 100);
    // Disabled entries are still listed, only with enabled set to false.
    ASSERT_EQ(entries.size(), cases.size());
    for (const auto& [name, enabled] : cases) {
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const StartupEntry& entry) { return entry.name == name; });
        ASSERT_NE(found, entries.end()) << name;
        EXPECT_EQ(found->enabled, enabled) << name;
    }
}

TEST_F(StartupLocations, ListsRegularFilesOnlyUnderTheCanonicalFolder) {
    const auto job = temp.file("real/job.plist");
    // The parent has to exist first, because creating a symbolic link does not create the folders
    // above it.
    temp.folder("home/Library");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "home/Library/LaunchAgents");
    fs::create_directories(temp.path() / "Library/LaunchAgents/folder.plist");
    fs::create_symlink(job, temp.path() / "Library/LaunchAgents/link.plist");
    const auto entries = scan_startup_locations(locations(), 100);
    // A location may itself be a link and is followed, but inside a location a link or a folder is
    // ignored even when its name ends in .plist.
    ASSERT_EQ(names(entries), std::vector<std::string>{"job.plist"});
    // The path leads to real/job.plist, the resolved folder, and not through the LaunchAgents
    // link.
    EXPECT_EQ(entries[0].path, job);
}

TEST_F(StartupLocations, ALimitCutsTheListingInCollectionOrder) {
    temp.file("home/Library/LaunchAgents/z.plist");
    temp.file("Library/LaunchAgents/a.plist");
    temp.file("Library/LaunchAgents/b.plist");
    EXPECT_TRUE(scan_startup_locations(locations(), 0).empty());

    const auto cut = scan_startup_locations(locations(), 2);
    ASSERT_EQ(cut.size(), 2u);
    // The user location is read first, so z.plist leads. The second entry is not checked, because
    // the order in which a folder returns a.plist and b.plist is unspecified.
    EXPECT_EQ(cut[0].name, "z.plist");  // not sorted: the listing was cut short

    // Exactly as many entries as the limit: every location was read, so it is sorted.
    EXPECT_EQ(names(scan_startup_locations(locations(), 3)),
              (std::vector<std::string>{"a.plist", "b.plist", "z.plist"}));
}

TEST_F(StartupLocations, NamesThatAreNotUtf8BecomeReplacementText) {
    temp.file(std::string("Library/LaunchAgents/bad\xff.plist"));
    const auto entries = scan_startup_locations(locations(), 100);
    ASSERT_EQ(entries.size(), 1u);
    // The single invalid byte turns into U+FFFD, which is EF BF BD in UTF-8, so the name can be
    // shown as text.
    EXPECT_EQ(entries[0].name, "bad\xEF\xBF\xBD.plist");
    // The path keeps the original byte; with the replacement text in it, it would no longer name
    // the file on disk.
    EXPECT_EQ(entries[0].path.filename().string(), "bad\xff.plist");
}

}  // namespace
