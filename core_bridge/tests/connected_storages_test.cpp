/*
 * Checks how connected cloud folders and network shares are listed by the bridge and how chosen
 * ones widen a cleanup rule. A test builds a home and a fake system root in a temporary folder,
 * whose mount script supplies the mount table, then either runs a bridge command and compares its
 * output or calls the rule functions directly. Storage ids are recomputed here from the folder
 * path, so the expected values follow the temporary location. Folders must exist before their id
 * is computed and before the command runs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "commands/commands.h"
#include "platform/rule_environment.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

// The expected id is the SHA-256 of a fixed tag, one NUL byte and the resolved path. The NUL is
// appended as a character, because inside the literal it would end the string and be lost.
// canonical() throws for a path that does not exist, so create the folder first.
std::string storage_id(const fs::path& path) {
    return ravirov::sha256_hex(std::string("kalvor-connected-storage-v1") + '\0' +
                               fs::canonical(path).string());
}

// A fake system folder whose "/sbin/mount" prints the given lines.
class FakeStorageSystem {
  public:
    // Nothing is removed on destruction, so the script outlives the object and a temporary is
    // enough to install it. A line goes into the script between single quotes, hence it must not
    // contain one; as an argument of %s its backslashes reach the output unchanged.
    explicit FakeStorageSystem(const fs::path& root, const std::vector<std::string>& mount_lines) : root_(root) {
        fs::create_directories(root_ / "sbin");
        std::ofstream script(root_ / "sbin/mount");
        script << "#!/bin/sh\n";
        for (const auto& line : mount_lines) script << "printf '%s\\n' '" << line << "'\n";
        script.close();
        fs::permissions(root_ / "sbin/mount", fs::perms::owner_all);
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

nlohmann::json storages(const TempHome& home, const FakeStorageSystem& system) {
    auto run = answer_in_process(home, {"connected-storages"},
                                 {{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    return nlohmann::json::parse(run.out);
}

void expect_cloud_item(const nlohmann::json& item, const fs::path& path, const std::string& name) {
    EXPECT_EQ(item["id"], storage_id(path));
    EXPECT_EQ(item["name"], name);
    EXPECT_EQ(item["mount"], path.string());
    EXPECT_EQ(item["kind"], "cloud_mount");
    EXPECT_EQ(item["filesystem"], "cloud sync folder");
    EXPECT_EQ(item["remote_address"], "");
    // Sizes depend on the machine running the test, so they are checked for their relation and not
    // for fixed values.
    EXPECT_GT(item["total_bytes"].get<std::uint64_t>(), 0u);
    EXPECT_LE(item["available_bytes"].get<std::uint64_t>(), item["total_bytes"].get<std::uint64_t>());
    EXPECT_EQ(item["cloud_synchronized"], true);
}

TEST(ConnectedStorages, CloudFoldersOfTheHomeWithAnEmptyMountTable) {
    TempHome home;
    const FakeStorageSystem system(home.root() / "system", {});
    const fs::path h = home.home();
    for (const char* folder : {"Library/CloudStorage/GoogleDrive-anna@example.com",
                               "Library/CloudStorage/Box-Box", "Library/Mobile Documents/com~apple~CloudDocs",
                               "Dropbox", "Yandex.Disk", "Yandex.Disk.localized"}) {
        fs::create_directories(h / folder);
    }

    auto answer = storages(home, system);

    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["source"], "core");
    const auto& items = answer["items"];
    // Six folders were made but five items are expected: Box-Box is left out. The items are
    // expected in ascending path order, and both Yandex folders share one display name while
    // keeping separate ids.
    ASSERT_EQ(items.size(), 5u);
    expect_cloud_item(items[0], h / "Dropbox", "Dropbox");
    expect_cloud_item(items[1], h / "Library/CloudStorage/GoogleDrive-anna@example.com", "Google Drive");
    expect_cloud_item(items[2], h / "Library/Mobile Documents/com~apple~CloudDocs", "com~apple~CloudDocs");
    expect_cloud_item(items[3], h / "Yandex.Disk", "Яндекс Диск");
    expect_cloud_item(items[4], h / "Yandex.Disk.localized", "Яндекс Диск");
}

TEST(ConnectedStorages, KeysComeInRecordOrder) {
    TempHome home;
    const FakeStorageSystem system(home.root() / "system", {});
    fs::create_directories(home.home() / "Dropbox");
    auto run = answer_in_process(home, {"connected-storages"},
                                 {{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
    const std::string prefix = R"({"protocol_version":1,"status":"ok","source":"core","items":[{"id":")";
    EXPECT_EQ(run.out.substr(0, prefix.size()), prefix);
    // A plain json object sorts its keys, which would hide the order in the output; ordered_json
    // keeps them as written.
    auto item = nlohmann::ordered_json::parse(run.out)["items"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "mount", "kind", "filesystem", "remote_address",
                                              "total_bytes", "available_bytes", "cloud_synchronized"}));
}

TEST(ConnectedStorages, NetworkShareWithAnEscapedSpace) {
    TempHome home;
    const fs::path volumes = home.root() / "system/Volumes";
    fs::create_directories(volumes / "my share");
    // The table holds a local disk, a share whose folder exists and a share whose folder does not;
    // one item is expected, the existing share. In its mount point \040 is octal for 32, the
    // space, so "my\040share" has to come back as "my share".
    const FakeStorageSystem system(
        home.root() / "system",
        {"/dev/disk1s1 on / (apfs, local, journaled)",
         "//nas/share on " + (volumes / "my\\040share").string() + " (smbfs, nodev, nosuid, mounted by user)",
         "//nas/gone on " + (volumes / "gone").string() + " (smbfs, nodev, nosuid)"});

    // Copied by value, since the object returned by storages() is gone at the end of this
    // statement.
    const auto items = storages(home, system)["items"];

    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["id"], storage_id(volumes / "my share"));
    EXPECT_EQ(items[0]["name"], "my share");
    EXPECT_EQ(items[0]["mount"], (volumes / "my share").string());
    EXPECT_EQ(items[0]["kind"], "network_mount");
    EXPECT_EQ(items[0]["filesystem"], "smbfs");
    EXPECT_EQ(items[0]["remote_address"], "//nas/share");
    EXPECT_EQ(items[0]["cloud_synchronized"], false);
}

TEST(ConnectedStorages, UnknownStorageIdIsRefusedBeforeAnyScan) {
    TempHome home;
    const FakeStorageSystem system(home.root() / "system", {});
    fs::create_directories(home.home() / "Dropbox");
    const std::string error = R"({"protocol_version":1,"status":"error","code":"unknown_connected_storage",)"
                              R"("message":"The selected connected storage is no longer available"})"
                              "\n";
    // One unmatched id refuses the whole request: the second list starts with the valid Dropbox id
    // and still gets the error. Comparing the full output shows that no preview is printed besides
    // it.
    for (const auto& ids : std::vector<std::vector<std::string>>{
             {"--storage-id", std::string(64, '0')},
             {"--storage-id", storage_id(home.home() / "Dropbox"), "--storage-id", "unknown"}}) {
        std::vector<std::string> args = {"preview", "--rule", "downloads_large_files_network"};
        args.insert(args.end(), ids.begin(), ids.end());
        auto run = answer_in_process(home, args, {{"KALVOR_TEST_SYSTEM_ROOT", system.root().string()}});
        EXPECT_EQ(run.out, error);
        EXPECT_EQ(run.exit_status, 2);
    }
}

// The re-rooting runs in this process, so the environment is set here and put back afterwards.
class ConnectedStorageRule : public ::testing::Test {
  protected:
    TempHome home;
    // Must stay below home, because members are initialized in declaration order and this one
    // reads home.
    fs::path volumes = home.root() / "system/Volumes";

    void SetUp() override {
        fs::create_directories(volumes / "share");
        fs::create_directories(volumes / "Data");
        fs::create_directories(home.home() / "Dropbox");
        FakeStorageSystem(home.root() / "system", {"//nas/share on " + (volumes / "share").string() + " (smbfs)"});
        saved_home_ = getenv_or_empty("HOME");
        ::setenv("HOME", home.home().c_str(), 1);
        ::unsetenv("USERPROFILE");
        ::setenv("KALVOR_TEST_SYSTEM_ROOT", (home.root() / "system").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("HOME", saved_home_.c_str(), 1);
        ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
    }

    std::vector<fs::path> local_roots() const {
        std::vector<fs::path> roots;
        for (const char* name : {"Downloads", "Desktop", "Documents", "Movies", "Music", "Pictures"}) {
            roots.push_back(home.home() / name);
        }
        // Data has no line in the fake mount table and counts as a local root; share, listed there
        // as smbfs, is absent here.
        roots.push_back(volumes / "Data");
        return roots;
    }

  private:
    static std::string getenv_or_empty(const char* name) {
        // Building a std::string from a null pointer is undefined, so an unset variable is stored
        // as empty text.
        const char* value = std::getenv(name);
        return value ? value : "";
    }
    std::string saved_home_;
};

TEST_F(ConnectedStorageRule, ChosenStoragesJoinTheLocalRootsOnce) {
    const auto network_rule = bridge::named_rule("downloads_large_files_network");
    ASSERT_TRUE(network_rule);
    const auto dropbox = storage_id(home.home() / "Dropbox");
    const auto share = storage_id(volumes / "share");

    // Dropbox is passed twice yet adds one root; the chosen folders follow the local roots, with
    // Dropbox before share.
    auto chosen = bridge::connected_storage_rule(*network_rule, {dropbox, share, dropbox});
    ASSERT_TRUE(std::holds_alternative<ravirov::CleanupRule>(chosen));
    auto expected = local_roots();
    expected.push_back(home.home() / "Dropbox");
    expected.push_back(volumes / "share");
    EXPECT_EQ(std::get<ravirov::CleanupRule>(chosen).roots, expected);

    auto unknown = bridge::connected_storage_rule(*network_rule, {dropbox, "unknown"});
    ASSERT_TRUE(std::holds_alternative<std::string>(unknown));
    EXPECT_EQ(std::get<std::string>(unknown), "unknown_connected_storage");

    // Other rules ignore the ids.
    const auto local_rule = bridge::named_rule("downloads_large_files");
    ASSERT_TRUE(local_rule);
    EXPECT_EQ(local_rule->roots, local_roots());
    auto unchanged = bridge::connected_storage_rule(*local_rule, {"unknown"});
    ASSERT_TRUE(std::holds_alternative<ravirov::CleanupRule>(unchanged));
    EXPECT_EQ(std::get<ravirov::CleanupRule>(unchanged).roots, local_roots());
}

}  // namespace
