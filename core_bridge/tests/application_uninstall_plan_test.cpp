/*
 * Checks what the uninstall plan lists for an application: the bundle first, then leftovers under
 * the home's Library found by identifier or name, with their sizes, ids and digest. The fixture
 * writes Foo.app, gets its id from the installed list and asks for the plan by that id. Row ids
 * and digests are computed again here from the printed fields, so any change to the hashed layout
 * fails these tests. Other cases cover unusable names, a missing home, running processes, and
 * folders that are huge or unreadable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "browser_system.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::BridgeRun;
using bridge_test::BrowserSleeper;
using bridge_test::BrowserSystem;
using bridge_test::TempHome;
using bridge_test::write_bytes;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::string_view kIdentifier = "com.example.foo";

// One expected leftover row.
struct Row {
    fs::path path;
    std::string category;
    std::string kind;
    std::uint64_t size;
    std::string risk;
    bool selected;
};

// Measures the bundle from the disk, since its size depends on what write_bundle creates. Only
// regular files count; folders add nothing.
std::uint64_t regular_file_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    return total;
}

std::string residual_id(const std::string& application_id, const std::string& kind,
                        const std::string& location) {
    // The NUL bytes keep neighbouring fields apart, so that "ab" with "c" hashes differently from
    // "a" with "bc". The first one is a std::string because adding a char to a string literal
    // would move the pointer instead of appending.
    return ravirov::sha256_hex("kalvor-application-residual-v1" + std::string(1, '\0') + application_id +
                               '\0' + kind + '\0' + location);
}

// The digest over the printed plan, computed the long way.
std::string plan_digest(const ordered_json& plan) {
    // Only the fields hashed below affect the digest. Category, risk, the default selection and
    // the warnings are left out, so a change in those alone leaves it the same.
    const auto& application = plan["application"];
    std::string input = "kalvor-application-uninstall-plan-v1";
    for (const auto* key : {"id", "name", "version"}) input += '\0' + application[key].get<std::string>();
    input += '\0' + application["product_code"].get<std::string>();
    // Rows go in as printed, so their order counts, and a plan shortened by a limit has a digest
    // of its own.
    for (const auto& residual : plan["residuals"]) {
        input += '\0' + residual["id"].get<std::string>() + '\0' + residual["kind"].get<std::string>() +
                 '\0' + residual["location"].get<std::string>();
        auto size = residual["size_bytes"].get<std::uint64_t>();
        // Appends the size as eight bytes, lowest first: 258 becomes 02 01 and six zero bytes. The
        // fixed width makes a separator after it unnecessary.
        for (int i = 0; i < 8; ++i, size >>= 8) input += static_cast<char>(size & 0xFF);
    }
    return ravirov::sha256_hex(input);
}

// Foo.app in the temporary home's Applications; the test system root lists
// only the test's own processes.
class UninstallPlan : public ::testing::Test {
  protected:
    // Declared first because system and library are both built from it; members are initialised in
    // the order of declaration.
    TempHome temp;
    BrowserSystem system{temp.root()};
    fs::path library = temp.home() / "Library";

    // The file name stays Foo.app whatever the values say, so the tests can vary the name and
    // identifier inside the bundle alone. The path is made canonical to match the locations in the
    // plan.
    fs::path bundle_with(const std::map<std::string, std::string>& values, const fs::path& folder) {
        return fs::canonical(bridge_test::write_bundle(folder, "Foo.app", values));
    }

    fs::path foo_bundle() {
        return bundle_with({{"CFBundleIdentifier", std::string(kIdentifier)},
                            {"CFBundleName", "Foo"},
                            {"CFBundleShortVersionString", "1.0"}},
                           temp.home() / "Applications");
    }

    BridgeRun bridge(const std::vector<std::string>& args, std::map<std::string, std::string> extra = {}) {
        // emplace keeps a system root the caller has already put in extra and adds the fixture's
        // only when there is none.
        extra.emplace("KALVOR_TEST_SYSTEM_ROOT", system.root().string());
        return bridge_test::run_bridge(temp, args, extra);
    }

    // For commands that should succeed. A failing exit status is recorded with both output streams
    // before parsing, which throws if the output is not JSON. The ordered type keeps the keys as
    // printed, which the key order checks and the digest rely on.
    ordered_json answer(const std::vector<std::string>& args) {
        const auto run = bridge(args);
        EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
        return ordered_json::parse(run.out);
    }

    // Looks the id up anew on each call, so it follows bundles written or replaced during a test.
    // With no application listed, at(0) throws.
    std::string application_id() { return answer({"installed-applications"})["items"].at(0)["id"]; }

    ordered_json plan(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"application-uninstall-plan", "--id", application_id()};
        args.insert(args.end(), more.begin(), more.end());
        return answer(args);
    }

    std::vector<std::string> locations(const ordered_json& plan_answer) {
        std::vector<std::string> result;
        for (const auto& residual : plan_answer["residuals"]) result.push_back(residual["location"]);
        return result;
    }
};

TEST_F(UninstallPlan, LeftoversInTableOrderWithTheirDigest) {
    const auto bundle = foo_bundle();
    // The files are written in a different order from the rows expected below, so the result
    // cannot depend on the order of creation. Each has its own length to reveal sizes given to the
    // wrong row; the cache is the sum 3 + 5 = 8.
    write_bytes(library / "Caches" / kIdentifier / "a", "123");
    write_bytes(library / "Caches" / kIdentifier / "nested/b", "12345");
    write_bytes(library / "Preferences/com.example.foo.plist", "1234567");
    write_bytes(library / "LaunchAgents/com.example.foo.plist", "12345678901");
    write_bytes(library / "Application Support/Foo/data", "1234567890123");
    write_bytes(library / "Logs/Other/x.log", "1");  // another application's logs

    const auto first = plan();
    const std::string id = first["application"]["id"];
    // The bundle leads and the leftovers follow in the order of the folder table. Application
    // Support matches by the name Foo, the others by the identifier. Application data is the only
    // row not selected by default, as it may hold the user's own work.
    const std::vector<Row> rows{
        {bundle, "Приложение", "application", regular_file_bytes(bundle), "low", true},
        {library / "Application Support/Foo", "Данные приложения", "file", 13, "medium", false},
        {library / "Caches" / kIdentifier, "Кэш", "file", 8, "low", true},
        {library / "Preferences/com.example.foo.plist", "Настройки", "file", 7, "low", true},
        {library / "LaunchAgents/com.example.foo.plist", "Фоновая служба", "file", 11, "medium", true},
    };
    ASSERT_EQ(first["residuals"].size(), rows.size()) << first.dump();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& residual = first["residuals"][i];
        const auto location = rows[i].path.string();
        EXPECT_EQ(residual["location"], location);
        // The id is tied to the application, the kind and the path but not to the size, so a row
        // keeps its id while its files grow.
        EXPECT_EQ(residual["id"], residual_id(id, rows[i].kind, location));
        EXPECT_EQ(residual["category"], rows[i].category) << location;
        EXPECT_EQ(residual["kind"], rows[i].kind) << location;
        EXPECT_EQ(residual["size_bytes"], rows[i].size) << location;
        EXPECT_EQ(residual["risk"], rows[i].risk) << location;
        EXPECT_EQ(residual["selected_by_default"], rows[i].selected) << location;
        EXPECT_EQ(residual["recoverable"], true);
        EXPECT_EQ(residual["requires_elevation"], false);
        total += rows[i].size;
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"protocol_version", "status", "source", "digest_sha256",
                                              "application", "residuals", "total_bytes", "requires_elevation",
                                              "warnings", "busy_objects", "impact_analysis"}));
    EXPECT_EQ(first["status"], "validated");
    EXPECT_EQ(first["total_bytes"], total);
    EXPECT_EQ(first["requires_elevation"], false);
    EXPECT_EQ(first["warnings"],
              json({"Пакет приложения перемещается в Корзину вместе с выбранными остатками.",
                    "Пользовательские данные не выбираются автоматически.",
                    "Файлы удаляются через системную Корзину."}));
    EXPECT_EQ(first["busy_objects"], json::array());
    EXPECT_EQ(first["impact_analysis"]["status"], "partial");
    EXPECT_EQ(first["digest_sha256"], plan_digest(first));

    // With nothing changed on disk a second plan has the same digest, which is what lets the
    // execute command recognise a confirmed plan.
    EXPECT_EQ(plan()["digest_sha256"], first["digest_sha256"]);
    // One more byte takes the cache from 8 to 9. The ids stay as they were, so the new digest
    // comes from the size alone.
    write_bytes(library / "Caches" / kIdentifier / "a", "1234");
    const auto grown = plan();
    EXPECT_EQ(grown["digest_sha256"], plan_digest(grown));
    EXPECT_NE(grown["digest_sha256"], first["digest_sha256"]);

    // The limit counts the bundle as a row, so 1 leaves no leftovers, and the digest covers just
    // the row that is shown.
    const auto bundle_only = plan({"--limit", "1"});
    EXPECT_EQ(locations(bundle_only), std::vector<std::string>{bundle.string()});
    EXPECT_EQ(bundle_only["digest_sha256"], plan_digest(bundle_only));
    EXPECT_NE(bundle_only["digest_sha256"], grown["digest_sha256"]);
}

TEST_F(UninstallPlan, NamesAndIdentifiersThatCannotNameALeftover) {
    // Puts a folder in place for every name that could match. A case that expects no leftovers
    // then passes because the name was rejected and not because the folder was missing.
    for (const auto* folder : {"Caches", "Containers", "Application Support/x", "Logs/x"}) {
        fs::create_directories(library / folder / kIdentifier);
    }
    // These would be found if the name "a/b" were joined to the path as it stands and reached into
    // a subfolder.
    fs::create_directories(library / "Application Support/a/b");
    fs::create_directories(library / "Logs/a/b");
    struct Case {
        std::map<std::string, std::string> values;
        std::vector<std::string> leftovers;  // below Library, after the bundle
    };
    // Without a usable identifier, missing or blank, the name x finds nothing although Application
    // Support/x exists. Spaces and line ends around an identifier are trimmed before matching. A
    // name or identifier of "..", or a name with a slash or backslash, is not used, since it could
    // lead out of the folder being searched; a good identifier still counts beside a bad name.
    const std::vector<Case> cases{
        {{{"CFBundleName", "x"}}, {}},
        {{{"CFBundleName", "x"}, {"CFBundleIdentifier", " \t "}}, {}},
        {{{"CFBundleName", ".."}, {"CFBundleIdentifier", std::string(kIdentifier)}},
         {"Caches/com.example.foo", "Containers/com.example.foo"}},
        {{{"CFBundleName", " a/b "}, {"CFBundleIdentifier", " com.example.foo\n"}},
         {"Caches/com.example.foo", "Containers/com.example.foo"}},
        {{{"CFBundleName", "a\\b"}, {"CFBundleIdentifier", ".."}}, {}},
    };
    for (const auto& [values, leftovers] : cases) {
        const auto bundle = bundle_with(values, temp.home() / "Applications");
        std::vector<std::string> expected{bundle.string()};
        for (const auto& leftover : leftovers) expected.push_back((library / leftover).string());
        EXPECT_EQ(locations(plan()), expected) << values.at("CFBundleName");
        // Each case writes Foo.app to the same path, so it is removed to carry nothing over into
        // the next.
        fs::remove_all(bundle);
    }
}

TEST_F(UninstallPlan, WithoutAHomeOnlyTheBundleIsListed) {
    const auto bundle =
        bundle_with({{"CFBundleIdentifier", std::string(kIdentifier)}, {"CFBundleName", "Foo"}},
                    system.root() / "Applications");
    // A matching cache does exist in the temporary home. It would appear as a second row if the
    // command found that home by some other way.
    fs::create_directories(library / "Caches" / kIdentifier);
    // Calls the program directly and passes no HOME, unlike the fixture's bridge helper, which
    // works with the temporary home. The id is fetched under the same conditions as the plan.
    const auto listed = bridge_test::run_program(bridge_test::bridge_path(), {"installed-applications"},
                                                 {{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
    const std::string id = json::parse(listed.out)["items"].at(0)["id"];
    const auto run =
        bridge_test::run_program(bridge_test::bridge_path(), {"application-uninstall-plan", "--id", id},
                                 {{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_EQ(locations(ordered_json::parse(run.out)), std::vector<std::string>{bundle.string()});
}

TEST_F(UninstallPlan, BusyProcessesInDeclarationOrder) {
    const auto bundle = foo_bundle();
    // Runs a real process from a program copied into the bundle, so its path lies inside the
    // application. The process list under the test system root shows it only after system.show.
    BrowserSleeper sleeper(bundle / "Contents/MacOS/Foo", false, BrowserSleeper::Placement::copied);
    system.show(sleeper.pid());
    const auto first = plan();
    ASSERT_EQ(first["busy_objects"].size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : first["busy_objects"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "kind", "pid", "path", "state", "close_supported",
                                              "reason"}));
    EXPECT_EQ(first["busy_objects"][0]["pid"], sleeper.pid());
    // The id of a busy process has to stay the same between runs and between the two commands, so
    // that an entry seen in one answer can be found in the other.
    EXPECT_EQ(plan()["busy_objects"][0]["id"], first["busy_objects"][0]["id"]);
    EXPECT_EQ(answer({"application-busy", "--id", application_id()})["busy_objects"][0]["id"],
              first["busy_objects"][0]["id"]);
}

// A folder in memory: a disk takes minutes to make and remove 300,000 files.
class MemoryFolder {
  public:
    MemoryFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; path_ is
        // set only after that.
        std::string pattern = "/dev/shm/kalvor-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~MemoryFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, or while the other object still uses it.
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST_F(UninstallPlan, HugeAndUnreadableLeftoversAreMeasuredWithinLimits) {
    foo_bundle();
    const MemoryFolder huge;
    for (int i = 0; i < 300000; ++i) {
        const int fd =
            ::open((huge.path() / std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // One byte per file makes the measured size equal to the number of files counted. A failed
        // open is caught here too, as writing to descriptor -1 returns -1.
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    fs::create_directories(library / "Caches");
    // The cache is a link to the memory folder, so this also needs the measurement to follow a
    // link at the top of a leftover.
    fs::create_directory_symlink(huge.path(), library / "Caches" / kIdentifier);
    const auto counted = plan()["residuals"][1]["size_bytes"].get<std::uint64_t>();
    // Counting stops at about 250,000 of the 300,000 files. The small margin below allows for
    // entries that use up the limit without adding bytes.
    EXPECT_GE(counted, 249000u);
    EXPECT_LE(counted, 250000u);

    const auto cache = library / "Caches" / kIdentifier;
    // Removes the link only; the folder in memory is left to its own destructor. A real folder
    // takes its place because its permissions are changed next.
    fs::remove(cache);
    fs::create_directory(cache);

    // The same plan for an unprivileged user who may not read the cache folder.
    fs::permissions(temp.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(cache, fs::perms::none);
    // Root can read a folder whatever its mode says, so the plan has to run under another user for
    // the missing permissions to have an effect.
    const auto run = bridge_test::run_program(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", bridge_test::bridge_path(),
         "application-uninstall-plan", "--id", application_id()},
        {{"HOME", temp.home().string()}, {"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    const auto unreadable = ordered_json::parse(run.out)["residuals"];
    ASSERT_EQ(unreadable.size(), 2u);
    EXPECT_EQ(unreadable[1]["location"], cache.string());
    // A folder that cannot be read is still listed, with size 0, and does not make the plan fail.
    EXPECT_EQ(unreadable[1]["size_bytes"], 0);
}

}  // namespace
