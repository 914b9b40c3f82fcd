/*
 * Exercises the listing, planning and removal of the data that sites leave in browser profiles, on
 * a folder tree built below a temporary home. SetUp writes files of known sizes and then sets
 * their times, so the expected totals and last-use values are exact. The fixture tests mostly send
 * command words through run and read the JSON line or the error that comes back. An execution
 * needs the digest of a plan made earlier for the same site, so those tests ask for the plan
 * first. The tree is built again for each fixture test, so a removal in one does not reach the
 * next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "browser_system.h"
#include "browsers/directory_stats.h"
#include "browsers/site_origin.h"
#include "frame/dispatch.h"
#include "ravirov_core/cleanup_plan.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BrowserSystem;
using bridge_test::ScopedEnvironment;
using bridge_test::TempHome;
using nlohmann::ordered_json;

// Seconds since the epoch. The two later values are given to one entry each, so the last use of a
// merged row shows which entry it was taken from.
constexpr std::int64_t kOlder = 1700000000;
constexpr std::int64_t kChromeNewest = 1700000500;
constexpr std::int64_t kFirefoxNewest = 1700000900;

TEST(BrowserOrigin, FolderNamesOfSites) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https_example.com_0.indexeddb.leveldb", "https://example.com"},
        {"https_example.com_0.indexeddb.blob", "https://example.com"},
        {"http_localhost_8080", "http://localhost"},
        {"https_Example.COM_", "https://Example.COM"},
        {"https_example.com_8a", "https://example.com_8a"},
        {"  https_example.com_443.indexeddb  ", "https://example.com"},
        {"https+++mozilla.org", "https://mozilla.org"},
        {"https+++mozilla.org^userContextId=2", "https://mozilla.org"},
        {"http+++LOCALHOST^x", "http://LOCALHOST"},
        {"https_intranet_0.indexeddb.leveldb", ""},
        {"chrome-extension_abcdef_0.indexeddb.leveldb", ""},
        {"https_my.extension.test_0", ""},
        {"https_devtools.example_0", ""},
        {"moz-extension+++0123", ""},
        {"file__0.indexeddb.leveldb", ""},
        {"https____", ""},
    };
    for (const auto& [name, origin] : cases) {
        EXPECT_EQ(bridge::browser_origin_domain(name).value_or(""), origin) << name;
    }
}

// A Chrome profile, a folder named like one that is not, a Firefox profile
// and the same profile name under Opera and Opera GX, below a home whose own
// path holds the word "edge".
class BrowserSites : public ::testing::Test {
  protected:
    // Members are initialised in the order of their declaration, so temp has to stay first: home
    // and system are built from it, and the two profile paths from home.
    TempHome temp;
    fs::path home = temp.root() / "hedge";
    fs::path chrome = home / "Library/Application Support/Google/Chrome/Profile 3";
    fs::path firefox = home / "Library/Application Support/Firefox/Profiles/abcd.default-release";
    BrowserSystem system{temp.root()};
    ScopedEnvironment environment;

    void SetUp() override {
        // The commands must see only the test tree. The other two variables are unset so that
        // values from the machine running the tests cannot lead to another home or trash folder.
        environment.set("HOME", home.string());
        environment.unset("USERPROFILE");
        environment.unset("XDG_DATA_HOME");
        // The two example.com folders hold 100 + 20 and 30 bytes, which makes the 150 of their
        // merged inventory row.
        write(chrome / "IndexedDB/https_example.com_0.indexeddb.leveldb/000003.log", 100);
        write(chrome / "IndexedDB/https_example.com_0.indexeddb.leveldb/LOCK", 20);
        write(chrome / "IndexedDB/https_example.com_0.indexeddb.blob/1/00/a", 30);
        write(chrome / "IndexedDB/http_localhost_8080.indexeddb.leveldb/x", 40);
        // Entries that must not be listed get 500 bytes, more than the largest real row, so
        // counting one by mistake would show at once in the order and the sizes.
        write(chrome / "IndexedDB/chrome-extension_abc_0.indexeddb.leveldb/x", 500);
        write(chrome / "IndexedDB/https_intranet_0.indexeddb.leveldb/x", 500);
        write(chrome / "IndexedDB/https_stray.com_0.indexeddb.leveldb", 500);  // a file, not a folder
        // A link to a real site folder under the name of another site. linked.com must neither
        // appear in the inventory nor be accepted for a plan.
        fs::create_directory_symlink(chrome / "IndexedDB/https_example.com_0.indexeddb.blob",
                                     chrome / "IndexedDB/https_linked.com_0.indexeddb.blob");
        write(chrome / "Service Worker/Database/https_news.example.org_0/x", 60);
        // Differs from a real profile name only by the missing space. With 999 bytes it would head
        // the inventory if it were accepted.
        write(chrome.parent_path() / "Profile3/IndexedDB/https_other.com_0.indexeddb.leveldb/x", 999);
        // The plain folder and the one with a userContextId belong to one origin and count as one
        // row of 70 + 10 = 80 bytes.
        write(firefox / "storage/default/https+++mozilla.org/ls/data.sqlite", 70);
        write(firefox / "storage/default/https+++mozilla.org^userContextId=2/idb/x", 10);
        write(firefox / "storage/default/moz-extension+++abc/x", 5);
        // The same site and profile name in both Opera folders, so the inventory has to add 7 + 8
        // = 15 bytes into one row.
        write(home /
                  "Library/Application Support/com.operasoftware.Opera/Default/IndexedDB/"
                  "https_opera.com_0.indexeddb.leveldb/x",
              7);
        write(home /
                  "Library/Application Support/com.operasoftware.OperaGX/Default/IndexedDB/"
                  "https_opera.com_0.indexeddb.leveldb/x",
              8);
        // This has to come after all writes, because creating an entry changes the modification
        // time of its parent folder. Setting times leaves the parent's modification time alone, so
        // the order within the loop does not matter.
        for (const auto& entry : fs::recursive_directory_iterator(home)) stamp(entry.path(), kOlder);
        // One newest time sits on a file three levels down and the other on a folder, so last use
        // must take both kinds of entry into account.
        stamp(chrome / "IndexedDB/https_example.com_0.indexeddb.blob/1/00/a", kChromeNewest);
        stamp(firefox / "storage/default/https+++mozilla.org^userContextId=2/idb", kFirefoxNewest);
    }

    // Missing parent folders are created first, since opening the stream would fail without them.
    static void write(const fs::path& path, std::size_t size) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    }

    // Sets access and modification time to the given second plus 123 ms, so that a result rounded
    // to whole seconds would be noticed. ASSERT_EQ requires a function returning void, and a
    // failure leaves only this helper, not the calling test.
    static void stamp(const fs::path& path, std::int64_t seconds) {
        const timespec times[2] = {{seconds, 123000000}, {seconds, 123000000}};
        // With AT_SYMLINK_NOFOLLOW a link gets the time itself instead of passing it on to its
        // target.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }

    // Builds one expected inventory row. The order of the keys matters because the row ends up in
    // a text comparison; the 123 added to the milliseconds matches the fraction set by stamp, so
    // 1700000000 becomes 1700000000123.
    static ordered_json item(std::string browser, std::string profile, std::string domain,
                             std::string data_type, std::uint64_t size, std::int64_t seconds) {
        return {{"browser", browser},     {"profile", profile}, {"domain", domain},
                {"data_type", data_type}, {"size_bytes", size}, {"last_used_at_ms", seconds * 1000 + 123}};
    }

    // Runs a command inside the test process. Progress answers are dropped and only the final one
    // is returned.
    bridge::Answer run(const bridge::Arguments& args) {
        return bridge::answer_command(args, [](const bridge::Answer&) {});
    }

    // Other tests rely on the positions used here: index 0 is the command word, and 2, 4 and 6 are
    // the browser, profile and domain values.
    static bridge::Arguments site(const std::string& word, const std::string& browser,
                                  const std::string& profile, const std::string& domain,
                                  const std::string& data_type) {
        return {word,       "--browser", browser,       "--profile", profile,
                "--domain", domain,      "--data-type", data_type};
    }

    static bridge::Arguments chrome_site(const std::string& word) {
        return site(word, "Google Chrome", "Profile 3", "https://example.com", "IndexedDB");
    }

    // Takes the arguments by value, so the caller's list stays as it was and can be extended in a
    // different way for each case.
    static bridge::Arguments with(bridge::Arguments args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    ordered_json json_of(const bridge::Answer& answer) { return ordered_json::parse(answer.line()); }

    // Where trashed folders are expected while XDG_DATA_HOME is unset. SetUp does not create this
    // folder, which lets a test show that nothing went to the trash.
    fs::path trash_files() const { return home / ".local/share/Trash/files"; }
};

TEST_F(BrowserSites, InventoryMergesEachSitesFoldersPerProfileAndType) {
    ordered_json expected = {
        {"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"skipped", 0}, {"truncated", false}};
    // Rows run from the largest to the smallest. Each one sums the folders of one site, profile
    // and data type and carries the newest time found in them.
    expected["items"] = {
        item("Google Chrome", "Profile 3", "https://example.com", "IndexedDB", 150, kChromeNewest),
        item("Mozilla Firefox", "abcd.default-release", "https://mozilla.org",
             "Локальное хранилище / IndexedDB", 80, kFirefoxNewest),
        item("Google Chrome", "Profile 3", "https://news.example.org", "Service Worker", 60, kOlder),
        item("Google Chrome", "Profile 3", "http://localhost", "IndexedDB", 40, kOlder),
        item("Opera", "Default", "https://opera.com", "IndexedDB", 15, kOlder),
    };
    // Comparing the dumped text also checks the order of the fields and that no further field or
    // row is present.
    EXPECT_EQ(run({"browser-domain-inventory"}).line(), expected.dump());

    // The limit keeps the first two rows of the sorted list, 150 and 80 bytes, and the cut is
    // reported in truncated.
    const auto cut = json_of(run({"browser-domain-inventory", "--limit", "2"}));
    EXPECT_TRUE(cut["truncated"]);
    EXPECT_EQ(cut["items"].size(), 2u);
    EXPECT_EQ(cut["items"][1]["domain"], "https://mozilla.org");
}

TEST_F(BrowserSites, DirectoryStatsStopAtTheirPathBudget) {
    const auto folder = chrome / "IndexedDB/https_example.com_0.indexeddb.leveldb";
    EXPECT_EQ(bridge::browser_directory_stats(folder).bytes, 120u);
    // The folder itself and one of its two files.
    EXPECT_LT(bridge::browser_directory_stats(folder, 2).bytes, 120u);
    // A budget of one path is used up by the folder itself, so no file is counted.
    EXPECT_EQ(bridge::browser_directory_stats(folder, 1).bytes, 0u);
    // A missing folder has no time at all, which must stay distinct from a time of zero.
    EXPECT_EQ(bridge::browser_directory_stats(home / "missing").latest_modified_ms, std::nullopt);
}

TEST_F(BrowserSites, PlanHoldsTheSiteFoldersOfTheInventoryRow) {
    const auto plan = json_of(run(chrome_site("browser-domain-cleanup-plan")));
    EXPECT_EQ(plan["status"], "ok");
    EXPECT_EQ(plan["rule_id"], "browser_domain");
    EXPECT_EQ(plan["total_bytes"], 150);
    EXPECT_EQ(plan["total"], "150 Б");
    EXPECT_EQ(plan["requires_elevation"], false);
    ASSERT_EQ(plan["items"].size(), 2u);
    // The items are in path order, so ".blob" with 30 bytes comes before ".leveldb" with 100 + 20
    // = 120.
    const auto blob = chrome / "IndexedDB/https_example.com_0.indexeddb.blob";
    EXPECT_EQ(plan["items"][0]["path"], blob.string());
    EXPECT_EQ(plan["items"][0]["size_bytes"], 30);
    // The id is derived from the rule, path and size. The last argument is true for this folder,
    // whereas the file items in the cleanup plan tests use false.
    EXPECT_EQ(plan["items"][0]["id"], ravirov::cleanup_item_id("browser_domain", blob, 30, true));
    EXPECT_EQ(plan["items"][1]["size_bytes"], 120);

    // One profile name under Opera and Opera GX is one profile of Opera.
    const auto opera = json_of(
        run(site("browser-domain-cleanup-plan", "Opera", "Default", "https://opera.com", "IndexedDB")));
    EXPECT_EQ(opera["items"].size(), 2u);
    EXPECT_EQ(opera["total_bytes"], 15);
}

TEST_F(BrowserSites, ExecutionMovesTheSiteFoldersToTheTrash) {
    const auto plan = json_of(run(chrome_site("browser-domain-cleanup-plan")));
    const std::string digest = plan["digest_sha256"];
    // The same hexadecimal number in other letters. The digest is compared as text, so this must
    // be refused.
    std::string upper = digest;
    // The parameter is an unsigned char because std::toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // The refused run must leave the folders in place, since the next run still has to move both
    // of them.
    const auto refused = run(with(chrome_site("execute-browser-domain-cleanup"), {"--digest", upper}));
    EXPECT_EQ(refused.error()->code, "plan_changed");
    EXPECT_EQ(refused.error()->message, "Данные сайта изменились после просмотра; выполните анализ заново");

    const auto done = json_of(run(with(chrome_site("execute-browser-domain-cleanup"), {"--digest", digest})));
    EXPECT_EQ(done["status"], "completed");
    EXPECT_EQ(done["digest_sha256"], digest);
    EXPECT_EQ(done["moved"], 2);
    EXPECT_EQ(done["moved_bytes"], 150);
    EXPECT_FALSE(fs::exists(chrome / "IndexedDB/https_example.com_0.indexeddb.leveldb"));
    // The folder goes to the trash as a whole, under its own name and with its files.
    EXPECT_TRUE(fs::exists(trash_files() / "https_example.com_0.indexeddb.leveldb/000003.log"));
    EXPECT_TRUE(fs::exists(trash_files() / "https_example.com_0.indexeddb.blob"));
    // With both folders gone, asking for the plan gives an error and not a plan without items.
    EXPECT_EQ(run(chrome_site("browser-domain-cleanup-plan")).error()->code, "browser_domain_not_found");
}

TEST_F(BrowserSites, PermanentExecutionOfChosenItemsRemovesOnlyThem) {
    const auto firefox_site =
        site("execute-browser-domain-cleanup", "Mozilla Firefox", "abcd.default-release",
             "https://mozilla.org", "Локальное хранилище / IndexedDB");
    // The plan is asked for with the same site values, only the word differs, so its digest fits
    // the execution that follows.
    auto plan_args = firefox_site;
    plan_args[0] = "browser-domain-cleanup-plan";
    const auto plan = json_of(run(plan_args));
    ASSERT_EQ(plan["items"].size(), 2u);
    const std::string digest = plan["digest_sha256"];
    // The first item is the folder without "^userContextId=2", as the shorter name sorts first;
    // the checks at the end of the test depend on this.
    const std::string first = plan["items"][0]["id"];
    std::string upper = first;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });

    // The upper-case id has an acceptable form but matches no item, hence selection_changed, while
    // "abc" is rejected for its form. Naming an item twice is an error and is not reduced to one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
        {{"--item-id", upper}, "selection_changed"},
        {{"--item-id", first, "--item-id", first}, "invalid_selection"},
        {{"--item-id", "abc"}, "invalid_selection"},
        {{"--destination", "secure"}, "invalid_destination"},
    };
    for (const auto& [extra, code] : refusals) {
        // extra[1] is the value of the first added option and tells the cases apart in a failure
        // message.
        EXPECT_EQ(run(with(with(firefox_site, {"--digest", digest}), extra)).error()->code, code) << extra[1];
    }

    // The digest is still that of the whole plan with two items; --item-id narrows what is
    // removed, so planned is 1.
    const auto done = json_of(
        run(with(firefox_site, {"--digest", digest, "--destination", "permanent", "--item-id", first})));
    EXPECT_EQ(done["status"], "completed");
    EXPECT_EQ(done["planned"], 1);
    EXPECT_EQ(done["moved"], 1);
    EXPECT_FALSE(fs::exists(firefox / "storage/default/https+++mozilla.org"));
    EXPECT_TRUE(fs::exists(firefox / "storage/default/https+++mozilla.org^userContextId=2"));
    // A permanent removal does not even create the trash folder.
    EXPECT_FALSE(fs::exists(trash_files()));
}

TEST_F(BrowserSites, ExecutionWaitsUntilNoBrowserRuns) {
    // The browser started is Firefox although the site belongs to Chrome, so the refusal does not
    // depend on whose data is to be cleaned. The plan itself is still answered meanwhile.
    system.start("firefox");
    const auto plan = json_of(run(chrome_site("browser-domain-cleanup-plan")));
    const auto answer =
        run(with(chrome_site("execute-browser-domain-cleanup"), {"--digest", plan["digest_sha256"]}));
    EXPECT_EQ(answer.error()->code, "browser_busy");
    EXPECT_EQ(answer.error()->message, "Закройте браузер перед очисткой данных сайта");
    EXPECT_TRUE(fs::exists(chrome / "IndexedDB/https_example.com_0.indexeddb.leveldb"));
}

TEST_F(BrowserSites, SiteValuesAreCheckedBeforeAnythingIsRead) {
    const std::string plan = "browser-domain-cleanup-plan";
    // Profile values such as ".." would lead out of the profile folder and are refused by their
    // form. The last three cases have well-formed values and fail in the lookup: localhost has no
    // Service Worker folder, Profile3 is not a profile, and linked.com exists only as a link.
    const std::vector<std::pair<bridge::Arguments, std::string>> cases = {
        {site(plan, "Safari", "Default", "https://apple.com", "IndexedDB"), "invalid_browser"},
        {site(plan, "Google Chrome", "..", "https://example.com", "IndexedDB"), "invalid_browser_profile"},
        {site(plan, "Google Chrome", "Profile 3/..", "https://example.com", "IndexedDB"),
         "invalid_browser_profile"},
        {site(plan, "Google Chrome", std::string(129, 'p'), "https://example.com", "IndexedDB"),
         "invalid_browser_profile"},
        {site(plan, "Google Chrome", "Profile 3", "https://intranet", "IndexedDB"), "invalid_browser_domain"},
        {site(plan, "Google Chrome", "Profile 3", "https://exa mple.com", "IndexedDB"),
         "invalid_browser_domain"},
        {site(plan, "Google Chrome", "Profile 3", "ftp://example.com", "IndexedDB"),
         "invalid_browser_domain"},
        {site(plan, "Google Chrome", "Profile 3", "https://example.com", "Локальное хранилище / IndexedDB"),
         "invalid_browser_data_type"},
        {site(plan, "Google Chrome", "Profile 3", "http://localhost", "Service Worker"),
         "browser_domain_not_found"},
        {site(plan, "Google Chrome", "Profile3", "https://other.com", "IndexedDB"),
         "browser_domain_not_found"},
        {site(plan, "Google Chrome", "Profile 3", "https://linked.com", "IndexedDB"),
         "browser_domain_not_found"},
    };
    for (const auto& [args, code] : cases) {
        const auto answer = run(args);
        // Stops the test here if the answer is not an error, because the next checks read through
        // error().
        ASSERT_TRUE(answer.is_error()) << args[2] << " " << args[4] << " " << args[6];
        EXPECT_EQ(answer.error()->code, code) << args[4] << " " << args[6];
        // The cases share one message, so only the code tells a caller which value was refused.
        EXPECT_EQ(answer.error()->message, "Данные выбранного сайта не прошли проверку");
    }
    // Missing options are reported before bad values: the second call has an unusable domain as
    // well, yet the answer names the missing profile.
    EXPECT_EQ(run({plan, "--profile", "Default"}).error()->code, "missing_browser");
    EXPECT_EQ(run({plan, "--browser", "Opera", "--domain", "x"}).error()->code, "missing_profile");
    EXPECT_EQ(run(chrome_site("execute-browser-domain-cleanup")).error()->message,
              "Digest подтверждённого плана не указан");
}

}  // namespace
