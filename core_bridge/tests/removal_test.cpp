/*
 * Exercises permanent removal, secure erasing and the move to the Trash on real files below a
 * TempHome, comparing results as text: "ok" or the exact failure message. After the call the tests
 * look at what is left on disk, because a refusal must also leave the data alone. Overwritten
 * bytes are read back through descriptors opened before the removal. Dropping privileges, mounting
 * and changing HOME happen in a child process, so later tests do not inherit them.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "bridge_runner.h"
#include "child_process.h"
#include "kalvor_posix/file_descriptor.h"
#include "platform/permanent_removal.h"
#include "platform/secure_erase.h"
#include "platform/trash_info.h"
#include "platform/trash_mover.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::in_child;
using bridge_test::TempHome;

constexpr uid_t kNobodyUid = 65534;

// A file that cannot be opened reads as empty text, so a missing file shows up as a mismatch with
// the expected content and not as an exception.
std::string file_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads from offset 0 whatever the descriptor's own position is: the count of bytes gathered so
// far is the next offset. The loop ends at end of file and also on a read error, which therefore
// looks like a short result.
std::string read_descriptor(int fd) {
    std::string bytes;
    char chunk[65536];
    for (ssize_t got; (got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(got));
    return bytes;
}

// The order matters: once the user ID is no longer root, the process may not change its groups any
// more. Setting the real, effective and saved IDs together leaves no way back to root, so call
// this only in a child.
bool become_nobody() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobodyUid, kNobodyUid, kNobodyUid) == 0 &&
           ::setresuid(kNobodyUid, kNobodyUid, kNobodyUid) == 0;
}

// Folds success and failure into one string, so a single comparison checks both and a mismatch
// prints the message.
std::string outcome(const std::optional<std::string>& failure) { return failure.value_or("ok"); }

TEST(RemovePermanently, RemovesLinksAndTreesWithoutFollowingLinks) {
    TempHome temp;
    const auto target = temp.write_file("target/precious", 5);
    fs::create_directory_symlink(temp.root() / "target", temp.root() / "link");
    temp.write_file("tree/a/b/c.bin", 10);
    // A link inside the tree as well as the one at the top: the recursive removal has to delete
    // this one as an entry and not descend into the target.
    fs::create_directory_symlink(temp.root() / "target", temp.root() / "tree/a/inner_link");

    EXPECT_EQ(outcome(bridge::remove_permanently(temp.root() / "link")), "ok");
    // symlink_status looks at the link itself; a plain exists would follow it and could not tell a
    // removed link from a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.root() / "link")));
    EXPECT_EQ(outcome(bridge::remove_permanently(temp.root() / "tree")), "ok");
    EXPECT_FALSE(fs::exists(temp.root() / "tree"));
    EXPECT_EQ(fs::file_size(target), 5u);

    EXPECT_EQ(outcome(bridge::remove_permanently(temp.root() / "missing")),
              "remove_failed:No such file or directory (os error 2)");
    // The 17 bytes are "/target", a zero byte and "/precious". Passed on as a C string the path
    // would end at "/target" and name the whole folder, so it has to be refused before that.
    EXPECT_EQ(
        outcome(bridge::remove_permanently(temp.root().string() + std::string("/target\0/precious", 17))),
        "remove_failed:Invalid argument (os error 22)");
    EXPECT_EQ(fs::file_size(target), 5u);
}

// A folder in the middle of the path swapped for a link to an outside folder
// holding the same names: neither removal reaches through it, whether the
// kernel resolves the path with openat2 or one component at a time.
TEST(RemovalByPath, AFolderOnTheWaySwappedForALinkRedirectsNothing) {
    using Remover = std::optional<std::string> (*)(const fs::path&);
    // The two removers share the refusal reason and differ in the prefix they put before it.
    const struct {
        const char* name;
        Remover remove;
        const char* refusal;
    } removers[] = {
        {"secure", bridge::secure_remove, "secure_erase_metadata_failed:"},
        {"permanent", bridge::remove_permanently, "remove_failed:"},
    };
    // The plain round has to come first: the variable set for the second round stays set until the
    // end of the test.
    for (const bool without_openat2 : {false, true}) {
        if (without_openat2) ::setenv("KALVOR_TEST_NO_OPENAT2", "1", 1);
        for (const auto& remover : removers) {
            TempHome temp;
            temp.write_file("root/middle/inner/item", 4);
            // Six bytes here against four in the real item, so the checks below can tell the two
            // files apart.
            const auto outside = temp.write_file("outside/inner/item", 6);
            // The real folder stays reachable as middle.old, which lets the test prove that the
            // original item was not touched either.
            fs::rename(temp.root() / "root/middle", temp.root() / "root/middle.old");
            fs::create_directory_symlink(temp.root() / "outside", temp.root() / "root/middle");

            EXPECT_EQ(outcome(remover.remove(temp.root() / "root/middle/inner/item")),
                      std::string(remover.refusal) + "Too many levels of symbolic links (os error 40)")
                << remover.name << (without_openat2 ? " without openat2" : "");
            EXPECT_EQ(file_text(outside), "xxxxxx") << remover.name;
            EXPECT_EQ(file_text(temp.root() / "root/middle.old/inner/item"), "xxxx") << remover.name;
        }
    }
    ::unsetenv("KALVOR_TEST_NO_OPENAT2");
}

// The bytes of the third pass: xorshift from the length XOR the fixed seed.
std::string stream_bytes(std::uint64_t length, std::size_t count) {
    // The state depends on the file's length, so files of different lengths get different streams.
    // Each byte is the low byte of the state after a full step, and the untouched starting state
    // is never output.
    std::uint64_t state = length ^ 0x9E3779B97F4A7C15ULL;
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes.push_back(static_cast<char>(state & 0xFF));
    }
    return bytes;
}

TEST(SecureRemove, LeavesThePseudoRandomPassLastAndRemovesTheFile) {
    TempHome temp;
    const auto small = temp.write_file("small", 3);
    // 1048577 is 1048576 + 1, so one byte is left over after the last full mebibyte.
    const auto large = temp.write_file("large", 1048577);
    // Nothing to overwrite here, yet the removal itself must still succeed.
    const auto empty = temp.write_file("empty", 0);
    // An open descriptor keeps the overwritten data readable after the removal.
    const posix::FileDescriptor small_kept(::open(small.c_str(), O_RDONLY | O_CLOEXEC));
    const posix::FileDescriptor large_kept(::open(large.c_str(), O_RDONLY | O_CLOEXEC));

    for (const auto& path : {small, large, empty}) {
        EXPECT_EQ(outcome(bridge::secure_remove(path)), "ok") << path;
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_EQ(read_descriptor(small_kept.fd()), stream_bytes(3, 3));
    const auto written = read_descriptor(large_kept.fd());
    const auto expected = stream_bytes(1048577, 1048577);
    // Stops at a wrong size. The contents are then compared as a plain boolean, because EXPECT_EQ
    // would print both megabyte strings on a mismatch.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);  // the stream runs on into the last 1-byte chunk
}

TEST(SecureRemove, TouchesNothingButRegularFilesItMayWrite) {
    TempHome temp;
    const auto target = temp.write_file("target", 4);
    fs::create_symlink(target, temp.root() / "link");
    fs::create_directory(temp.root() / "folder");
    ::mkfifo((temp.root() / "fifo").c_str(), 0600);
    // A second name of the file keeps its data: overwriting would destroy what that name holds.
    const auto shared = temp.write_file("shared", 4);
    fs::create_hard_link(shared, temp.root() / "kept-name");
    // Each name is refused with the same message and must still exist afterwards. symlink_status
    // keeps the check on the link itself and not on its target.
    for (const char* name : {"link", "folder", "fifo", "shared"}) {
        EXPECT_EQ(outcome(bridge::secure_remove(temp.root() / name)), "secure_erase_regular_files_only")
            << name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(temp.root() / name))) << name;
    }
    EXPECT_EQ(file_text(target), "xxxx");
    EXPECT_EQ(file_text(temp.root() / "kept-name"), "xxxx");
    EXPECT_EQ(outcome(bridge::secure_remove(temp.root() / "missing")),
              "secure_erase_metadata_failed:No such file or directory (os error 2)");

    // The other user must be able to pass through the root folder; otherwise the open would fail
    // there and not on the file's own mode.
    fs::permissions(temp.root(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Giving a file to another user needs root, so without it the test stops here.
    ASSERT_EQ(::chown(target.c_str(), kNobodyUid, kNobodyUid), 0);
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root ignores the mode bits, so the refusal can only be seen after privileges are dropped,
    // and that cannot be undone in the test process.
    const auto read_only = in_child([&] {
        if (!become_nobody()) return std::string("cannot drop privileges");
        return outcome(bridge::secure_remove(target));
    });
    EXPECT_EQ(read_only, "secure_erase_open_failed:Permission denied (os error 13)");
    EXPECT_EQ(file_text(target), "xxxx");
}

// A sparse file may be far larger than the disk: only its data is overwritten.
TEST(SecureRemove, OverwritesOnlyTheDataOfASparseFile) {
    TempHome temp;
    const auto sparse = temp.write_file("sparse", 4096);
    constexpr off_t kOneTebibyte = off_t{1} << 40;
    // Growing the file by truncate adds a hole: 4096 bytes of data, then nothing allocated up to
    // one tebibyte.
    ASSERT_EQ(::truncate(sparse.c_str(), kOneTebibyte), 0);
    const posix::FileDescriptor kept(::open(sparse.c_str(), O_RDONLY | O_CLOEXEC));

    EXPECT_EQ(outcome(bridge::secure_remove(sparse)), "ok");
    EXPECT_FALSE(fs::exists(sparse));
    struct stat after {};
    ASSERT_EQ(::fstat(kept.fd(), &after), 0);
    // st_blocks counts units of 512 bytes, so the file must occupy less than 1 MiB. Writing
    // through the hole would have allocated far more.
    EXPECT_LT(after.st_blocks * 512, 1 << 20);  // the hole stayed a hole
    char first[4] = {};
    ASSERT_EQ(::pread(kept.fd(), first, sizeof first, 0), 4);
    EXPECT_NE(std::string(first, 4), "xxxx");
}

TEST(TrashInfo, KeepsEveryPathByteAndTheLocalTime) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 365 days after the epoch is 1971-01-01, and 3723 seconds are 3600 + 120 + 3, giving
    // 01:02:03. The space, the percent sign and the bytes above ASCII are escaped one by one,
    // including 0xFF, which is not valid UTF-8; slash, tilde, dash, underscore and dot stay.
    EXPECT_EQ(bridge::trash_info_text("/home/u/a b/\xc3\xbc%\xff~x-y_z.log", 86400 * 365 + 3723),
              "[Trash Info]\nPath=/home/u/a%20b/%C3%BC%25%FF~x-y_z.log\nDeletionDate=1971-01-01T01:02:03\n");
}

// Runs each move in a child with HOME set to the temporary home. XDG_DATA_HOME is removed there
// because it would otherwise take the place of ~/.local/share, and trash() would look in the wrong
// folder.
class MoveToTrash : public ::testing::Test {
  protected:
    TempHome temp;
    fs::path trash() const { return temp.home() / ".local/share/Trash"; }

    // The mover reads where the home Trash is from the environment.
    std::string move(const fs::path& path) const {
        return in_child([&] {
            ::setenv("HOME", temp.home().c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            return outcome(bridge::move_to_trash(path));
        });
    }
};

TEST_F(MoveToTrash, SameNamesGetTheirOwnEntries) {
    const auto first = temp.write_file("tmp/one/x.log", 1);
    const auto second = temp.write_file("tmp/two/x.log", 2);
    EXPECT_EQ(move(first), "ok");
    EXPECT_EQ(move(second), "ok");
    EXPECT_EQ(fs::file_size(trash() / "files/x.log"), 1u);
    EXPECT_EQ(fs::file_size(trash() / "files/x.log.2"), 2u);
    const auto second_path = fs::canonical(temp.tmp()).string() + "/two/x.log";
    // rfind with position 0 can only match at the start, so this is a prefix test; the deletion
    // date that follows changes from run to run.
    EXPECT_EQ(
        file_text(trash() / "info/x.log.2.trashinfo").rfind("[Trash Info]\nPath=" + second_path + "\n", 0),
        0u);
}

// A name too long for the Trash is cut, but never inside a character.
TEST_F(MoveToTrash, ALongNameIsCutBetweenCharacters) {
    // The full name has 199 + 2 + 4 = 205 bytes. The expected entry is the 199 letters alone: the
    // two-byte character is dropped whole, and the extension after it goes too.
    const std::string kept(199, 'a');
    const auto file = temp.write_file("tmp/" + kept + "\xC3\xA9.log", 1);  // the "é" takes bytes 200 and 201
    EXPECT_EQ(move(file), "ok");
    EXPECT_TRUE(fs::exists(trash() / "files" / kept));
}

TEST_F(MoveToTrash, APathThatCannotBePassedExactlyIsRefused) {
    const auto file = temp.write_file("tmp/a", 1);
    // Cut at the zero byte, this path would name the existing file tmp/a and move the wrong thing.
    // The refusal must come before any Trash folder is created.
    EXPECT_EQ(move(file.string() + std::string("\0b", 2)), "invalid_path");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_EQ(move(temp.tmp() / "missing"), "No such file or directory (os error 2)");
}

// Another volume: a tmpfs mounted in a private mount namespace of the child.
TEST_F(MoveToTrash, OtherVolumesUseTheirOwnTrashOrCopyIntoTheHomeTrash) {
    const fs::path volume = temp.root() / "volume";
    const fs::path refusing = temp.root() / "refusing";
    fs::create_directories(volume);
    fs::create_directories(refusing);
    fs::create_directories(trash());
    const auto report = in_child([&]() -> std::string {
        // A new mount namespace starts as a copy whose mounts may still propagate, so everything
        // is made private before the tmpfs mounts; otherwise they could appear on the host. The
        // namespace goes away with the child.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", volume.c_str(), "tmpfs", 0, nullptr) != 0 ||
            ::mount("tmpfs", refusing.c_str(), "tmpfs", 0, nullptr) != 0) {
            return "no mounts";
        }
        ::setenv("HOME", temp.home().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        // The child can only hand back a string, so the results are joined with "|" and compared
        // in one go by the parent.
        std::string text;
        fs::create_directories(volume / "dir");
        std::ofstream(volume / "dir/item.bin") << "abc";
        text += outcome(bridge::move_to_trash(volume / "dir/item.bin")) + "|";
        // The 0 in the folder name is the user ID; getting this far with the mounts means running
        // as root.
        text += file_text(volume / ".Trash-0/files/item.bin") + "|";
        // 31 characters are "[Trash Info]\n" (13) plus "Path=dir/item.bin\n" (18), which cuts off
        // the varying date. On a volume's own Trash the path is relative to the top of the volume.
        text += file_text(volume / ".Trash-0/info/item.bin.trashinfo").substr(0, 31) + "|";

        // A .Trash-0 that is not a folder cannot be used: the home Trash takes a copy.
        std::ofstream(refusing / ".Trash-0") << "not a folder";
        fs::create_directories(refusing / "folder/inner");
        std::ofstream(refusing / "folder/inner/data") << "defg";
        // A relative link: the copy must recreate it with the same text and not replace it with
        // the data it points to.
        fs::create_symlink("inner/data", refusing / "folder/link");
        text += outcome(bridge::move_to_trash(refusing / "folder")) + "|";
        // The "0" expected here shows that the source is gone once the copy is made, so the move
        // is complete.
        text += std::to_string(fs::exists(refusing / "folder")) + "|";
        text += file_text(trash() / "files/folder/inner/data") + "|";
        text += fs::read_symlink(trash() / "files/folder/link").string() + "|";
        text += std::to_string(fs::exists(trash() / "info/folder.trashinfo"));
        return text;
    });
    if (report == "no mounts") GTEST_SKIP() << "mounting a file system is not allowed here";
    EXPECT_EQ(report, "ok|abc|[Trash Info]\nPath=dir/item.bin\n|ok|0|defg|inner/data|1");
}

}  // namespace
