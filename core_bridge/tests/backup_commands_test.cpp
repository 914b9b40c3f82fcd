/*
 * Drives the backup commands of the bridge against a temporary home and a fake system root, and
 * compares their JSON lines with expected ones built here from the same inputs. The base fixture
 * creates candidates with a fixed modification time, so each id and the plan digest can be
 * computed before a command runs. The reveal and cleanup tests follow the confirmation flow: take
 * a plan, then send its digest and chosen ids back, which is accepted while a fresh listing still
 * gives that digest. Tests index plan items by position, relying on the largest-first order that
 * the first test pins down. Effects are checked on disk, through a file the fake tool writes or
 * through the Trash folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "backups/backup_reveal.h"
#include "bridge_runner.h"
#include "home_bait.h"
#include "ravirov_core/format_bytes.h"
#include "ravirov_core/sha256.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;
using nlohmann::ordered_json;

// Must match the time in set_time: 1700000000 s and 123456789 ns give 1700000000123 ms, with the
// remaining 456789 ns cut off. Changing one without the other breaks every expected id and digest.
constexpr std::uint64_t kModifiedAtMs = 1700000000123;

// What a listed candidate should look like. The path is relative to the temporary home, and
// machine selects the purpose, risk and recoverable values together in record.
struct Expected {
    std::string path;
    std::uint64_t size;
    std::string kind;
    bool machine;
};

class BackupCommands : public ::testing::Test {
  protected:
    TempHome temp;

    // Fixes the entry's own modification time so ids are known in advance.
    void set_time(const fs::path& path) {
        // Access and modification time get the same value. The nanoseconds are deliberately not a
        // whole number of milliseconds, so the expected value also covers the rounding down.
        const timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
        // AT_SYMLINK_NOFOLLOW stamps a link itself and not its target. A failed assertion here
        // returns from this helper only; the calling test carries on and is marked as failed.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // Writes a file of the given size under the home and stamps it afterwards, because writing
    // would move the modification time again.
    fs::path file(const std::string& relative, std::size_t size) {
        auto path = temp.write_file(fs::path("home") / relative, size);
        set_time(path);
        return path;
    }

    // Makes a folder candidate whose size comes from a file two levels down, so the expected size
    // proves that the tree is summed. The folder is stamped last: creating "inside" in it changes
    // its own modification time.
    fs::path folder_holding(const std::string& relative, std::size_t size) {
        temp.write_file(fs::path("home") / relative / "inside/content", size);
        const auto path = temp.home() / relative;
        set_time(path);
        return path;
    }

    // A temporary home with a backup folder, a .BAK file, a virtual-machine
    // bundle and entries that are not candidates.
    void populate() {
        // A plain file without an extension whose name contains "backup"; the tests expect it to
        // be listed with the kind "directory".
        file("Downloads/backupfile", 50);
        // The disk image and the photo are larger than any candidate, so listing either by mistake
        // would put it first and shift every index the tests use.
        file("Downloads/disk.qcow2", 900);
        file("Downloads/photo.jpg", 900);
        file("Desktop/notes.BAK", 100);
        folder_holding("Documents/Old Backup", 300);
        // The link's name contains "backup" and its target is a real file, yet no expected list
        // holds it: links are not candidates.
        fs::create_symlink(temp.home() / "Downloads/photo.jpg", temp.home() / "Documents/link-backup");
        folder_holding("Parallels/Win.pvm", 500);
    }

    // Builds the JSON entry the bridge should print for a candidate. Ids depend on the absolute
    // path, so they differ from one temporary home to the next and have to be computed at run
    // time.
    ordered_json record(const Expected& expected) {
        const auto path = (temp.home() / expected.path).string();
        // ordered_json keeps the insertion order, and the tests compare dumped text, so the fields
        // must be set in the order in which the bridge prints them.
        ordered_json item;
        // The id hashes the path, size and time joined by bars, so a candidate that grows or is
        // modified gets a new id even at the same path.
        item["id"] = ravirov::sha256_hex("kalvor-backup-v1|" + path + "|" + std::to_string(expected.size) +
                                         "|" + std::to_string(kModifiedAtMs));
        item["path"] = path;
        item["size_bytes"] = expected.size;
        item["modified_at_ms"] = kModifiedAtMs;
        item["kind"] = expected.kind;
        item["purpose"] = expected.machine ? "Образ или каталог виртуальной машины" : "Резервная копия";
        item["risk"] = expected.machine ? "high" : "medium";
        item["recoverable"] = !expected.machine;
        return item;
    }

    // Recomputes the plan digest independently of the bridge: the tag and a zero byte, then for
    // each item its id, path, size and time. The order of the items matters, so the list must
    // already be sorted as the bridge sorts it.
    std::string digest(const ordered_json& items) {
        // The zero byte is appended as a character because a string built from a literal would
        // stop at an embedded zero.
        std::string bytes = std::string("kalvor-backup-cleanup-v1") + '\0';
        auto little_endian = [&bytes](std::uint64_t value) {
            // Emits exactly eight bytes, lowest first. A size of 300, or 0x12C, becomes 2C 01
            // followed by six zero bytes, whatever the byte order of the machine.
            for (int i = 0; i < 8; ++i, value >>= 8) bytes.push_back(static_cast<char>(value & 0xFF));
        };
        for (const auto& item : items) {
            bytes += item["id"].get<std::string>() + item["path"].get<std::string>();
            little_endian(item["size_bytes"].get<std::uint64_t>());
            little_endian(item["modified_at_ms"].get<std::uint64_t>());
        }
        return ravirov::sha256_hex(bytes);
    }

    fs::path system() const { return temp.root() / "system"; }

    // Answers a command inside the test process with the system root redirected, so tools and
    // volumes are looked up below the temporary folder and not on the real machine.
    bridge_test::BridgeRun run(const std::vector<std::string>& args) {
        return answer_in_process(temp, args, {{"KALVOR_TEST_SYSTEM_ROOT", system().string()}});
    }

    // For commands that must succeed: checks for an empty error stream and status 0, then returns
    // the exact output with its newline. EXPECT is used because ASSERT cannot appear in a function
    // that returns a value.
    std::string run_line(const std::vector<std::string>& args) {
        auto result = run(args);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exit_status, 0);
        return result.out;
    }

    // Takes the current plan as the source of digests and ids for later requests. Status is not
    // checked here; output that is not JSON throws and fails the test.
    nlohmann::json plan() { return nlohmann::json::parse(run({"backup-cleanup-plan"}).out); }

    // The texts are inserted without JSON escaping, so a code or message passed here must not
    // contain quotes or backslashes.
    static std::string error_line(const std::string& code, const std::string& message) {
        return R"({"protocol_version":1,"status":"error","code":")" + code + R"(","message":")" + message +
               "\"}\n";
    }

    static std::string upper(std::string text) {
        // The cast to unsigned char is required: toupper is undefined for negative char values
        // other than EOF.
        for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
};

// Checks both listings byte for byte. The sizes 500, 300, 100 and 50 appear in falling order
// although populate creates them in another, and they add up to the total of 950.
TEST_F(BackupCommands, ScanAndPlanListCandidatesLargestFirst) {
    populate();
    auto items = ordered_json::array({record({"Parallels/Win.pvm", 500, "pvm", true}),
                                      record({"Documents/Old Backup", 300, "directory", false}),
                                      record({"Desktop/notes.BAK", 100, "bak", false}),
                                      record({"Downloads/backupfile", 50, "directory", false})});
    ordered_json scan = {
        {"protocol_version", 1}, {"status", "completed"}, {"source", "core"}, {"items", items}};
    EXPECT_EQ(run_line({"backup-scan"}), scan.dump() + "\n");

    ordered_json plan = {{"protocol_version", 1},          {"status", "validated"}, {"source", "core"},
                         {"digest_sha256", digest(items)}, {"total_bytes", 950},    {"items", items}};
    EXPECT_EQ(run_line({"backup-cleanup-plan"}), plan.dump() + "\n");
}

// With a limit of 1 the answer is the 50-byte file, the smallest candidate, so the limit cuts the
// search before sorting takes place. The digest and total then cover that single item, which is
// why a plan can be confirmed only with the limit it was made with.
TEST_F(BackupCommands, LimitTakesTheFirstCandidateFoundNotTheLargest) {
    populate();
    auto items = ordered_json::array({record({"Downloads/backupfile", 50, "directory", false})});
    ordered_json scan = {
        {"protocol_version", 1}, {"status", "completed"}, {"source", "core"}, {"items", items}};
    EXPECT_EQ(run_line({"backup-scan", "--limit", "1"}), scan.dump() + "\n");
    ordered_json plan = {{"protocol_version", 1},          {"status", "validated"}, {"source", "core"},
                         {"digest_sha256", digest(items)}, {"total_bytes", 50},     {"items", items}};
    EXPECT_EQ(run_line({"backup-cleanup-plan", "--limit", "1"}), plan.dump() + "\n");
}

TEST_F(BackupCommands, EmptyListHasTheDigestOfTheTagAlone) {
    // SHA-256 of "kalvor-backup-cleanup-v1" and a zero byte.
    EXPECT_EQ(
        run_line({"backup-cleanup-plan"}),
        R"({"protocol_version":1,"status":"validated","source":"core","digest_sha256":")"
        R"(74fcbf6f7db6d51d188a5f6305cd01a2bd2172fee7ade50a07dbcb6a071c315c","total_bytes":0,"items":[]})"
        "\n");
}

// Starts the real bridge program with an environment that names no HOME. The folder "Backup" on
// the volumes and notes.bak in the temporary home must both stay out of the answer.
TEST_F(BackupCommands, VolumesOfferFilesOnlyAndWithoutHomeNothingElse) {
    const auto volumes = temp.root() / "system/Volumes";
    fs::create_directories(volumes / "Backup");
    // No fixed time is needed, since only the path and kind are compared and no id is computed.
    // The stream is a temporary, so the file is complete before the program starts.
    std::ofstream(volumes / "old-backup.dmg") << "12345";
    file("Desktop/notes.bak", 100);
    auto run = bridge_test::run_program(
        bridge_test::bridge_path(), {"backup-scan"},
        {{"KALVOR_TEST_SYSTEM_ROOT", (temp.root() / "system").string()}, {"TMPDIR", temp.tmp().string()}});
    EXPECT_EQ(run.err, "");
    auto answer = nlohmann::json::parse(run.out);
    ASSERT_EQ(answer["items"].size(), 1u);
    EXPECT_EQ(answer["items"][0]["path"], (volumes / "old-backup.dmg").string());
    EXPECT_EQ(answer["items"][0]["kind"], "dmg");
}

class OpenBackupLocation : public BackupCommands {
  protected:
    // The reveal tool of the fake system: chatters on both streams, records its arguments.
    void install_open(int exit_status) {
        // The fake tool writes one argument per line to open-args before it exits with the chosen
        // status. The presence of that file is therefore proof that the tool ran, even when it
        // reports failure.
        const auto path = system() / "usr/bin/open";
        fs::create_directories(path.parent_path());
        // The stream closes at the end of this statement. A script still open for writing could
        // not be executed on Linux.
        std::ofstream(path) << "#!/bin/sh\necho chatter; echo noise >&2\nprintf '%s\\n' \"$@\" > \""
                            << (temp.root() / "open-args").string() << "\"\nexit " << exit_status << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }
};

// Sends requests that each have one thing wrong and expects the matching refusal with status 2.
// The valid parts come from a real plan, so nothing else can be the cause.
TEST_F(OpenBackupLocation, RefusalsLeaveTheToolUnstarted) {
    populate();
    install_open(0);
    const auto answer = plan();
    const std::string digest = answer["digest_sha256"];
    const std::string id = answer["items"][1]["id"];
    const auto plan_changed =
        error_line("backup_cleanup_plan_changed", "Backup candidates changed; scan and confirm again");
    const auto invalid =
        error_line("backup_cleanup_selection_changed", "The backup selection is invalid or changed");
    const auto gone = error_line("backup_cleanup_selection_changed",
                                 "The backup selection changed; scan and confirm again");
    // The digest is compared exactly, including letter case. For ids, a length other than 64 gives
    // the "invalid" text, while 64 characters that match no entry give the "changed" text; an
    // upper-case id belongs to the second group.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--digest", "x", "--id", id}, plan_changed},
        {{"--digest", upper(digest), "--id", id}, plan_changed},
        {{"--digest", std::string(64, 'a'), "--id", id}, plan_changed},
        {{"--digest", digest, "--id", id, "--limit", "1"}, plan_changed},  // another limit, another list
        {{"--digest", digest, "--id", "x"}, invalid},
        {{"--digest", digest, "--id", id + "0"}, invalid},
        {{"--digest", digest, "--id", upper(id)}, gone},
        {{"--digest", digest, "--id", std::string(64, '0')}, gone},
        {{"--id", id}, error_line("missing_digest", "A confirmation digest is required")},
        {{"--digest", digest}, error_line("missing_backup_id", "A backup candidate id is required")},
    };
    // The failure note options[1] is the value of the first option, which is enough to tell most
    // rows apart in the log.
    for (const auto& [options, line] : cases) {
        std::vector<std::string> args{"open-backup-location"};
        args.insert(args.end(), options.begin(), options.end());
        const auto result = run(args);
        EXPECT_EQ(result.out, line) << options[1];
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(fs::exists(temp.root() / "open-args"));
}

// Item 0 is the virtual machine, which cleanup refuses as analysis only. Revealing changes nothing
// on disk, so the same flag does not block it here.
TEST_F(OpenBackupLocation, RevealsEvenAnAnalysisOnlyCandidate) {
    populate();
    install_open(0);
    const auto answer = plan();
    ASSERT_EQ(answer["items"][0]["recoverable"], false);
    const std::string path = answer["items"][0]["path"];
    const auto result =
        run({"open-backup-location", "--digest", answer["digest_sha256"], "--id", answer["items"][0]["id"]});
    // The tool's own output never reaches the answer.
    EXPECT_EQ(result.out,
              R"({"protocol_version":1,"status":"completed","source":"core","path":")" + path + "\"}\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    std::ifstream recorded(temp.root() / "open-args");
    std::stringstream args;
    args << recorded.rdbuf();
    // The tool gets exactly two arguments. The space that a path may contain does not split it,
    // because each argument is recorded on its own line.
    EXPECT_EQ(args.str(), "-R\n" + path + "\n");
}

TEST_F(OpenBackupLocation, AProgramTheToolLeavesRunningNeitherDelaysNorLosesTheAnswer) {
    populate();
    // Like a file manager started by the tool: it outlives the tool with the tool's streams.
    const auto path = system() / "usr/bin/open";
    fs::create_directories(path.parent_path());
    const auto pid_file = temp.root() / "window-pid";
    // The background sleep inherits the tool's output streams and keeps them open for 30 seconds.
    // A bridge that read until end of file would hang that long; the pid is written before the
    // tool exits, so it can be read right after the answer.
    std::ofstream(path) << "#!/bin/sh\nsleep 30 &\necho $! > \"" << pid_file.string() << "\"\necho started\n";
    fs::permissions(path, fs::perms::owner_all);
    const auto answer = plan();
    const std::string candidate = answer["items"][1]["path"];
    const auto result =
        run({"open-backup-location", "--digest", answer["digest_sha256"], "--id", answer["items"][1]["id"]});
    EXPECT_EQ(result.out,
              R"({"protocol_version":1,"status":"completed","source":"core","path":")" + candidate + "\"}\n");
    EXPECT_EQ(result.err, "");
    pid_t window = 0;
    std::ifstream(pid_file) >> window;
    // Guards the kill at the end: signalling pid 0 would hit the test's own process group.
    ASSERT_GT(window, 0);
    // The answer came while the window was still open (and it stays open).
    std::ifstream stat("/proc/" + std::to_string(window) + "/stat");
    std::string pid_field, name, state;
    // The stat line starts with the pid, the name in parentheses and the state. Splitting on
    // spaces works because "sleep" contains none.
    stat >> pid_field >> name >> state;
    // If the process were gone the file could not be opened and the field would stay empty, so
    // this proves it still exists. State Z would mean it had ended and was waiting to be reaped.
    ASSERT_EQ(pid_field, std::to_string(window));
    EXPECT_NE(state, "Z");
    ::kill(window, SIGKILL);
}

// A missing tool and one that exits with 1 give the same error. The second run reuses the digest,
// since neither the failed reveal nor the new script changes the candidates in the home.
TEST_F(OpenBackupLocation, AFailingOrMissingToolIsReported) {
    populate();
    const auto failed = error_line("backup_location_open_failed", "Unable to open backup location");
    const auto answer = plan();
    const std::vector<std::string> args{"open-backup-location", "--digest", answer["digest_sha256"], "--id",
                                        answer["items"][2]["id"]};
    EXPECT_EQ(run(args).out, failed);  // no tool at all
    install_open(1);
    const auto result = run(args);
    EXPECT_EQ(result.out, failed);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.err, "");
}

TEST_F(OpenBackupLocation, RevealsThroughTheOpenStandInAndTheDesktopOpener) {
    populate();
    // The stand-in program under the fake system's tool path, and a desktop opener that chatters.
    fs::create_directories(system() / "usr/bin");
    // The link points to a program expected in the same folder as the bridge binary, so that
    // program must be built before this test can pass.
    fs::create_symlink(fs::path(bridge_test::bridge_path()).parent_path() / "kalvor_ravirov_substitutes",
                       system() / "usr/bin/open");
    std::ofstream(system() / "usr/bin/xdg-open")
        << "#!/bin/sh\necho opening; echo warning >&2\nprintf '%s\\n' \"$@\" > \""
        << (temp.root() / "opened").string() << "\"\n";
    fs::permissions(system() / "usr/bin/xdg-open", fs::perms::owner_all);
    const auto answer = plan();
    const std::string path = answer["items"][1]["path"];
    const auto result =
        run({"open-backup-location", "--digest", answer["digest_sha256"], "--id", answer["items"][1]["id"]});
    EXPECT_EQ(result.out,
              R"({"protocol_version":1,"status":"completed","source":"core","path":")" + path + "\"}\n");
    EXPECT_EQ(result.err, "");
    std::ifstream opened(temp.root() / "opened");
    std::stringstream folder;
    folder << opened.rdbuf();
    // The desktop opener receives the folder that holds the candidate, Documents for
    // "Documents/Old Backup", while the answer still names the candidate itself.
    EXPECT_EQ(folder.str(), (temp.home() / "Documents").string() + "\n");
}

// A candidate that vanishes, or turns into something else, between the fresh
// list and the reveal: the tool is not started.
TEST_F(OpenBackupLocation, ACandidateThatIsNoLongerAFileOrFolderIsNotRevealed) {
    install_open(0);
    const auto fifo = temp.home() / "backup.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to the home folder, which is revealed successfully further down. Its refusal
    // is therefore due to being a link and not to its target.
    fs::create_symlink(temp.home(), temp.home() / "backup-link");
    // The reveal runs in this process: its fixed tool path comes from the fake system.
    ::setenv("KALVOR_TEST_SYSTEM_ROOT", system().c_str(), 1);
    for (const auto& path : {temp.home() / "missing-backup", fifo, temp.home() / "backup-link"}) {
        // EXPECT lets the test continue after a mismatch, so the environment variable is still
        // removed at the end and does not leak into later tests.
        EXPECT_EQ(bridge::reveal_backup_candidate(path), "backup_location_changed") << path;
    }
    EXPECT_FALSE(fs::exists(temp.root() / "open-args"));
    // An empty result means success. This control case shows that the tool was usable all along,
    // so its absence from the refusals above means something.
    EXPECT_EQ(bridge::reveal_backup_candidate(temp.home()), std::nullopt);
    EXPECT_TRUE(fs::exists(temp.root() / "open-args"));
    ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
}

class ExecuteBackupCleanup : public BackupCommands {
  protected:
    // The Trash folder of the home in the freedesktop layout: moved entries go to files, and their
    // origin is noted in info.
    fs::path trash() const { return temp.home() / ".local/share/Trash"; }

    // Passes ids on in the given order, with duplicates and malformed ones intact, so that the
    // command itself has to judge them. An empty list sends no --item-id at all.
    bridge_test::BridgeRun execute(const std::string& digest, const std::vector<std::string>& ids,
                                   const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"execute-backup-cleanup", "--digest", digest};
        for (const auto& id : ids) {
            args.push_back("--item-id");
            args.push_back(id);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
};

TEST_F(ExecuteBackupCleanup, RefusalsMoveNothing) {
    populate();
    const auto answer = plan();
    const std::string digest = answer["digest_sha256"];
    const std::string machine = answer["items"][0]["id"];
    const std::string folder = answer["items"][1]["id"];
    const std::string file = answer["items"][2]["id"];
    const auto plan_changed =
        error_line("backup_cleanup_plan_changed", "Backup candidates changed; scan and confirm again");
    const auto invalid =
        error_line("backup_cleanup_selection_changed", "The backup selection is invalid or changed");
    const auto gone = error_line("backup_cleanup_selection_changed",
                                 "The backup selection changed; scan and confirm again");
    const auto read_only = error_line("backup_cleanup_read_only_candidate",
                                      "The selected backup candidate is available for analysis only");
    struct Case {
        std::string digest;
        std::vector<std::string> ids;
        std::vector<std::string> extra;
        std::string line;
    };
    // One bad id spoils the whole request: a duplicate, an unknown id or the virtual machine next
    // to valid ones refuses them all. An empty selection counts as invalid, unlike the reveal
    // command, which has a separate code for a missing id.
    const std::vector<Case> cases = {
        {"x", {folder}, {}, plan_changed},
        {upper(digest), {folder}, {}, plan_changed},
        {std::string(64, 'a'), {folder}, {}, plan_changed},
        {digest, {folder}, {"--limit", "2"}, plan_changed},  // another limit, another list
        {digest, {}, {}, invalid},
        {digest, {folder, folder}, {}, invalid},
        {digest, {folder, "x"}, {}, invalid},
        {digest, {folder + "0"}, {}, invalid},
        {digest, {upper(folder)}, {}, gone},
        {digest, {folder, std::string(64, '0')}, {}, gone},
        {digest, {machine}, {}, read_only},
        {digest, {folder, machine, file}, {}, read_only},
    };
    for (const auto& test : cases) {
        const auto result = execute(test.digest, test.ids, test.extra);
        EXPECT_EQ(result.out, test.line) << test.digest << " " << test.ids.size();
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.err, "");
    }
    // Built by hand because execute always adds --digest.
    const auto missing = run({"execute-backup-cleanup", "--item-id", folder});
    EXPECT_EQ(missing.out, error_line("missing_digest", "A confirmation digest is required"));
    EXPECT_EQ(missing.exit_status, 2);

    // Not even an empty Trash folder may be created by a refusal, and the unchanged plan shows
    // that paths, sizes and times are as before.
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_EQ(plan(), answer);
}

TEST_F(ExecuteBackupCleanup, AFileThatGrewChangesThePlan) {
    populate();
    const auto answer = plan();
    std::ofstream(temp.home() / "Desktop/notes.BAK", std::ios::app) << "x";
    // Puts the old time back, so the size, now 101 instead of 100, is the only difference that can
    // invalidate the digest.
    set_time(temp.home() / "Desktop/notes.BAK");
    EXPECT_EQ(execute(answer["digest_sha256"], {answer["items"][2]["id"]}).out,
              error_line("backup_cleanup_plan_changed", "Backup candidates changed; scan and confirm again"));
    EXPECT_TRUE(fs::exists(temp.home() / "Desktop/notes.BAK"));
}

TEST_F(ExecuteBackupCleanup, MovesTheSelectionToTheTrashOnce) {
    populate();
    const auto answer = plan();
    const std::string digest = answer["digest_sha256"];
    // The ids are given in the reverse of the plan's order, which must not matter. Their sizes of
    // 100 and 300 make up the 400 moved bytes.
    const std::vector<std::string> ids{answer["items"][2]["id"], answer["items"][1]["id"]};
    const auto result = execute(digest, ids);
    EXPECT_EQ(result.out, R"({"protocol_version":1,"status":"completed","source":"core","digest_sha256":")" +
                              digest +
                              R"(","moved":2,"skipped":0,"failed":0,"moved_bytes":400,"moved_size":")" +
                              ravirov::format_bytes(400) + "\"}\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);

    EXPECT_FALSE(fs::exists(temp.home() / "Documents/Old Backup"));
    EXPECT_FALSE(fs::exists(temp.home() / "Desktop/notes.BAK"));
    EXPECT_TRUE(fs::exists(trash() / "files/Old Backup/inside/content"));
    EXPECT_TRUE(fs::exists(trash() / "files/notes.BAK"));
    std::ifstream info(trash() / "info/notes.BAK.trashinfo");
    std::stringstream text;
    text << info.rdbuf();
    // This path has no space, unlike that of "Old Backup", so the escaping used in trashinfo files
    // leaves the file name as it is and plain text can be searched for.
    EXPECT_NE(text.str().find("Path=" + (temp.home() / "Desktop/notes.BAK").string() + "\n"),
              std::string::npos);
    // Untouched: the unselected candidates.
    EXPECT_TRUE(fs::exists(temp.home() / "Parallels/Win.pvm"));
    EXPECT_TRUE(fs::exists(temp.home() / "Downloads/backupfile"));

    // The confirmed list is gone with what was moved: the same request now answers a changed plan.
    const auto again = execute(digest, ids);
    EXPECT_EQ(again.out,
              error_line("backup_cleanup_plan_changed", "Backup candidates changed; scan and confirm again"));
    EXPECT_EQ(again.exit_status, 2);
}

// An item that cannot be moved is counted and the next one is still tried, hence two failures. The
// answer is "partial" with status 0 even though nothing was moved, so callers must read the
// counts.
TEST_F(ExecuteBackupCleanup, ATrashThatCannotBeUsedFailsTheItemAndGoesOn) {
    populate();
    // A file where the Trash folder belongs: nothing can be moved into it.
    temp.write_file("home/.local/share/Trash", 1);
    const auto answer = plan();
    const std::string digest = answer["digest_sha256"];
    const auto result = execute(digest, {answer["items"][1]["id"], answer["items"][3]["id"]});
    EXPECT_EQ(result.out, R"({"protocol_version":1,"status":"partial","source":"core","digest_sha256":")" +
                              digest +
                              R"(","moved":0,"skipped":0,"failed":2,"moved_bytes":0,"moved_size":")" +
                              ravirov::format_bytes(0) + "\"}\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(fs::exists(temp.home() / "Documents/Old Backup/inside/content"));
    EXPECT_TRUE(fs::exists(temp.home() / "Downloads/backupfile"));
}

// The digest of the empty list is correct here, so the request passes that check and is refused
// for its id.
TEST_F(ExecuteBackupCleanup, AnEmptyListRefusesEveryId) {
    const auto answer = plan();
    ASSERT_TRUE(answer["items"].empty());
    EXPECT_EQ(execute(answer["digest_sha256"], {std::string(64, 'f')}).out,
              error_line("backup_cleanup_selection_changed",
                         "The backup selection changed; scan and confirm again"));
}

// Without a home folder nothing of the working folder or of a home an empty
// USERPROFILE hides is listed, and what a careless reader listed there is refused.
TEST_F(ExecuteBackupCleanup, WithoutAHomeFolderNothingIsListedOrMoved) {
    const bridge_test::HomeBait bait(temp);
    bait.place("Downloads/notes.bak", "bait");
    bait.place("Parallels/Win.pvm/config.pvs", "bait");
    const auto before = bait.tree();
    const auto plan_changed =
        error_line("backup_cleanup_plan_changed", "Backup candidates changed; scan and confirm again");
    for (const auto& home : bait.environments()) {
        const auto in = [&](const std::vector<std::string>& args) {
            return answer_in_process(temp, args, home.set, home.unset);
        };
        // Comparing with an empty array also catches a missing field, which would read as null.
        EXPECT_EQ(nlohmann::json::parse(in({"backup-scan"}).out)["items"], nlohmann::json::array())
            << home.name;
        const auto empty = nlohmann::json::parse(in({"backup-cleanup-plan"}).out);
        EXPECT_EQ(empty["items"], nlohmann::json::array()) << home.name;

        // Lists the bait by naming its folder as HOME. Finding both entries proves that they are
        // real candidates, so the empty lists above are not empty for lack of anything to find.
        const auto careless = nlohmann::json::parse(
            answer_in_process(temp, {"backup-cleanup-plan"}, {{"HOME", home.careless_home.string()}}).out);
        ASSERT_EQ(careless["items"].size(), 2u) << home.name;
        std::vector<std::string> args{"execute-backup-cleanup", "--digest", careless["digest_sha256"]};
        for (const auto& item : careless["items"]) args.insert(args.end(), {"--item-id", item["id"]});
        EXPECT_EQ(in(args).out, plan_changed) << home.name;
        // Index 2 is the digest value. With the digest of the empty list the request gets past the
        // plan check, and the bait ids must then be refused on their own.
        args[2] = empty["digest_sha256"];
        EXPECT_EQ(in(args).out, error_line("backup_cleanup_selection_changed",
                                           "The backup selection changed; scan and confirm again"))
            << home.name;
        EXPECT_EQ(bait.tree(), before) << home.name;
    }
}

}  // namespace
