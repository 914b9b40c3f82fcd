/*
 * Checks what the installed-applications command reports for bundles on disk: the value of each
 * field, the order, the limit and which folders count. A test first writes its bundles, then runs
 * the bridge, and reads the items back from the JSON on standard output. Bundles must be in place
 * before the run that should see them, and a test may rewrite one and run again. Tests that pick
 * items by position rely on the bridge sorting them by name.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BridgeRun;
using bridge_test::PlistFormat;
using bridge_test::TempHome;
using bridge_test::write_bundle;
using nlohmann::json;
using nlohmann::ordered_json;

// The built bridge over bundles laid out below a test system root (its
// /Applications) and in the temporary home's Applications.
class InstalledApplications : public ::testing::Test {
  protected:
    // Must stay the first member: the paths below are initialised from it, in the order of
    // declaration.
    TempHome temp;
    fs::path root = temp.root() / "system";
    fs::path system_applications = root / "Applications";
    fs::path home_applications = temp.home() / "Applications";

    // The Applications folder of the home is not made here, so a test can leave it out or put a
    // link in its place.
    void SetUp() override { fs::create_directories(system_applications); }

    // The variable moves the bridge's system folders below the test root, which keeps the
    // applications of the real machine out of the results.
    BridgeRun bridge(const std::vector<std::string>& args) {
        return bridge_test::run_bridge(temp, args, {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
    }

    // A failed status does not stop the helper. Output that is not JSON then throws and fails the
    // test, while a reply without items gives null, which has size 0.
    ordered_json items(const BridgeRun& run) {
        EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
        return ordered_json::parse(run.out)["items"];
    }

    ordered_json listed() { return items(bridge({"installed-applications"})); }

    std::vector<std::string> names(const ordered_json& listed_items) {
        std::vector<std::string> result;
        for (const auto& item : listed_items) result.push_back(item["name"]);
        return result;
    }
};

// Computes the id separately from the bridge: a hash over a fixed prefix, the platform, the
// resolved location and the bundle identifier. The zero bytes between them keep "a" with "bc"
// apart from "ab" with "c".
std::string expected_id(const std::string& location, const std::string& identifier) {
    // The zero bytes are added as characters, because appending the literal "\0" would add
    // nothing.
    return ravirov::sha256_hex(std::string("kalvor-installed-application-v1") + '\0' + "macos" + '\0' +
                               location + '\0' + identifier);
}

TEST_F(InstalledApplications, RecordOfABundleWithoutNameInKeyOrder) {
    // The values exercise several rules at once: the name comes from the folder, the short version
    // is trimmed to "2.1" and wins over "210", and the icon name gains its missing extension.
    const auto bundle = write_bundle(system_applications, "Foo.app",
                                     {{"CFBundleIdentifier", "com.example.foo"},
                                      {"CFBundleShortVersionString", " 2.1\n"},
                                      {"CFBundleVersion", "210"},
                                      {"CFBundleIconFile", "Foo"}});
    // The bridge reports and hashes the resolved path. On macOS temporary folders usually lie
    // behind a link, so the path as written could differ.
    const auto location = fs::canonical(bundle).string();
    const auto run = bridge({"installed-applications"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    // Written out as text so that the key order, the spacing and the final newline are part of the
    // check.
    const auto expected =
        "{\"protocol_version\":1,\"status\":\"ok\",\"source\":\"core\",\"items\":[{\"id\":\"" +
        expected_id(location, "com.example.foo") + "\",\"name\":\"Foo\",\"version\":\"2.1\"," +
        "\"publisher\":\"Example\",\"install_location\":\"" + location + "\",\"icon_path\":\"" + location +
        "/Contents/Resources/Foo.icns\",\"estimated_size_bytes\":0," +
        "\"last_used_at_ms\":null,\"installer_type\":\"app-bundle\"," +
        "\"product_code\":\"com.example.foo\",\"can_uninstall\":true,\"protected\":false}]}\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(run.err.empty());
}

TEST_F(InstalledApplications, FallbacksOfAbsentValues) {
    write_bundle(system_applications, "Bare.app", {});
    write_bundle(system_applications, "Icon.app",
                 {{"CFBundleName", "Icon"}, {"CFBundleIconFile", "Shape.icns"}});
    write_bundle(system_applications, "Escape.app",
                 {{"CFBundleName", "Escape"}, {"CFBundleIconFile", "../x"}});
    // The order is Bare, Escape, Icon, which is by name and not the order of writing; the
    // positions below depend on it.
    const auto listed_items = listed();
    ASSERT_EQ(listed_items.size(), 3u);
    const auto& bare = listed_items[0];
    EXPECT_EQ(bare["name"], "Bare");
    EXPECT_EQ(bare["version"], "");
    EXPECT_EQ(bare["publisher"], "");
    EXPECT_EQ(bare["product_code"], "");
    EXPECT_EQ(bare["icon_path"], "");
    EXPECT_EQ(bare["id"], expected_id(bare["install_location"], ""));
    EXPECT_EQ(listed_items[1]["icon_path"], "");  // Escape: a name leaving Contents/Resources
    // A name that already ends in .icns does not get the extension a second time.
    EXPECT_TRUE(listed_items[2]["icon_path"].get<std::string>().ends_with("/Contents/Resources/Shape.icns"));
}

// The folder names end in "-bundle", so a match also shows that the display name is used before
// the folder name. The Cyrillic name comes last because its UTF-8 bytes are all above ASCII.
TEST_F(InstalledApplications, SortedByNameWithAsciiLettersLowered) {
    for (const std::string name : {"bravo", "Alpha", "Яблоко", "charlie"}) {
        write_bundle(system_applications, name + "-bundle.app", {{"CFBundleDisplayName", name}});
    }
    EXPECT_EQ(names(listed()), (std::vector<std::string>{"Alpha", "bravo", "charlie", "Яблоко"}));
}

TEST_F(InstalledApplications, BinaryPropertyListReadsLikeXml) {
    // There is no short version here, so CFBundleVersion has to supply the "7".
    const std::map<std::string, std::string> values = {{"CFBundleName", "Same"},
                                                       {"CFBundleIdentifier", "org.mozilla.same"},
                                                       {"CFBundleVersion", "7"},
                                                       {"CFBundleIconFile", "same.icns"}};
    write_bundle(system_applications, "A.app", values, PlistFormat::xml);
    write_bundle(system_applications, "B.app", values, PlistFormat::binary);
    // Both bundles have the same name, so either may come first; the checks hold in both orders
    // because the values must be equal.
    const auto listed_items = listed();
    ASSERT_EQ(listed_items.size(), 2u);
    for (const char* key : {"name", "version", "publisher", "product_code"}) {
        EXPECT_EQ(listed_items[0][key], listed_items[1][key]) << key;
    }
    EXPECT_EQ(listed_items[1]["publisher"], "Mozilla");
    EXPECT_EQ(listed_items[1]["version"], "7");
}

// Integers beyond the signed 64-bit range and dates far from 2001, which the
// library's own getters turn into other numbers, read as plutil prints them;
// a date after the year 9999 is no value.
TEST_F(InstalledApplications, IntegersAndDatesOfEveryRangeReadExactly) {
    // The values sit at the edges of number types. 18446744073709551615 is the largest unsigned
    // 64-bit integer and 9223372036854775808 is one more than the largest signed one. The dates of
    // 2069 and 1932 lie 2^31 seconds after and 2^31 + 1 seconds before the start of 2001, both
    // just outside a signed 32-bit count. The date of 1969 is one second before the Unix epoch.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<integer>18446744073709551615</integer>", "18446744073709551615"},
        {"<integer>9223372036854775808</integer>", "9223372036854775808"},
        {"<integer>9223372036854775807</integer>", "9223372036854775807"},
        {"<integer>-1</integer>", "-1"},
        {"<integer>-9223372036854775808</integer>", "-9223372036854775808"},
        {"<integer>4294967296</integer>", "4294967296"},
        {"<integer>0</integer>", "0"},
        {"<date>9999-12-31T23:59:59Z</date>", "9999-12-31T23:59:59Z"},
        {"<date>2069-01-19T03:14:08Z</date>", "2069-01-19T03:14:08Z"},
        {"<date>1932-12-13T20:45:51Z</date>", "1932-12-13T20:45:51Z"},
        {"<date>1969-12-31T23:59:59Z</date>", "1969-12-31T23:59:59Z"},
        {"<date>0001-01-01T00:00:00Z</date>", "0001-01-01T00:00:00Z"},
        {"<date>2001-01-01T00:00:00Z</date>", "2001-01-01T00:00:00Z"},
    };
    for (const auto format : {PlistFormat::xml, PlistFormat::binary}) {
        for (const auto& [element, expected] : cases) {
            SCOPED_TRACE(element + (format == PlistFormat::xml ? " in XML" : " in binary"));
            // Each pass overwrites the same bundle, so the listing keeps exactly one item. The
            // version field is used because it shows the value as text, where a wrong digit is
            // visible.
            bridge_test::write_bundle_plist(
                system_applications, "Foo.app",
                "<plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key>" + element +
                    "</dict></plist>",
                format);
            const auto listed_items = listed();
            ASSERT_EQ(listed_items.size(), 1u);
            EXPECT_EQ(listed_items[0]["version"], expected);
        }
    }
}

// Seconds since 2001 just outside the years 1 to 9999 (only the binary form
// can hold them): no value.
TEST_F(InstalledApplications, DatesOutsideTheYearsOneTo9999AreNoValue) {
    const std::string key = "CFBundleShortVersionString";
    // From the start of 2001 to the start of the year 10000 there are 2921574 days, and times
    // 86400 that is 252423993600 seconds. Back to the start of the year 1 it is 63113904000, so
    // the second value is one second too early. The third fits no 64-bit integer and has to be
    // refused before any conversion to one.
    for (const double seconds : {252423993600.0, -63113904001.0, 1e300}) {
        SCOPED_TRACE(seconds);
        // A dictionary of one entry, whose key is object 1 and whose value is object 2. These
        // numbers are positions in the list given to binary_plist, so the order there must stay
        // dictionary, name, date.
        const auto dictionary = "\xD1" + std::string("\x01\x02", 2);
        // The key has 26 characters, more than the 14 that fit in the marker byte of a binary
        // property list, so the length follows in a byte of its own.
        const auto name = "\x5F\x10" + std::string(1, static_cast<char>(key.size())) + key;
        // A date is stored as the eight bytes of a double, highest byte first, so the bits are
        // copied and not the rounded number.
        const auto date = "\x33" + bridge_test::big_endian_bytes(std::bit_cast<std::uint64_t>(seconds), 8);
        bridge_test::write_bytes(system_applications / "Foo.app/Contents/Info.plist",
                                 bridge_test::binary_plist({dictionary, name, date}, 1));
        const auto listed_items = listed();
        ASSERT_EQ(listed_items.size(), 1u);
        EXPECT_EQ(listed_items[0]["version"], "");
    }
}

// Info.plist files nested far deeper than any real one (3 MB of XML, 0.9 MB
// binary) are read as unreadable: the bundles are listed by their folder
// names with empty fields, and a command looking another application up by
// id answers.
TEST_F(InstalledApplications, DeeplyNestedPropertyListsAreReadAsUnreadable) {
    bridge_test::write_bytes(home_applications / "Deep.app/Contents/Info.plist",
                             bridge_test::nested_arrays_plist(200000, PlistFormat::xml));
    bridge_test::write_bytes(home_applications / "Deeper.app/Contents/Info.plist",
                             bridge_test::nested_arrays_plist(100000, PlistFormat::binary));
    write_bundle(home_applications, "Plain.app",
                 {{"CFBundleIdentifier", "com.example.plain"}, {"CFBundleName", "Plain"}});
    const auto listed_items = listed();
    // Stops the test if an item is missing, since the positions below, and the id taken from the
    // third item, depend on this order.
    ASSERT_EQ(names(listed_items), (std::vector<std::string>{"Deep", "Deeper", "Plain"}));
    for (int i : {0, 1}) {
        EXPECT_EQ(listed_items[i]["version"], "");
        EXPECT_EQ(listed_items[i]["product_code"], "");
    }
    // The search by id has to get past the two unreadable bundles to reach this one.
    const auto plan = bridge({"application-uninstall-plan", "--id", listed_items[2]["id"]});
    EXPECT_EQ(plan.exit_status, 0) << plan.out << plan.err;
    EXPECT_EQ(ordered_json::parse(plan.out)["application"]["name"], "Plain") << plan.out;
}

// Each of the other three breaks one condition: an upper case extension, a bundle one folder too
// deep, and a folder without the extension.
TEST_F(InstalledApplications, OnlyDirectBundlesWithTheLowerCaseExtension) {
    write_bundle(system_applications, "Listed.app", {});
    write_bundle(system_applications, "X.APP", {});
    write_bundle(system_applications, "Utilities/Inner.app", {});
    write_bundle(system_applications, "NotABundle", {});
    EXPECT_EQ(names(listed()), std::vector<std::string>{"Listed"});
}

TEST_F(InstalledApplications, HomeFolderLinkedToTheSystemFolderListsEachBundleOnce) {
    write_bundle(system_applications, "One.app", {});
    write_bundle(system_applications, "Two.app", {});
    // Nothing may exist at the link's path yet, or this call throws. Both folders now lead to the
    // same bundles, which must not be listed twice.
    fs::create_directory_symlink(system_applications, home_applications);
    EXPECT_EQ(names(listed()), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(InstalledApplications, HomeUnsetListsTheSystemFolderOnly) {
    write_bundle(system_applications, "System.app", {});
    write_bundle(home_applications, "Personal.app", {});
    // Shows first that the personal bundle is found with a home set, so its absence below is due
    // to the missing variable alone.
    EXPECT_EQ(names(listed()), (std::vector<std::string>{"Personal", "System"}));
    // Starts the program directly in order to name the environment itself, without HOME.
    const auto run = bridge_test::run_program(bridge_test::bridge_path(), {"installed-applications"},
                                              {{"PATH", "/usr/bin:/bin"},
                                               {"TMPDIR", temp.tmp().string()},
                                               {"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
    EXPECT_EQ(names(items(run)), std::vector<std::string>{"System"});
}

TEST_F(InstalledApplications, LimitKeepsTheFirstFound) {
    for (int i = 0; i < 5; ++i) write_bundle(system_applications, "App" + std::to_string(i) + ".app", {});
    EXPECT_EQ(items(bridge({"installed-applications", "--limit", "2"})).size(), 2u);
    // A limit of zero is raised to one and does not mean an empty or unlimited list.
    EXPECT_EQ(items(bridge({"installed-applications", "--limit", "0"})).size(), 1u);
}

TEST_F(InstalledApplications, PublisherFromTheSecondIdentifierComponent) {
    // The part after the first dot is taken and its first letter raised by Unicode rules: "ß"
    // becomes "SS", so "ßeta" gives "SSeta". Two components are enough, as "com.éclair" shows;
    // without a dot, or with nothing between two dots, the publisher is empty.
    const std::vector<std::pair<std::string, std::string>> cases = {{"com.ßeta.x", "SSeta"},
                                                                    {"org..x", ""},
                                                                    {"nodots", ""},
                                                                    {"com.éclair", "Éclair"},
                                                                    {"com.apple.Safari", "Apple"}};
    // The names P0, P1 and so on make the sorted order equal to the order of the cases. This holds
    // for up to ten cases, because "P10" would sort before "P2".
    for (std::size_t i = 0; i < cases.size(); ++i) {
        write_bundle(system_applications, "P" + std::to_string(i) + ".app",
                     {{"CFBundleName", "P" + std::to_string(i)}, {"CFBundleIdentifier", cases[i].first}});
    }
    const auto listed_items = listed();
    ASSERT_EQ(listed_items.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(listed_items[i]["publisher"], cases[i].second) << cases[i].first;
    }
}

// Either the name or the identifier is enough for protection. A longer name that merely begins
// with the same words, in other case, is not protected, and a protected bundle cannot be
// uninstalled.
TEST_F(InstalledApplications, OwnApplicationIsProtected) {
    write_bundle(system_applications, "Renamed.app", {{"CFBundleName", "KALVOR ravirov"}});
    write_bundle(system_applications, "Own.app",
                 {{"CFBundleName", "Own"}, {"CFBundleIdentifier", "com.kalvor.ravirov"}});
    write_bundle(system_applications, "Other.app", {{"CFBundleName", "Kalvor Ravirov Helper"}});
    const auto listed_items = listed();
    ASSERT_EQ(listed_items.size(), 3u);
    std::map<std::string, std::pair<bool, bool>> flags;
    for (const auto& item : listed_items) flags[item["name"]] = {item["protected"], item["can_uninstall"]};
    EXPECT_EQ(flags["KALVOR ravirov"], std::make_pair(true, false));
    EXPECT_EQ(flags["Own"], std::make_pair(true, false));
    EXPECT_EQ(flags["Kalvor Ravirov Helper"], std::make_pair(false, true));
}

TEST_F(InstalledApplications, LastUseDateFromTheMetadataIndex) {
    // The script picks its answer by the fourth argument, so the bridge has to pass the bundle
    // path there. Any path without a pattern gets the last branch, which prints a valid date but
    // fails.
    bridge_test::write_fixture_tool(root, "/usr/bin/mdls",
                                    "case \"$4\" in\n"
                                    "  */Offset.app) echo '2024-03-05 10:20:30 +0300' ;;\n"
                                    "  */Quoted.app) printf '  \"2024-03-05 10:20:30 +0000\"\\n' ;;\n"
                                    "  */NoOffset.app) echo '2024-03-05 10:20:30' ;;\n"
                                    "  */Null.app) echo '(NULL)' ;;\n"
                                    "  */Early.app) echo '1969-12-31 23:59:59 +0000' ;;\n"
                                    "  *) echo '2024-03-05 10:20:30 +0000'; exit 1 ;;\n"
                                    "esac");
    for (const std::string name : {"Offset", "Quoted", "NoOffset", "Null", "Early", "Failing"}) {
        write_bundle(system_applications, name + ".app", {});
    }
    std::map<std::string, json> last_used;
    for (const auto& item : listed()) last_used[item["name"]] = item["last_used_at_ms"];
    // 10:20:30 at +0300 is 07:20:30 UTC, so this value is 10800000 milliseconds, three hours,
    // below the one for the same clock time at +0000.
    EXPECT_EQ(last_used["Offset"], 1709623230000);
    EXPECT_EQ(last_used["Quoted"], 1709634030000);
    // No date is reported without an offset, for a null answer, for a time before 1970, or when
    // the tool fails despite printing a date.
    for (const char* name : {"NoOffset", "Null", "Early", "Failing"})
        EXPECT_TRUE(last_used[name].is_null()) << name;
}

}  // namespace
