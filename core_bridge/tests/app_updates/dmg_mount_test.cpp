/*
 * Tests ReadOnlyDmgMount without a real disk image. A shell script takes the place of hdiutil and
 * copies a prepared folder into the mount point, and a variable for the system root leads the code
 * to it. The helper candidate attaches, looks for the expected application and lets the mount go
 * when it returns. The script's log and the mounts folder then show whether the attaches were
 * undone.
 */
#include "platform/macos/dmg_mount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "application_bundles.h"
#include "bridge_runner.h"

namespace bridge::macos {
namespace {
namespace fs = std::filesystem;

// The other members are built from temp, so it has to be declared first.
class DiskImage : public ::testing::Test {
  protected:
    bridge_test::TempHome temp;
    bridge_test::ScopedVariable tmpdir{"TMPDIR", temp.tmp().c_str()};
    fs::path package = temp.root() / "Foo.dmg";
    fs::path tree = temp.root() / "image";
    fs::path log = temp.root() / "hdiutil.log";

    // The work directory exists from the download that brought the package.
    void SetUp() override {
        // The content does not matter to the script, but the file must exist, since a missing
        // package has its own error code.
        bridge_test::write_bytes(package, "not really an image");
        fs::create_directories(tree);
        fs::create_directories(temp.tmp() / "kalvor-update-engine");
        // create_directories leaves the mode to the umask, so it is narrowed to the owner here.
        fs::permissions(temp.tmp() / "kalvor-update-engine", fs::perms::owner_all);
    }

    // An hdiutil that logs its arguments, fills the mount point from `tree`
    // on attach and empties it on detach.
    void use_fixture_hdiutil(const fs::path& root) {
        // In the attach call the sixth argument is the mount point, after attach, three flags and
        // -mountpoint. In the detach call it is the second. The "/." copies the content with
        // hidden names, and -a keeps symbolic links as links. On detach, -mindepth 1 spares the
        // mount point folder itself.
        bridge_test::write_fixture_tool(root, "/usr/bin/hdiutil",
                                        "echo \"$*\" >> '" + log.string() +
                                            "'\n"
                                            "case \"$1\" in\n"
                                            "attach) cp -a '" +
                                            tree.string() +
                                            "/.' \"$6\"/ ;;\n"
                                            "detach) find \"$2\" -mindepth 1 -delete ;;\n"
                                            "esac");
    }

    // Gives an empty text when the tool was not run and no log exists.
    std::string logged() const {
        std::ifstream file(log);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // A folder that was not made counts as nothing left. The test for existence comes first
    // because is_empty throws on a missing path.
    bool mount_points_left() const {
        const auto root = temp.tmp() / "kalvor-update-engine" / "mounts";
        return fs::exists(root) && !fs::is_empty(root);
    }

    // The candidate of the tree as an image, or the code; the mount released either way.
    std::string candidate(const std::string& expected = "Foo.app") {
        auto mount = ReadOnlyDmgMount::attach(package);
        if (auto* code = std::get_if<std::string>(&mount)) return *code;
        auto found = std::get<ReadOnlyDmgMount>(mount).expected_top_level_app(expected);
        if (auto* code = std::get_if<std::string>(&found)) return *code;
        // The relative path is worked out while the mount is still held. The local variable
        // releases it only after the return value is made.
        return fs::relative(std::get<fs::path>(found), std::get<ReadOnlyDmgMount>(mount).path());
    }
};

TEST_F(DiskImage, ThisMachineCannotAttachAnImage) {
    // No script is set up here, and the package bytes are not an image.
    EXPECT_EQ(candidate(), "update_dmg_mount_failed");
    EXPECT_FALSE(mount_points_left());
}

TEST_F(DiskImage, TheSingleTopLevelApplicationWithTheExpectedName) {
    const auto root = temp.root() / "system";
    bridge_test::ScopedVariable system_root("KALVOR_TEST_SYSTEM_ROOT", root.c_str());
    use_fixture_hdiutil(root);
    fs::create_directories(tree / "Foo.app/Contents");
    // An application inside a subfolder does not count, nor does an ordinary file like README.
    fs::create_directories(tree / ".background/Bar.app");
    bridge_test::write_bytes(tree / "README", "read me");
    EXPECT_EQ(candidate(), "Foo.app");
    // The name must match in case too.
    EXPECT_EQ(candidate("foo.app"), "update_dmg_unexpected_app");
    // A second application is refused even though the expected one is there.
    fs::create_directories(tree / "Uninstall Foo.app");
    EXPECT_EQ(candidate(), "update_dmg_unexpected_app_count");
    // Back to one application, so the next refusal comes from the link and not from the count.
    fs::remove_all(tree / "Uninstall Foo.app");
    fs::create_directory_symlink("/Applications", tree / "Applications");
    EXPECT_EQ(candidate(), "update_dmg_symlink_not_allowed");
    EXPECT_FALSE(mount_points_left());
    const auto text = logged();
    // Also fixes the order of the flags, on which the script's "$6" depends.
    EXPECT_NE(text.find("attach -readonly -nobrowse -noautoopen -mountpoint " +
                        (temp.tmp() / "kalvor-update-engine/mounts/dmg-").string()),
              std::string::npos)
        << text;
    // Four calls of candidate, with one line for attach and one for detach in each, make 8. Three
    // of them ended in an error and were still detached.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8) << "each attach is detached: " << text;
}

// An attach that hangs is killed at its limit (here at once) and detached,
// whatever it had mounted by then, so no mount point is left behind.
TEST_F(DiskImage, AnAttachStillRunningAtItsLimitIsKilledAndDetached) {
    const auto root = temp.root() / "system";
    bridge_test::ScopedVariable system_root("KALVOR_TEST_SYSTEM_ROOT", root.c_str());
    // The copy comes before the sleep, so content may already be there when the kill arrives. exec
    // puts sleep in the place of the shell, so the kill does not leave it running as a child.
    bridge_test::write_fixture_tool(root, "/usr/bin/hdiutil",
                                    "case \"$1\" in\n"
                                    "attach) cp -a '" +
                                        tree.string() +
                                        "/.' \"$6\"/; exec sleep 30 ;;\n"
                                        "detach) echo detach >> '" +
                                        log.string() + "'; find \"$2\" -mindepth 1 -delete ;;\nesac");
    fs::create_directories(tree / "Foo.app/Contents");
    const auto mount = ReadOnlyDmgMount::attach(package, 0);
    ASSERT_TRUE(std::holds_alternative<std::string>(mount));
    EXPECT_EQ(std::get<std::string>(mount), "update_dmg_mount_failed");
    // Only the detach branch writes to the log, so this shows exactly one detach.
    EXPECT_EQ(logged(), "detach\n");
    EXPECT_FALSE(mount_points_left());
}

TEST_F(DiskImage, PackagesThatAreNoImage) {
    // This file does not exist either, yet the code is invalid_path: the name is judged before the
    // file is looked for.
    EXPECT_EQ(std::get<std::string>(ReadOnlyDmgMount::attach(temp.root() / "Foo.zip")),
              "update_dmg_invalid_path");
    EXPECT_EQ(std::get<std::string>(ReadOnlyDmgMount::attach(temp.root() / "Gone.dmg")),
              "update_dmg_unavailable");
    // The right ending is not enough, because a folder is not a package.
    fs::create_directories(temp.root() / "Folder.dmg");
    EXPECT_EQ(std::get<std::string>(ReadOnlyDmgMount::attach(temp.root() / "Folder.dmg")),
              "update_dmg_invalid_path");
}

}  // namespace
}  // namespace bridge::macos
