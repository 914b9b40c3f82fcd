/*
 * Checks how map_storage_root measures the children of a folder and how the storage-map command
 * prints the result. The StorageMapWalk tests mostly call the function directly with small limits
 * and budgets and compare the nodes' figures; the mount and permission cases use a child process,
 * since they change what a whole process can see or read. The StorageMapCommand tests pass command
 * arguments through answer_in_process, or once to the built bridge, and compare the printed JSON
 * byte for byte. Both fixtures own a TempHome, so a test starts with an empty home folder.
 */
#include "storage/storage_map.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"
#include "child_process.h"
#include "ravirov_core/utf8_text.h"

namespace {
namespace fs = std::filesystem;
using bridge::map_storage_root;
using bridge::StorageMap;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

// The part of a map node the walk tests compare. The defaulted equality lets whole vectors be
// compared, so the order of the nodes is checked too.
struct NodeFigures {
    std::string name;
    std::uint64_t size_bytes;
    std::uint64_t item_count;
    bool partial;

    bool operator==(const NodeFigures&) const = default;
};

void PrintTo(const NodeFigures& node, std::ostream* out) {
    *out << node.name << " size " << node.size_bytes << " items " << node.item_count
         << (node.partial ? " partial" : "");
}

class StorageMapWalk : public ::testing::Test {
  protected:
    TempHome temp;

    fs::path root() const { return temp.home(); }

    // Creates files named 0 to count - 1 of one byte each, so a folder's size_bytes equals the
    // number of its files that were counted. write_file takes paths relative to temp.root(), hence
    // fs::relative.
    void make_files(const fs::path& folder, int count) {
        for (int i = 0; i < count; ++i)
            temp.write_file(fs::relative(folder, temp.root()) / std::to_string(i), 1);
    }

    // Maps the home folder and keeps the order of the nodes. An error answer fails the EXPECT and
    // then makes std::get throw, which ends the test.
    std::vector<NodeFigures> figures(std::uint64_t limit, std::uint64_t budget, bool& truncated) {
        auto result = map_storage_root("home", root().string(), limit, budget);
        EXPECT_TRUE(std::holds_alternative<StorageMap>(result));
        const auto& map = std::get<StorageMap>(result);
        truncated = map.truncated;
        std::vector<NodeFigures> nodes;
        for (const auto& node : map.nodes)
            nodes.push_back({node.name, node.size_bytes, node.item_count, node.partial});
        return nodes;
    }
};

TEST_F(StorageMapWalk, StopsADirectoryAtTheBudget) {
    make_files(root() / "big", 30);
    bool truncated = false;
    // The budget counts entries, the folder included: 1 for "big" and 9 for its files use up the
    // 10, and the other 21 files are missing from the figures.
    EXPECT_EQ(figures(100, 10, truncated), (std::vector<NodeFigures>{{"big", 9, 10, true}}));
    EXPECT_TRUE(truncated);
}

TEST_F(StorageMapWalk, SharesTheBudgetAndPassesOnWhatIsLeft) {
    make_files(root() / "a", 20);
    make_files(root() / "b", 3);
    bool truncated = false;
    // "a" may use half of 10; "b" gets the 5 left and needs 4.
    EXPECT_EQ(figures(100, 10, truncated), (std::vector<NodeFigures>{{"a", 4, 5, true}, {"b", 3, 4, false}}));

    // This removes the home folder as well; make_files creates it again with the folders above its
    // files.
    fs::remove_all(root());
    // With 7 entries "b" gets itself and 6 files, which makes it larger than "a" and puts it first
    // although it is measured second.
    make_files(root() / "a", 2);
    make_files(root() / "b", 20);
    // "a" uses 3 of its 5; "b" may use the 7 left.
    EXPECT_EQ(figures(100, 10, truncated), (std::vector<NodeFigures>{{"b", 6, 7, true}, {"a", 2, 3, false}}));
    EXPECT_TRUE(truncated);
}

TEST_F(StorageMapWalk, AnEmptyBudgetEndsTheMap) {
    temp.write_file("home/a", 1);
    temp.write_file("home/b", 2);
    bool truncated = false;
    // File "a" takes the whole budget of 1. "b" gets no node at all, not even a partial one; only
    // `truncated` tells that something is missing.
    EXPECT_EQ(figures(100, 1, truncated), (std::vector<NodeFigures>{{"a", 1, 1, false}}));
    EXPECT_TRUE(truncated);
}

TEST_F(StorageMapWalk, AFolderWithoutTheBudgetForItsChildrenIsPartial) {
    temp.write_file("home/a/x", 5);
    fs::create_directory(root() / "empty");
    // Both folders report one item and no bytes, but only "a" has a child that was not counted;
    // "empty" lacks nothing and so is not partial.
    bool truncated = false;
    // Shares of 1: each folder can take only itself.
    EXPECT_EQ(figures(100, 2, truncated),
              (std::vector<NodeFigures>{{"a", 0, 1, true}, {"empty", 0, 1, false}}));
}

// The map stays on the file system it was asked about: /proc, /sys and /dev
// (devtmpfs, which reports itself as tmpfs) describe the system and a tmpfs
// below a measured folder holds no byte of a disk, so they are passed over;
// another disk's file system (here a bind mount of the map's own data, which
// would count it twice) is left out as well, but named by a partial node at
// the top and marking its folder partial below. All are mounted in a private
// mount namespace.
TEST_F(StorageMapWalk, StaysOnTheFileSystemOfItsRoot) {
    make_files(root() / "data", 2);
    make_files(root() / "other", 1);
    for (const char* name : {"proc", "sys", "dev", "again", "data/memory", "other/deeper"})
        fs::create_directories(root() / name);
    const auto report = bridge_test::in_child([&]() -> std::string {
        const auto bind = [](const fs::path& from, const fs::path& to) {
            return ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        };
        // The order matters: making all mounts private first keeps the ones that follow from
        // spreading to the namespace outside. The chain stops at the first call that fails, and
        // the test is then skipped.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !bind("/proc", root() / "proc") || !bind("/sys", root() / "sys") ||
            !bind("/dev", root() / "dev") || !bind(root() / "data", root() / "again") ||
            !bind(root() / "data", root() / "other/deeper") ||
            ::mount("tmpfs", (root() / "data/memory").c_str(), "tmpfs", 0, "size=1m") != 0) {
            return "no mounts";
        }
        // These 1000 bytes go to the tmpfs mounted on data/memory; if the walk entered it, "data"
        // would show 1002 bytes instead of 2.
        std::ofstream(root() / "data/memory/held", std::ios::binary) << std::string(1000, 'm');
        // The limit of 10 is above the six children and the budget far above the entries, so the
        // partial and truncated marks can only come from the mounts left out.
        const auto map = std::get<StorageMap>(map_storage_root("home", root().string(), 10, 100000));
        std::string nodes;
        for (const auto& node : map.nodes)
            nodes += node.name + ":" + std::to_string(node.size_bytes) + "/" +
                     std::to_string(node.item_count) + (node.partial ? " partial" : "") + ", ";
        return nodes + std::to_string(map.scanned_items) + (map.truncated ? " truncated" : "");
    });
    if (report == "no mounts") GTEST_SKIP() << "mounting in a private mount namespace is not allowed here";
    // "data": itself, its two files and the entry of the tmpfs mount point, which is not entered;
    // "other": itself, its file and the entry of the bind mount, which is not entered either.
    EXPECT_EQ(report, "data:2/4, other:1/3 partial, again:0/1 partial, 8 truncated");
}

// The three items are "a", "readable" and "locked": an unreadable folder is counted itself, its
// 100 bytes below are not, and both the node and the whole map are marked.
TEST_F(StorageMapWalk, UnreadableFoldersAreCountedAndMarked) {
    temp.write_file("home/a/readable", 4);
    temp.write_file("home/a/locked/secret", 100);
    ::chmod((root() / "a" / "locked").c_str(), 0);
    // Root can read anything: check the walk as an ordinary user in a child process.
    fs::permissions(temp.root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // setpriv switches to user and group 65534 and starts the built bridge. The folder's mode is
    // put back right after the run, before a failing ASSERT could leave the test.
    auto run = bridge_test::run_program(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", bridge_test::bridge_path(), "storage-map"},
        {{"HOME", root().string()}});
    ::chmod((root() / "a" / "locked").c_str(), 0755);
    auto answer = nlohmann::json::parse(run.out);
    ASSERT_EQ(answer["nodes"].size(), 1u) << run.out;
    EXPECT_EQ(answer["nodes"][0]["size_bytes"], 4);
    EXPECT_EQ(answer["nodes"][0]["item_count"], 3);
    EXPECT_EQ(answer["nodes"][0]["partial"], true);
    EXPECT_EQ(answer["truncated"], true);
}

class StorageMapCommand : public ::testing::Test {
  protected:
    TempHome temp;

    // Builds one node's JSON by hand, so key order and spacing are checked too. The id comes from
    // the raw path bytes, while the printed path goes through utf8_lossy. Pass shown_name where
    // the printed name differs from the one on disk. Nothing is escaped here, so names must need
    // no JSON escaping.
    std::string node(const std::string& name, std::uint64_t size, std::uint64_t items, bool directory,
                     bool partial, const std::string& shown_name = "") {
        const std::string raw_path = ravirov_path(name);
        const std::string path = ravirov::utf8_lossy(raw_path);
        return R"({"id":")" + bridge::storage_node_id(raw_path) + R"(","name":")" +
               (shown_name.empty() ? name : shown_name) + R"(","path":")" + path + R"(","size_bytes":)" +
               std::to_string(size) + R"(,"item_count":)" + std::to_string(items) + R"(,"is_directory":)" +
               (directory ? "true" : "false") + R"(,"partial":)" + (partial ? "true" : "false") + "}";
    }

    std::string ravirov_path(const std::string& name) { return (temp.home() / name).string(); }

    std::string answer(const std::string& scope, const std::string& root, std::uint64_t total,
                       std::uint64_t items, bool truncated, const std::vector<std::string>& nodes) {
        std::string joined;
        for (const auto& item : nodes) joined += (joined.empty() ? "" : ",") + item;
        return R"({"protocol_version":1,"status":"ok","source":"core","scope":")" + scope +
               R"(","root_path":")" + root + R"(","total_bytes":)" + std::to_string(total) +
               R"(,"scanned_items":)" + std::to_string(items) + R"(,"truncated":)" +
               (truncated ? "true" : "false") + R"(,"nodes":[)" + joined + "]}\n";
    }

    // A refusal is one JSON line on standard output, nothing on standard error, and exit status 2.
    // The message is the same for both codes used here.
    void expect_error(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                      const std::string& code) {
        auto run = answer_in_process(temp, args, env);
        EXPECT_EQ(run.out, R"({"protocol_version":1,"status":"error","code":")" + code +
                               R"(","message":"Unable to inspect the selected storage scope"})"
                               "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 2);
    }
};

TEST_F(StorageMapCommand, MeasuresTheHomeChildrenLargestFirst) {
    temp.write_file("home/Alpha/x", 100);
    temp.write_file("home/Alpha/sub/y", 50);
    // This link is Alpha's fifth item, after Alpha itself, x, sub and y; it adds no bytes and
    // makes the folder partial.
    fs::create_symlink("x", temp.home() / "Alpha" / "link");
    temp.write_file("home/Beta.txt", 30);
    temp.write_file("home/Gamma/z", 5);
    // A link directly in the home folder gets no node and is not among the 10 scanned items (5 + 1
    // + 1 + 2 + 1); following it would count Alpha's bytes twice.
    fs::create_directory_symlink(temp.home() / "Alpha", temp.home() / "link-to-alpha");
    temp.write_file("home/n\xFF.bin", 7);
    ::mkfifo((temp.home() / "pipe").c_str(), 0600);

    auto run = answer_in_process(temp, {"storage-map"});
    EXPECT_EQ(run.out, answer("home", temp.home().string(), 192, 10, true,
                              {node("Alpha", 150, 5, true, true), node("Beta.txt", 30, 1, false, false),
                               node("n\xFF.bin", 7, 1, false, false, "—"), node("Gamma", 5, 2, true, false),
                               node("pipe", 0, 1, false, false)}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
}

TEST_F(StorageMapCommand, TheLimitCutsInNameOrderBeforeSorting) {
    temp.write_file("home/a", 10);
    temp.write_file("home/b", 30);
    temp.write_file("home/c", 20);
    // "c" is larger than "a" but third by name, so it gets no node and its 20 bytes are missing
    // from the total of 40.
    auto run = answer_in_process(temp, {"storage-map", "--scope", "home", "--limit", "2"});
    EXPECT_EQ(run.out, answer("home", temp.home().string(), 40, 2, true,
                              {node("b", 30, 1, false, false), node("a", 10, 1, false, false)}));
    run = answer_in_process(temp, {"storage-map", "--limit", "0"});  // read as 1
    EXPECT_EQ(run.out, answer("home", temp.home().string(), 10, 1, true, {node("a", 10, 1, false, false)}));
}

TEST_F(StorageMapCommand, AnEmptyDownloadsFolderReachedThroughALink) {
    fs::create_directory(temp.root() / "elsewhere");
    fs::create_directory_symlink(temp.root() / "elsewhere", temp.home() / "Downloads");
    auto run = answer_in_process(temp, {"storage-map", "--scope", "downloads"});
    EXPECT_EQ(run.out, answer("downloads", (temp.root() / "elsewhere").string(), 0, 0, false, {}));
}

TEST_F(StorageMapCommand, ScopesOutsideTheTableAndMissingFolders) {
    fs::create_directories(temp.root() / "profile");
    // Scope names are matched with case, so "Home" is refused like an unknown name. A known scope
    // whose folder is missing, or is a plain file as below, gives storage_scope_unavailable
    // instead.
    expect_error({"storage-map", "--scope", "Home"}, {}, "storage_scope_not_allowed");
    expect_error({"storage-map", "--scope", "tmp"}, {}, "storage_scope_not_allowed");
    expect_error({"storage-map", "--scope", "downloads"}, {}, "storage_scope_unavailable");
    temp.write_file("home/Downloads", 3);
    expect_error({"storage-map", "--scope", "downloads"}, {}, "storage_scope_unavailable");

    // bridge_environment sets HOME, so the case without any home variable runs the built bridge
    // with an empty environment.
    auto run = bridge_test::run_program(bridge_test::bridge_path(), {"storage-map"}, {});
    EXPECT_EQ(run.out, R"({"protocol_version":1,"status":"error","code":"storage_scope_not_allowed",)"
                       R"("message":"Unable to inspect the selected storage scope"})"
                       "\n");

    // USERPROFILE comes before HOME.
    run = answer_in_process(temp, {"storage-map"}, {{"USERPROFILE", (temp.root() / "profile").string()}});
    EXPECT_EQ(run.out, answer("home", (temp.root() / "profile").string(), 0, 0, false, {}));
}

TEST_F(StorageMapCommand, SystemAndApplicationsScopesUseTheSystemFolders) {
    temp.write_file("system/Applications/Notes.app/Contents/Info.plist", 12);
    const auto system = temp.root() / "system";
    auto run = answer_in_process(temp, {"storage-map", "--scope", "applications"},
                                 {{"KALVOR_TEST_SYSTEM_ROOT", system.string()}});
    const auto applications = (system / "Applications").string();
    const auto path = applications + "/Notes.app";
    EXPECT_EQ(run.out,
              answer("applications", applications, 12, 3, false,
                     {R"({"id":")" + bridge::storage_node_id(path) + R"(","name":"Notes.app","path":")" +
                      path + R"(","size_bytes":12,"item_count":3,"is_directory":true,"partial":false})"}));
}

// A system without an applications folder has no application to map: the
// answer is an empty map of that folder. One that is there but no folder fails.
TEST_F(StorageMapCommand, AnAbsentApplicationsFolderIsAnEmptyMap) {
    const auto system = temp.root() / "system";
    const std::map<std::string, std::string> environment{{"KALVOR_TEST_SYSTEM_ROOT", system.string()}};
    auto run = answer_in_process(temp, {"storage-map", "--scope", "applications"}, environment);
    EXPECT_EQ(run.out, answer("applications", (system / "Applications").string(), 0, 0, false, {}));
    EXPECT_EQ(run.exit_status, 0);

    temp.write_file("system/Applications", 3);
    expect_error({"storage-map", "--scope", "applications"}, environment, "storage_scope_unavailable");
    fs::remove(system / "Applications");
    // A link to nowhere is still something that is there: it must fail like the plain file above
    // and not pass for an absent folder.
    fs::create_directory_symlink(system / "gone", system / "Applications");
    expect_error({"storage-map", "--scope", "applications"}, environment, "storage_scope_unavailable");
}

}  // namespace
