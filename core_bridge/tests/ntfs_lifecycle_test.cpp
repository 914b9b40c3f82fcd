/*
 * Runs the ntfs-lifecycle command against a scripted diskutil and checks its answer together with
 * the diskutil calls it made. Each test sets what list and info print, may attach a shell action
 * to a verb, and then sends a request. After an action that succeeds the bridge runs list and info
 * again, so the action has to change what they print for the answer to show a new state. The last
 * test calls the library directly, because it needs its own time limits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "fake_diskutil.h"
#include "ntfs/lifecycle.h"

namespace {
using nlohmann::json;
using ntfs_test::mounted_ntfs_info;
using ntfs_test::unmounted_ntfs_info;

class NtfsLifecycle : public ntfs_test::FakeDiskutil {
  protected:
    void SetUp() override {
        FakeDiskutil::SetUp();
        // The list that a test starts with; a later write_list or an action that removes the file
        // replaces this state.
        write_list("   1:               Windows_NTFS WINDATA                 16.8 MB    disk9s1\n");
    }

    // An action that makes later info runs print `info`.
    void write_state_change(const std::string& verb, const std::string& info) {
        // The new text waits under its own name, and the action copies it over the partition's
        // report only when diskutil runs that verb. Info runs before the action therefore still
        // print the old state. The target is fixed to disk9s1.
        write_text(reports() / ("after-" + verb), info);
        write_action(verb, "cp \"$dir/reports/after-" + verb + "\" \"$dir/reports/disk9s1\"\n");
    }

    bridge_test::BridgeRun lifecycle(const std::string& action, const std::string& id = "ntfs:disk9s1") {
        return run({"ntfs-lifecycle", "--id", id, "--action", action});
    }

    // Checks the failure envelope and returns only its text. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value; output that is not JSON makes the parse
    // throw.
    static std::string message(const bridge_test::BridgeRun& result) {
        EXPECT_EQ(result.exit_status, 2);
        const auto answer = json::parse(result.out);
        EXPECT_EQ(answer["code"], "ntfs_lifecycle_failed");
        return answer["message"];
    }
};

TEST_F(NtfsLifecycle, AlreadyThereStartsNoDiskutilAction) {
    write_info("disk9s1", unmounted_ntfs_info("disk9s1"));
    const auto result = lifecycle("unmount");
    EXPECT_EQ(result.exit_status, 0);
    // Compared as raw text, so key order and the final newline count too. An unmounted partition
    // is still reported as read_only.
    EXPECT_EQ(result.out,
              R"({"protocol_version":1,"result":{"action":"unmount","id":"ntfs:disk9s1",)"
              R"("message":"Раздел уже отключён.","mount_point":"","mounted":false,"read_only":true},)"
              R"("source":"ntfs-diskutil-lifecycle","status":"ok"})"
              "\n");
    write_info("disk9s1", mounted_ntfs_info("disk9s1"));
    EXPECT_EQ(json::parse(lifecycle("mount-ro").out)["result"]["message"], "Раздел уже подключён.");
    // Two runs for each of the two requests: discovery alone was enough to answer them.
    EXPECT_EQ(diskutil_runs(),
              (std::vector<std::string>{"list", "info /dev/disk9s1", "list", "info /dev/disk9s1"}));
}

TEST_F(NtfsLifecycle, MountsReadOnlyAndReportsTheRediscoveredState) {
    write_info("disk9s1", unmounted_ntfs_info("disk9s1"));
    write_state_change("mount", mounted_ntfs_info("disk9s1", "Yes"));
    const auto answer = json::parse(lifecycle("mount-ro").out);
    EXPECT_EQ(answer["result"], json({{"action", "mount-ro"},
                                      {"id", "ntfs:disk9s1"},
                                      {"message", "Операция выполнена штатным diskutil."},
                                      {"mount_point", "/Volumes/WINDATA"},
                                      {"mounted", true},
                                      {"read_only", true}}));
    // The first list and info find the partition; the second pair runs after the mount and
    // supplies the mount point in the answer.
    EXPECT_EQ(diskutil_runs(),
              (std::vector<std::string>{"list", "info /dev/disk9s1", "mount readOnly disk9s1", "list",
                                        "info /dev/disk9s1"}));
}

TEST_F(NtfsLifecycle, WritableMountIsUnmountedAndRefused) {
    write_info("disk9s1", unmounted_ntfs_info("disk9s1"));
    write_state_change("mount", mounted_ntfs_info("disk9s1", "No"));
    EXPECT_EQ(message(lifecycle("mount-ro")), "Раздел подключён не только для чтения и был отключён.");
    // Nothing runs after the unmount, so this refusal is given without another discovery.
    EXPECT_EQ(diskutil_runs().back(), "unmount disk9s1");
}

TEST_F(NtfsLifecycle, DiskutilFailures) {
    write_info("disk9s1", mounted_ntfs_info("disk9s1"));
    // Blanks around the error text are trimmed, while the spaces inside it stay.
    write_action("unmount", "printf '  \\n Volume busy: Finder \\n' >&2; exit 1\n");
    EXPECT_EQ(message(lifecycle("unmount")), "Volume busy: Finder");
    write_action("eject", "exit 1\n");
    EXPECT_EQ(message(lifecycle("eject")), "diskutil eject завершился с ошибкой.");
    // Back to unmounted, since a mounted partition would be answered as already there and the
    // mount action would not run.
    write_info("disk9s1", unmounted_ntfs_info("disk9s1"));
    // Error output of blanks alone counts as none, so the general message is used.
    write_action("mount", "echo '   ' >&2; exit 3\n");
    EXPECT_EQ(message(lifecycle("mount-ro")), "diskutil mount завершился с ошибкой.");
    // Ejected: gone from the list afterwards.
    write_action("eject", "rm \"$dir/reports/list\"\n");
    // The action itself succeeds here; the failure comes from the discovery after it, which has no
    // list to read.
    EXPECT_EQ(message(lifecycle("eject")), "После операции раздел не найден; состояние не подтверждено.");
}

TEST_F(NtfsLifecycle, RefusalsBeforeAnyAction) {
    write_info("disk9s1", mounted_ntfs_info("disk9s1"));
    write_info("disk9s2", "   File System Personality:   ExFAT\n");
    write_list("disk9s1 disk9s2\n");
    // Each request holds the id first and the action second, the reverse of the parameters of
    // lifecycle(), hence the swapped indexes in the loop.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"ntfs:disk9", "eject"}, "Некорректный NTFS identifier."},
        {{"ntfs:disk9s2", "eject"}, "NTFS-раздел не найден в trusted discovery."},
        {{"ntfs:disk9s1", "mount"}, "Разрешены только mount-ro, unmount и eject."},
        {{"ntfs:disk9s1", "Eject"}, "Разрешены только mount-ro, unmount и eject."},
    };
    for (const auto& [request, text] : cases) EXPECT_EQ(message(lifecycle(request[1], request[0])), text);
    for (const auto& line : diskutil_runs()) EXPECT_TRUE(line == "list" || line.starts_with("info ")) << line;
}

TEST_F(NtfsLifecycle, HungActionIsKilledAtItsLimit) {
    write_info("disk9s1", mounted_ntfs_info("disk9s1"));
    // With exec, sleep takes over the shell's own process, so killing that process leaves no child
    // holding the output open. The text written before the kill does not become the message.
    write_action("unmount", "echo partial >&2; exec sleep 30\n");
    ::setenv("KALVOR_TEST_SYSTEM_ROOT", system().c_str(), 1);
    const auto started = std::chrono::steady_clock::now();
    const auto result =
        bridge::ntfs::lifecycle("ntfs:disk9s1", "unmount", {.query_seconds = 5, .action_seconds = 1});
    ::unsetenv("KALVOR_TEST_SYSTEM_ROOT");
    // Ten seconds lies between the one-second action limit and the 30 seconds of sleep, with room
    // for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "diskutil unmount завершился с ошибкой.");
}

}  // namespace
