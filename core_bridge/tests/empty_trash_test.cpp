/*
 * Runs the bridge's empty-trash command against a made-up system root and checks both its answer
 * and what is left on disk. The fixture writes a mount table naming a second volume, and the tests
 * fill the trash in the home and the one on that volume with items and their info files. A
 * successful answer is compared as text once its timestamp is set to zero. Covered are both trash
 * folders, empty or missing ones, a trash owned by someone else and an item that cannot be
 * removed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "bridge_runner.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::answer_in_process;
using bridge_test::TempHome;

const std::string kEmptySnapshot =
    R"({"timestamp_ms":0,"disk_name":"Macintosh HD","disk_total_bytes":0,"disk_available_bytes":0,)"
    R"("memory_total_bytes":0,"memory_free_bytes":0,"memory_available_bytes":0,"cpu_percent":0.0,)"
    R"("cpu_temperature_celsius":null,"cpu_thermal_state":null,"cpu_metrics":[],)"
    R"("storage_temperature_celsius":null,"battery_percent":null,"battery_charging":null,)"
    R"("battery_health_percent":null,"battery_cycle_count":null,"trash_bytes":0,"network_name":"",)"
    R"("network_received_bytes":0,"network_sent_bytes":0,"memory_consumers":[],"battery_consumers":[]})";

// The time of the run cannot be known beforehand, so it is replaced by the 0 that the expected
// snapshot holds.
std::string without_timestamp(const std::string& line) {
    return std::regex_replace(line, std::regex(R"("timestamp_ms":[1-9][0-9]*,)"), R"("timestamp_ms":0,)");
}

// The system root holds no tools, so both readings are empty apart from the
// Trash; its mount table names the other volume.
class EmptyTrash : public ::testing::Test {
  protected:
    // Must stay the first member: the paths below are built from it in order of declaration, and
    // volume_trash also needs volume before it.
    TempHome home;
    fs::path root = home.root() / "system";
    // An ordinary folder; only the last line of the mount table written in SetUp presents it as a
    // mounted volume.
    fs::path volume = home.root() / "volume";
    fs::path home_trash = home.home() / ".local" / "share" / "Trash";
    fs::path volume_trash = volume / (".Trash-" + std::to_string(::getuid()));

    void SetUp() override {
        fs::create_directories(volume);
        fs::create_directories(root / "proc" / "self");
        std::ofstream(root / "proc" / "self" / "mountinfo", std::ios::binary)
            << "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
            << "21 27 0:20 / /proc rw - proc proc rw\n"
            << "68 27 0:41 / " << volume.string() << " rw - tmpfs none rw\n";
    }

    // An item is a pair: the content under files and a file of the same name plus .trashinfo under
    // info. The 60 bytes of the info file are not part of the expected removed size.
    void trash_item(const fs::path& trash, const std::string& name, std::size_t size) {
        home.write_file(fs::relative(trash / "files" / name, home.root()), size);
        home.write_file(fs::relative(trash / "info" / (name + ".trashinfo"), home.root()), 60);
    }

    bridge_test::BridgeRun empty_trash() {
        return answer_in_process(home, {"empty-trash"}, {{"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
    }
};

std::string completed(const std::string& removed, const std::string& size, const std::string& remaining,
                      const std::string& snapshot) {
    return R"({"protocol_version":1,"status":"completed","source":"core","removed_bytes":)" + removed +
           R"(,"removed_size":")" + size + R"(","remaining_bytes":)" + remaining + R"(,"snapshot":)" +
           snapshot + "}\n";
}

TEST_F(EmptyTrash, EmptiesTheHomeTrashAndAnotherVolumesTrash) {
    trash_item(home_trash, "report.pdf", 1 << 20);
    trash_item(home_trash, "folder", 0);
    // Only the info file of this item is wanted. The plain file makes way for a folder of the same
    // name, which the next write creates.
    fs::remove(home_trash / "files" / "folder");
    home.write_file(fs::relative(home_trash / "files" / "folder" / "deep" / "photo.jpg", home.root()),
                    1 << 20);
    trash_item(volume_trash, "movie.mp4", 1 << 20);
    home.write_file("keep/precious.txt", 100);
    fs::create_directory_symlink(home.root() / "keep", home_trash / "files" / "link-to-keep");
    home.write_file(fs::relative(home_trash / "directorysizes", home.root()), 20);
    home.write_file(fs::relative(home_trash / "info" / "orphan.trashinfo", home.root()), 60);

    // The size of a symbolic link is the length of the path it holds, so the link counts with that
    // length and not with the 100 bytes behind it.
    const auto link_size = std::to_string((home.root() / "keep").string().size());
    auto run = empty_trash();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    // Three files of 1 << 20 = 1048576 bytes make 3145728, and the link adds its few bytes, too
    // few to change the rounded 3.0. The info files and directorysizes are left out of the sum.
    const auto removed = std::to_string(3145728 + std::stoul(link_size));
    EXPECT_EQ(without_timestamp(run.out), completed(removed, "3.0 МБ", "0", kEmptySnapshot));

    for (const auto& trash : {home_trash, volume_trash}) {
        EXPECT_TRUE(fs::is_empty(trash / "files")) << trash;
    }
    // A link is removed, never what it points to; an info file goes only with its item.
    EXPECT_TRUE(fs::exists(home.root() / "keep" / "precious.txt"));
    EXPECT_TRUE(fs::is_empty(volume_trash / "info"));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(home_trash / "info"), {}),
              std::vector<fs::path>{home_trash / "info" / "orphan.trashinfo"});
    EXPECT_FALSE(fs::exists(home_trash / "directorysizes"));
}

TEST_F(EmptyTrash, ExactlyThreeMebibytesOnTwoVolumes) {
    // 2097152 + 1048576 = 3145728 bytes, shown as 3.0, so the unit is 1048576 bytes; with a
    // million it would read 3.1.
    trash_item(home_trash, "a.bin", 2 << 20);
    trash_item(volume_trash, "b.bin", 1 << 20);
    auto run = empty_trash();
    EXPECT_EQ(without_timestamp(run.out), completed("3145728", "3.0 МБ", "0", kEmptySnapshot));
    EXPECT_EQ(run.exit_status, 0);
}

TEST_F(EmptyTrash, AnEmptyOrMissingTrashRemovesNothing) {
    // The first run finds no trash folder at all, the second finds both with an empty files
    // folder. The answers must be the same.
    EXPECT_EQ(without_timestamp(empty_trash().out), completed("0", "0 Б", "0", kEmptySnapshot));
    fs::create_directories(home_trash / "files");
    fs::create_directories(volume_trash / "files");
    auto run = empty_trash();
    EXPECT_EQ(without_timestamp(run.out), completed("0", "0 Б", "0", kEmptySnapshot));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
}

// The folder still carries the current user's id in its name, so only its owner can rule it out.
// Giving it to another user needs a privileged test process.
TEST_F(EmptyTrash, AVolumeTrashOfAnotherOwnerIsNotTouched) {
    trash_item(volume_trash, "theirs.bin", 1000);
    ::chown(volume_trash.c_str(), 12345, 12345);
    // The 1000 bytes of the other owner count neither as removed nor as remaining.
    EXPECT_EQ(without_timestamp(empty_trash().out), completed("0", "0 Б", "0", kEmptySnapshot));
    EXPECT_TRUE(fs::exists(volume_trash / "files" / "theirs.bin"));
}

// lchown changes a link itself and not its target. The top folder is handled apart because the
// iterator yields only what lies below it.
void chown_tree(const fs::path& top, uid_t uid) {
    ::lchown(top.c_str(), uid, uid);
    for (const auto& entry : fs::recursive_directory_iterator(top)) ::lchown(entry.path().c_str(), uid, uid);
}

TEST_F(EmptyTrash, AnItemThatCannotBeRemovedFailsTheCommand) {
    constexpr uid_t kNobody = 65534;
    // The three names fix the order of removal the checks rely on: a-first.bin, locked,
    // z-last.bin.
    trash_item(home_trash, "a-first.bin", 100);
    trash_item(home_trash, "locked", 0);
    fs::remove(home_trash / "files" / "locked");
    const auto locked_file =
        home.write_file(fs::relative(home_trash / "files" / "locked" / "inner.bin", home.root()), 10);
    trash_item(home_trash, "z-last.bin", 100);
    fs::permissions(home.root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // Must run before the next line, which gives the folder locked back to root. Removing a file
    // needs write access to its folder, so inner.bin stays out of reach even though it belongs to
    // the user itself.
    chown_tree(home.home(), kNobody);
    ::chown((home_trash / "files" / "locked").c_str(), 0, 0);  // its content is root's to remove

    // Root passes over permission checks, so the command has to run as another user for the
    // removal to fail.
    auto run = bridge_test::run_program(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", bridge_test::bridge_path(), "empty-trash"},
        {{"HOME", home.home().string()}, {"KALVOR_TEST_SYSTEM_ROOT", root.string()}});
    // The message names the file inside the folder, not the trash item. The x delimiter is needed
    // because the text itself contains a parenthesis followed by a quote.
    EXPECT_EQ(run.out, R"({"protocol_version":1,"status":"error","code":"trash_cleanup_failed","message":")" +
                           locked_file.string() + R"x(: Permission denied (os error 13)"})x" + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 2);
    // Removed before the failure stays removed; nothing after it is touched.
    EXPECT_FALSE(fs::exists(home_trash / "files" / "a-first.bin"));
    EXPECT_FALSE(fs::exists(home_trash / "info" / "a-first.bin.trashinfo"));
    EXPECT_TRUE(fs::exists(home_trash / "info" / "locked.trashinfo"));
    EXPECT_TRUE(fs::exists(home_trash / "files" / "z-last.bin"));
}

}  // namespace
