/*
 * Starts the bridge as a separate process and checks what `cleanup-plan-progress` streams:
 * progress lines while the roots are walked, then one final plan. The fixture lays out a home and
 * a fake system root, and the plan expected at the end is taken from a `cleanup-plan` run over the
 * same tree. A last test bypasses the runner and spawns the bridge on a packet socket, because
 * captured text alone cannot show how the output was split into writes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::run_bridge;
using bridge_test::TempHome;

constexpr std::uint64_t kMebibyte = 1024 * 1024;

// The temporary stream is destroyed, and the file closed, at the end of its statement, so
// resize_file works on a file nobody holds open.
fs::path sparse_file(const fs::path& path, std::uintmax_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).flush();
    fs::resize_file(path, size);
    return path;
}

// Builds a line without its newline, to match the entries of run.lines(). The total of 7 is fixed
// by the fixture: six user folders and one volume.
std::string progress_line(const fs::path& root, std::uint64_t index, std::uint64_t entries) {
    nlohmann::ordered_json line;
    line["protocol_version"] = 1;
    line["status"] = "progress";
    line["source"] = "core";
    line["current_root"] = root.string();
    line["root_index"] = index;
    line["roots_total"] = 7;
    line["entries_scanned"] = entries;
    return line.dump();
}

// The six user folders (Downloads is a link to `store`, Desktop, Movies, Music
// and Pictures are missing) and one connected volume. `store/many` holds 600
// small files, so the walk reports its 512th entry.
class LargeFileProgress : public ::testing::Test {
  protected:
    TempHome home;
    fs::path base;
    fs::path volume;
    // Has to be passed to each run: it points the bridge at the fake system root, where the Backup
    // volume lives.
    std::map<std::string, std::string> environment;

    void SetUp() override {
        base = fs::canonical(home.home());
        const auto system = fs::canonical(home.root()) / "system";
        volume = system / "Volumes/Backup";
        environment = {{"KALVOR_TEST_SYSTEM_ROOT", system.string()}};
        sparse_file(base / "store/big.iso", 300 * kMebibyte);
        fs::create_directories(base / "store/many");
        for (int i = 0; i < 600; ++i) {
            std::ofstream(base / "store/many" / ("f" + std::to_string(1000 + i))).flush();
        }
        // Makes one root whose written path differs from its resolved path, so the progress lines
        // can show both.
        fs::create_directory_symlink(base / "store", home.home() / "Downloads");
        sparse_file(base / "Documents/exact.bin", 100 * kMebibyte);
        sparse_file(base / "Documents/below.bin", 100 * kMebibyte - 1);
        sparse_file(volume / "archive.tar", 150 * kMebibyte);
    }

    // The answer cleanup-plan gives for the same rule and limit, without its page fields.
    std::string cleanup_plan_line(const std::string& limit) {
        // Parsing into ordered_json keeps the remaining keys in the order they were printed, so
        // after the two fields are erased the dump can be compared as text.
        const auto run = run_bridge(
            home, {"cleanup-plan", "--rule", "downloads_large_files", "--limit", limit}, environment);
        auto answer = nlohmann::ordered_json::parse(run.out);
        answer.erase("offset");
        answer.erase("has_more");
        return answer.dump();
    }
};

TEST_F(LargeFileProgress, StreamsTheWalkThenAnswersThePlan) {
    const auto written = home.home();
    // A root is announced under its written path with the count so far; one that exists then
    // reports under its resolved path. The store gives 602 entries: 600 small files, the folder
    // `many` and big.iso. Two files in Documents make 604 and the archive 605. A missing folder
    // has its announcement alone and leaves the count unchanged.
    const std::vector<std::string> progress = {
        progress_line(written / "Downloads", 1, 0),
        progress_line(base / "store", 1, 1),
        progress_line(base / "store", 1, 512),
        progress_line(base / "store", 1, 602),
        progress_line(written / "Desktop", 2, 602),
        progress_line(written / "Documents", 3, 602),
        progress_line(base / "Documents", 3, 604),
        progress_line(written / "Movies", 4, 604),
        progress_line(written / "Music", 5, 604),
        progress_line(written / "Pictures", 6, 604),
        progress_line(volume, 7, 604),
        progress_line(volume, 7, 605),
    };
    auto expected = progress;
    // Without --limit the streamed plan has to equal the `cleanup-plan` answer for a limit of 500.
    expected.push_back(cleanup_plan_line("500"));

    const auto plain =
        run_bridge(home, {"cleanup-plan-progress", "--rule", "downloads_large_files"}, environment);
    EXPECT_EQ(plain.lines(), expected);
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.exit_status, 0);

    const auto answer = nlohmann::json::parse(plain.lines().back());
    // 300 + 100 + 150 MiB; below.bin is one byte short of the floor and adds nothing.
    EXPECT_EQ(answer["total_bytes"], 550 * kMebibyte);
    // The four missing folders. Downloads is a link too, but as a root it is followed, not
    // skipped.
    EXPECT_EQ(answer["skipped"], 4);
    EXPECT_EQ(answer["truncated"], false);
    // A set makes this check independent of item order, which the comparison of whole lines has
    // already covered.
    std::set<std::string> paths;
    for (const auto& item : answer["items"]) paths.insert(item["path"]);
    EXPECT_EQ(paths, (std::set<std::string>{(base / "store/big.iso").string(),
                                            (base / "Documents/exact.bin").string(),
                                            (volume / "archive.tar").string()}));

    const auto slow = run_bridge(
        home, {"cleanup-plan-progress", "--low-priority", "--rule", "downloads_large_files"}, environment);
    // Low priority may change the speed of the walk but not a byte of its output.
    EXPECT_EQ(slow.out, plain.out);
    EXPECT_EQ(slow.exit_status, 0);

    // A limit cuts the plan to the largest files; it is not a stopped scan.
    const auto limited = run_bridge(
        home, {"cleanup-plan-progress", "--rule", "downloads_large_files", "--limit", "2"}, environment);
    // The walk is the same under a limit, so the progress lines are reused and just the last line
    // differs.
    expected = progress;
    expected.push_back(cleanup_plan_line("2"));
    EXPECT_EQ(limited.lines(), expected);
    EXPECT_EQ(nlohmann::json::parse(limited.lines().back())["items"].size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(limited.lines().back())["truncated"], false);
}

TEST_F(LargeFileProgress, OnlyTheLargeFileRulesStream) {
    const auto run = run_bridge(home, {"cleanup-plan-progress", "--rule", "user_temp"}, environment);
    // The newline is a separate ordinary literal because a raw string would keep the backslash and
    // the n as two characters. The refusal is a single line on stdout, with no progress before it.
    EXPECT_EQ(
        run.out,
        R"({"protocol_version":1,"status":"error","code":"invalid_rule_for_progress","message":"Progress streaming is available only for the large-file inventory"})"
        "\n");
    EXPECT_EQ(run.exit_status, 2);
}

// Every line leaves the bridge in one write of its own, the final plan too,
// though it is larger than a stdio buffer: over a packet socket each write
// arrives as one packet.
TEST_F(LargeFileProgress, EachLineIsOneWrite) {
    // Forty more items with names of over 100 characters swell the plan. They also raise the entry
    // count from 605 to 645, which still passes 512 once and stays below 1024, so the number of
    // progress lines does not change.
    for (int i = 0; i < 40; ++i) {
        sparse_file(base / "store" / (std::string(100, 'n') + std::to_string(i) + ".iso"), 200 * kMebibyte);
    }
    int sockets[2];
    // SOCK_SEQPACKET keeps message boundaries, which a pipe or a stream socket would lose.
    // SOCK_CLOEXEC closes both original descriptors in the child; the copy that dup2 places on
    // descriptor 1 does not carry the flag and stays open.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {bridge_test::bridge_path(), "cleanup-plan-progress", "--rule",
                                     "downloads_large_files"};
    std::vector<std::string> env = {"HOME=" + home.home().string(), "TMPDIR=" + home.tmp().string(),
                                    "KALVOR_TEST_SYSTEM_ROOT=" + environment["KALVOR_TEST_SYSTEM_ROOT"]};
    // These arrays hold pointers into the strings of args and env, so neither vector may be
    // changed or destroyed before the spawn. Both need a null pointer at the end.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& item : env) envp.push_back(item.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number rather than setting errno, hence the comparison with 0.
    // The child gets just the three variables in env, nothing from the test's own environment. The
    // parent must then close its copy of the writing end, or recv would never see the end of the
    // stream.
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);

    std::vector<std::string> packets;
    // A packet longer than the buffer is cut and its rest is lost, so 64 KiB has to exceed the
    // longest line.
    std::string packet(1 << 16, '\0');
    for (ssize_t size; (size = ::recv(sockets[0], packet.data(), packet.size(), 0)) > 0;) {
        packets.emplace_back(packet.data(), static_cast<std::size_t>(size));
    }
    ::close(sockets[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The raw wait status is 0 just when the child exited normally with code 0; a signal would
    // leave another value.
    EXPECT_EQ(status, 0);

    // Twelve progress lines and the plan.
    ASSERT_EQ(packets.size(), 13u);
    EXPECT_GT(packets.back().size(), 8192u);
    for (const auto& line : packets) {
        // The first newline must also be the last byte, so a packet holding two lines or part of a
        // line fails.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    }
}

}  // namespace
