#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge_runner.h"
#include "substitutes/stand_ins.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::TempHome;

const std::string kDitto = std::string(KALVOR_STAND_IN_DIR) + "/ditto";

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives an empty string when the attribute is missing, and also when it cannot be read or is
// longer than 256 bytes. The test without --extattr relies on the first of these.
std::string attribute(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// Uses lstat, so a link is described by its own mode and times and not by those of its target. On
// failure the check is recorded and a zeroed status is returned.
struct stat link_status(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// A small application bundle with what a copy could lose: an executable
// mode, an old time, a link inside and one pointing out, a user attribute.
class DittoStandIn : public ::testing::Test {
  protected:
    void SetUp() override {
        write_text(bundle / "Contents/Info.plist", "<plist/>");
        write_text(bundle / "Contents/MacOS/Tool", "#!/bin/sh\n");
        fs::permissions(bundle / "Contents/MacOS/Tool", fs::perms(0755));
        write_text(bundle / "Contents/Resources/empty", "");
        // The target is relative to the link's folder, Contents/Resources, and so leads to
        // Contents/MacOS inside whichever bundle holds the link.
        fs::create_directory_symlink("../MacOS", bundle / "Contents/Resources/Binaries");
        fs::create_symlink("/etc/hostname", bundle / "Contents/Resources/outside");
        fs::permissions(bundle / "Contents/Resources", fs::perms(0750));
        // The length 4 leaves out the terminating null. On a file system without user attributes
        // this assertion ends the test in SetUp.
        ASSERT_EQ(::setxattr((bundle / "Contents/Info.plist").c_str(), "user.kalvor.tag", "kept", 4, 0), 0);
        // The first pair is the access time and the second the modification time. The 7
        // nanoseconds catch a copy that keeps whole seconds only.
        const struct timespec old[2] = {{1000000000, 5}, {1000000000, 7}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (bundle / "Contents/Info.plist").c_str(), old, 0), 0);
        // Has to come after the entries of Resources are created, since adding an entry to a
        // folder renews its modification time.
        ASSERT_EQ(::utimensat(AT_FDCWD, (bundle / "Contents/Resources").c_str(), old, 0), 0);
    }

    // The recursive iterator lists a link to a folder as one entry and does not enter it, so the
    // files behind Binaries are not visited twice. The top folder itself is not among the compared
    // entries.
    void expect_same_tree(const fs::path& copy) {
        std::vector<std::string> original_names;
        std::vector<std::string> copied_names;
        for (const auto& entry : fs::recursive_directory_iterator(bundle))
            original_names.push_back(entry.path().lexically_relative(bundle).string());
        for (const auto& entry : fs::recursive_directory_iterator(copy))
            copied_names.push_back(entry.path().lexically_relative(copy).string());
        // Directory iteration has no defined order, so both lists are sorted before they are
        // compared.
        std::sort(original_names.begin(), original_names.end());
        std::sort(copied_names.begin(), copied_names.end());
        // Leaves this function when the names differ, so the loop below can take it that each name
        // exists on both sides.
        ASSERT_EQ(copied_names, original_names);
        for (const auto& name : original_names) {
            SCOPED_TRACE(name);
            const auto original = link_status(bundle / name);
            const auto copied = link_status(copy / name);
            // st_mode holds the file type as well as the permissions, so a link that was copied as
            // a folder fails here.
            EXPECT_EQ(copied.st_mode, original.st_mode);
            EXPECT_EQ(copied.st_mtim.tv_sec, original.st_mtim.tv_sec);
            EXPECT_EQ(copied.st_mtim.tv_nsec, original.st_mtim.tv_nsec);
            if (S_ISLNK(original.st_mode)) {
                // Compares the stored target text, so it does not matter whether /etc/hostname
                // exists.
                EXPECT_EQ(fs::read_symlink(copy / name), fs::read_symlink(bundle / name));
            }
            if (S_ISREG(original.st_mode)) {
                EXPECT_EQ(read_text(copy / name), read_text(bundle / name));
            }
        }
        EXPECT_EQ(attribute(copy / "Contents/Info.plist", "user.kalvor.tag"), "kept");
    }

    TempHome temp;
    fs::path bundle = temp.root() / "source/Tool.app";
};

TEST_F(DittoStandIn, CopiesTheTreeAsTheFileSystemHoldsItInProcessAndAsAProgram) {
    // Two destinations keep the program's check from passing on what the in-process run left
    // behind.
    const auto in_process = temp.root() / "in-process/Tool.app";
    const auto as_program = temp.root() / "program/Tool.app";
    fs::create_directories(in_process.parent_path());
    fs::create_directories(as_program.parent_path());

    const auto run =
        substitutes::run_in_process(kDitto, {"--rsrc", "--extattr", bundle.string(), in_process.string()});
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->exit_status, 0) << run->err;
    expect_same_tree(in_process);

    const auto program =
        bridge_test::run_program(kDitto, {"--rsrc", "--extattr", bundle.string(), as_program.string()}, {});
    EXPECT_EQ(program.exit_status, 0) << program.err;
    EXPECT_EQ(program.out, "");
    expect_same_tree(as_program);
}

TEST_F(DittoStandIn, UserAttributesTravelOnlyWithExtattr) {
    const auto copy = temp.root() / "plain/Tool.app";
    fs::create_directories(copy.parent_path());
    const auto run = substitutes::run_in_process(kDitto, {bundle.string(), copy.string()});
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->exit_status, 0) << run->err;
    EXPECT_EQ(attribute(copy / "Contents/Info.plist", "user.kalvor.tag"), "");
}

TEST_F(DittoStandIn, RefusesOtherOptionsAndReportsFailuresWithAStatus) {
    const auto copy = temp.root() / "copy/Tool.app";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {"unknown option", {"--rsrc", "--extattr", "-V", bundle.string(), copy.string()}},
        {"one operand", {"--rsrc", "--extattr", bundle.string()}},
        {"three operands", {bundle.string(), copy.string(), copy.string()}},
        {"missing source", {"--rsrc", (temp.root() / "none.app").string(), copy.string()}},
        {"missing destination folder",
         {"--rsrc", bundle.string(), (temp.root() / "no/such/Tool.app").string()}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const auto run = substitutes::run_in_process(kDitto, test.arguments);
        // A refused call still returns a result; the refusal shows in its status and error text,
        // not in an empty optional.
        ASSERT_TRUE(run.has_value());
        EXPECT_NE(run->exit_status, 0);
        EXPECT_FALSE(run->err.empty());
        EXPECT_FALSE(fs::exists(copy));
    }
}

TEST_F(DittoStandIn, AnUnreadableEntryEndsTheCopyAndLeavesWhatWasCopied) {
    const auto copy = temp.root() / "partial/Tool.app";
    fs::create_directories(copy.parent_path());
    // A FIFO is neither file, folder nor link, and an ordinary open for reading would block until
    // a writer came.
    ASSERT_EQ(::mkfifo((bundle / "Contents/Resources/pipe").c_str(), 0600), 0);
    const auto run =
        substitutes::run_in_process(kDitto, {"--rsrc", "--extattr", bundle.string(), copy.string()});
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->exit_status, 1);
    EXPECT_NE(run->err.find("Contents/Resources/pipe"), std::string::npos) << run->err;
    // What was copied before the failure is not removed. The check needs Contents/Info.plist to be
    // reached before Contents/Resources/pipe, as it is in name order.
    EXPECT_TRUE(fs::exists(copy / "Contents/Info.plist"));
}

}  // namespace
