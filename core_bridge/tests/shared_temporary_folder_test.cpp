/*
 * Checks which files the temporary-folder rules plan and remove when the folder is shared between
 * users, compared with a private one. The fixture builds a system root with its own tmp folder,
 * fills it with files of different owners and points the bridge to it through the environment.
 * Tests ask for a plan, take its digest and pass that to the execution, then compare the folder
 * with a listing made beforehand. Those involving other users are skipped without root.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

// The same number is written out as text in as_user; the two must change together, or the bridge
// would run as a user who owns none of these files.
constexpr uid_t kUser = 65534;
constexpr uid_t kOtherUser = 65533;

// Every path below the folder, links and special files included.
std::set<fs::path> listing(const fs::path& folder) {
    // The iterator does not follow links to folders, so nothing outside the folder gets in. A set
    // lets a test erase the expected removals and compare the rest.
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path());
    return paths;
}

// Sorts the paths, so expected lists have to be written in path order too. An answer that is not
// JSON or has no items makes this throw, which fails the test.
std::vector<fs::path> item_paths(const std::string& answer) {
    std::vector<fs::path> paths;
    const auto parsed = nlohmann::json::parse(answer);
    for (const auto& item : parsed.at("items")) paths.emplace_back(item.at("path").get<std::string>());
    std::sort(paths.begin(), paths.end());
    return paths;
}

void make_socket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly smaller, so the zeroed address keeps a terminating zero after the path.
    ASSERT_LT(path.native().size(), sizeof address.sun_path);
    path.native().copy(address.sun_path, path.native().size());
    // Binding creates the file, and closing the descriptor leaves it in place as a socket nobody
    // listens on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// A system root whose tmp/ stands in for the machine's shared /tmp: sticky,
// world-writable and owned by root, filled as a desktop session leaves it.
class SharedTemporaryFolder : public ::testing::Test {
  protected:
    // The bridge runs as another user, who must be able to pass through the root folder and own
    // the home. The shared folder gets its mode in a separate step because the umask would strip
    // bits from a newly created one.
    void SetUp() override {
        fs::permissions(home.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
        if (may_change_users()) {
            ASSERT_EQ(::chown(home.home().c_str(), kUser, kUser), 0);
        }
    }

    // A file of `size` bytes below the shared folder, it and its new folders owned by `owner`.
    fs::path shared_file(const fs::path& relative, std::size_t size, uid_t owner) {
        // `relative` must not be absolute: joining would then discard the shared folder, and the
        // loop below would never end, since the parent of "/" is "/".
        fs::create_directories(shared / relative.parent_path());
        const auto path = shared / relative;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        // For build-cache/objects/a.o this changes the file, then build-cache/objects, then
        // build-cache, and stops at the empty path. The shared folder itself keeps its owner.
        for (fs::path part = relative; !part.empty(); part = part.parent_path())
            EXPECT_EQ(::lchown((shared / part).c_str(), owner, owner), 0);
        return path;
    }

    // Runs the bridge as the unprivileged user, without TMPDIR as most Linux sessions have it.
    bridge_test::BridgeRun as_user(std::vector<std::string> args) {
        std::vector<std::string> setpriv{"--reuid=65534", "--regid=65534", "--clear-groups",
                                         bridge_test::bridge_path()};
        setpriv.insert(setpriv.end(), args.begin(), args.end());
        return bridge_test::run_program(
            "/usr/bin/setpriv", setpriv,
            {{"HOME", home.home().string()}, {"KALVOR_TEST_SYSTEM_ROOT", system_root.string()}});
    }

    static bool may_change_users() { return ::geteuid() == 0; }

    TempHome home;
    // Members are initialised in the order of declaration, so home has to come before this and
    // shared after it. Only the root is resolved, as the system folder does not exist yet.
    const fs::path system_root = fs::canonical(home.root()) / "system";
    const fs::path shared = system_root / "tmp";
};

TEST_F(SharedTemporaryFolder, OnlyTheUsersOwnEntriesArePlannedAndRemoved) {
    if (!may_change_users()) GTEST_SKIP() << "running the bridge as another user needs root";
    const auto own_file = shared_file("notes.txt", 3, kUser);
    const auto own_nested = shared_file("build-cache/objects/a.o", 5, kUser);
    const auto own_top = shared_file("build-cache/index", 7, kUser);
    shared_file("theirs.txt", 11, kOtherUser);
    // This lock, the .ICE-unix entry and the systemd-private folder belong to the user and still
    // must stay: ownership alone does not make an entry removable.
    shared_file(".X77-lock", 11, kUser);
    shared_file(".ICE-unix/77", 0, kUser);
    shared_file("systemd-private-x/tmp/state", 13, kUser);
    shared_file("root.txt", 17, 0);
    make_socket(shared / "session.socket");
    ASSERT_EQ(::mkfifo((shared / "session.fifo").c_str(), 0600), 0);
    for (const char* special : {"session.socket", "session.fifo"})
        ASSERT_EQ(::lchown((shared / special).c_str(), kUser, kUser), 0);
    // Already in path order, as item_paths returns it: build-cache/index, build-cache/objects/a.o,
    // notes.txt.
    const std::vector<fs::path> own{own_top, own_nested, own_file};
    // Taken after the last setup step, since any entry added later would look like a difference.
    const auto before = listing(shared);

    const auto preview = as_user({"preview", "--rule", "user_temp"});
    EXPECT_EQ(item_paths(preview.out), own) << preview.out;
    EXPECT_EQ(preview.err, "");
    const auto plan = as_user({"cleanup-plan", "--rule", "user_temp"});
    EXPECT_EQ(item_paths(plan.out), own) << plan.out;
    // theirs.txt and the lock hold the same bytes, but neither is the user's.
    const auto duplicates = as_user({"duplicates", "--rule", "temp_duplicates"});
    EXPECT_EQ(nlohmann::json::parse(duplicates.out).at("groups").size(), 0u) << duplicates.out;

    // The digest ties the execution to exactly the plan that was shown.
    const auto digest = nlohmann::json::parse(plan.out).at("digest_sha256").get<std::string>();
    const auto run =
        as_user({"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--destination", "permanent"});
    EXPECT_EQ(nlohmann::json::parse(run.out).at("status"), "completed") << run.out;
    auto expected = before;
    // Only the three files leave the expected listing; the emptied build-cache folders have to
    // remain.
    for (const auto& path : own) expected.erase(path);
    EXPECT_EQ(listing(shared), expected);
}

TEST_F(SharedTemporaryFolder, ThePlanIsCheckedAgainstTheOwnerAtExecution) {
    if (!may_change_users()) GTEST_SKIP() << "running the bridge as another user needs root";
    // Only the folder changes owner later on. The file keeps its own, so the refusal shows that
    // the folders on the way count as well.
    const auto handed_over = shared_file("handed-over/data.bin", 4, kUser);
    const auto plan = as_user({"cleanup-plan", "--rule", "user_temp"});
    ASSERT_EQ(item_paths(plan.out), std::vector<fs::path>{handed_over}) << plan.out;
    // The folder changes hands between the plan and its execution.
    ASSERT_EQ(::chown((shared / "handed-over").c_str(), kOtherUser, kOtherUser), 0);

    const auto digest = nlohmann::json::parse(plan.out).at("digest_sha256").get<std::string>();
    const auto run =
        as_user({"execute-cleanup", "--rule", "user_temp", "--digest", digest, "--destination", "permanent"});
    const auto answer = nlohmann::json::parse(run.out);
    EXPECT_EQ(answer.at("status"), "error") << run.out;
    EXPECT_EQ(answer.at("code"), "plan_changed") << run.out;
    EXPECT_TRUE(fs::exists(handed_over));
}

TEST_F(SharedTemporaryFolder, RootTakesNothingFromASharedFolder) {
    if (!may_change_users()) GTEST_SKIP() << "the bridge runs as root only when the tests do";
    // Root owns this file, so an owner check alone would let it into the plan.
    shared_file("root.txt", 17, 0);
    shared_file("theirs.txt", 11, kOtherUser);
    const auto before = listing(shared);
    // Both an empty TMPDIR and one naming the shared folder outright must give an empty plan that
    // is still a success.
    for (const auto& tmpdir : {std::string(), shared.string()}) {
        SCOPED_TRACE("TMPDIR=" + tmpdir);
        const std::map<std::string, std::string> environment{
            {"TMPDIR", tmpdir}, {"KALVOR_TEST_SYSTEM_ROOT", system_root.string()}};
        const auto plan =
            bridge_test::answer_in_process(home, {"cleanup-plan", "--rule", "user_temp"}, environment);
        EXPECT_EQ(nlohmann::json::parse(plan.out).at("status"), "ok") << plan.out;
        EXPECT_EQ(item_paths(plan.out), std::vector<fs::path>{});
        EXPECT_EQ(plan.exit_status, 0);
    }
    EXPECT_EQ(listing(shared), before);
}

// None of the shared-folder limits apply here: the hidden file, the file of another user and the
// systemd-private entry are all planned.
TEST_F(SharedTemporaryFolder, APrivateTemporaryFolderIsTakenWhole) {
    const auto tmp = fs::canonical(home.tmp());
    home.write_file("tmp/.hidden", 1);
    home.write_file("tmp/other-owned", 2);
    home.write_file("tmp/systemd-private-y/state", 3);
    if (may_change_users()) {
        ASSERT_EQ(::chown((tmp / "other-owned").c_str(), kOtherUser, kOtherUser), 0);
    }
    // Owned by the user running the test, so it is the choice of folder and not the owner that
    // keeps it out of the plan.
    shared_file("shared.txt", 5, ::geteuid());
    const std::vector<fs::path> expected{tmp / ".hidden", tmp / "other-owned",
                                         tmp / "systemd-private-y/state"};

    const auto plan = bridge_test::answer_in_process(home, {"cleanup-plan", "--rule", "user_temp"},
                                                     {{"KALVOR_TEST_SYSTEM_ROOT", system_root.string()}});
    EXPECT_EQ(item_paths(plan.out), expected) << plan.out;
}

}  // namespace
