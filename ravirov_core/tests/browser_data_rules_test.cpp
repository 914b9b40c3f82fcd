/*
 * Checks that each browser cleanup rule finds its own files and no others. One temporary home is
 * filled with the files of several browser profiles, then every rule in a table is looked up by
 * id, scanned against that home and compared with the list of names it should find. Since all the
 * files exist before the first scan, the files of one rule also serve as wrong answers for the
 * others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ravirov_core/cleanup_rule.h"
#include "ravirov_core/rule_scan.h"
#include "temp_folder.h"

namespace {
namespace fs = std::filesystem;

// These prefixes are relative to the home folder and end in a slash, so a file name can be
// appended directly. The same strings serve to create the files and to state the expected results.
const std::string kChrome = "Library/Application Support/Google/Chrome/Default/";
const std::string kFirefox = "Library/Application Support/Firefox/Profiles/abc.default/";
const std::string kSafari = "Library/Safari/";
const std::string kCookies = "Library/Cookies/";

TEST(BrowserDataRules, PatternsPickExactlyTheNamedFiles) {
    ravirov_test::TempFolder home;
    // Ten of these 32 files belong to no rule below. They are near misses, such as "Cookies.old"
    // beside "Cookies", "key3.db" beside "key4.db", or "Session Storage" beside "Sessions", and
    // they catch a pattern that has become too wide.
    const std::vector<std::string> files = {kChrome + "Cookies",
                                            kChrome + "Cookies-journal",
                                            kChrome + "Cookies.old",
                                            kChrome + "History",
                                            kChrome + "History-journal",
                                            kChrome + "History Provider Cache",
                                            kChrome + "Visited Links",
                                            kChrome + "Visited Links-journal",
                                            kChrome + "Web Data",
                                            kChrome + "Web Data-journal",
                                            kChrome + "Login Data",
                                            kChrome + "Login Data For Account",
                                            kChrome + "Login Data-journal",
                                            kChrome + "Sessions/Session_1",
                                            kChrome + "Sessions/Tabs_1",
                                            kChrome + "Session Storage/000003.log",
                                            kChrome + "Preferences",
                                            kFirefox + "cookies.sqlite",
                                            kFirefox + "cookies.sqlite-wal",
                                            kFirefox + "formhistory.sqlite",
                                            kFirefox + "logins.json",
                                            kFirefox + "key4.db",
                                            kFirefox + "key3.db",
                                            kFirefox + "sessionstore.jsonlz4",
                                            kFirefox + "sessionstore-backups/recovery.jsonlz4",
                                            kFirefox + "places.sqlite",
                                            kSafari + "History.db",
                                            kSafari + "History.db-wal",
                                            kSafari + "LastSession.plist",
                                            kSafari + "Bookmarks.plist",
                                            kCookies + "Cookies.binarycookies",
                                            kCookies + "HSTS.plist"};
    for (const auto& file : files) home.file(file, 1);

    // Companion files are not treated alike: the cookie and history rules take the "-journal" and
    // "-wal" files listed here, while "Web Data-journal" and "Login Data-journal" are left out of
    // autofill and passwords. A new file in the list above must be added here too if a rule should
    // pick it up.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"browser_cookies",
         {kChrome + "Cookies", kChrome + "Cookies-journal", kFirefox + "cookies.sqlite",
          kFirefox + "cookies.sqlite-wal", kCookies + "Cookies.binarycookies"}},
        {"browser_history",
         {kChrome + "History", kChrome + "History-journal", kChrome + "Visited Links",
          kChrome + "Visited Links-journal", kSafari + "History.db", kSafari + "History.db-wal"}},
        {"browser_sessions",
         {kChrome + "Sessions/Session_1", kChrome + "Sessions/Tabs_1", kFirefox + "sessionstore.jsonlz4",
          kFirefox + "sessionstore-backups/recovery.jsonlz4", kSafari + "LastSession.plist"}},
        {"browser_autofill", {kChrome + "Web Data", kFirefox + "formhistory.sqlite"}},
        {"browser_passwords",
         {kChrome + "Login Data", kChrome + "Login Data For Account", kFirefox + "logins.json",
          kFirefox + "key4.db"}},
    };

    ravirov::RuleEnvironment environment;
    // Points the rules at the temporary folder, so the scan looks at the files made above and not
    // at the real home.
    environment.home = home.path();
    for (const auto& [id, names] : expected) {
        const auto rule = ravirov::named_rule(id, environment);
        // The rule is dereferenced next, so an unknown id has to end the test here.
        ASSERT_TRUE(rule) << id;
        const auto report = ravirov::scan_rule(*rule, 500, 10);
        std::vector<std::string> found;
        for (const auto& file : report.files)
            found.push_back(file.path.lexically_relative(home.path()).string());
        // Both lists are sorted, so the test does not depend on the order in which the scan
        // reports files.
        std::sort(found.begin(), found.end());
        // The table is iterated as const, so the names are copied before sorting.
        auto wanted = names;
        std::sort(wanted.begin(), wanted.end());
        // Comparing whole lists catches a missing file, an extra one and a file reported twice.
        EXPECT_EQ(found, wanted) << id;
    }
}

}  // namespace
