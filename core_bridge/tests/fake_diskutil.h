#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge_runner.h"

namespace ntfs_test {
namespace fs = std::filesystem;

// A system root whose /usr/sbin/diskutil answers from files: "list" prints
// reports/list, "info /dev/ID" prints reports/ID (both fail when the file is
// missing), and any other verb runs actions/VERB with sh, so a test can let a
// mount change what later info runs print. Every run logs its arguments.
class FakeDiskutil : public ::testing::Test {
  protected:
    bridge_test::TempHome temp;

    void SetUp() override {
        fs::create_directories(reports());
        fs::create_directories(actions());
        write_executable(
            system() / "usr/sbin/diskutil",
            "#!/bin/sh\n"
            "dir='" +
                temp.root().string() +
                "'\n"
                "echo \"$*\" >> \"$dir/argv.log\"\n"
                "case \"$1\" in\n"
                "list) [ -f \"$dir/reports/list\" ] || exit 1; cat \"$dir/reports/list\" ;;\n"
                "info) id=${2#/dev/}; [ -f \"$dir/reports/$id\" ] || exit 1; cat \"$dir/reports/$id\" ;;\n"
                "*) [ -f \"$dir/actions/$1\" ] || exit 0; . \"$dir/actions/$1\" ;;\n"
                "esac\n");
    }

    fs::path system() const { return temp.root() / "system"; }
    fs::path reports() const { return temp.root() / "reports"; }
    fs::path actions() const { return temp.root() / "actions"; }

    static void write_text(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static void write_executable(const fs::path& path, const std::string& text) {
        write_text(path, text);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }

    void write_list(const std::string& text) { write_text(reports() / "list", text); }
    void write_info(const std::string& identifier, const std::string& text) {
        write_text(reports() / identifier, text);
    }
    // The shell body that runs for `diskutil VERB ...` ("$2" is the identifier).
    void write_action(const std::string& verb, const std::string& body) {
        write_text(actions() / verb, body);
    }

    // The argument lines of every diskutil run so far.
    std::vector<std::string> diskutil_runs() const {
        std::ifstream log(temp.root() / "argv.log");
        std::vector<std::string> runs;
        for (std::string line; std::getline(log, line);) runs.push_back(line);
        return runs;
    }

    std::map<std::string, std::string> environment() const {
        return {{"KALVOR_TEST_SYSTEM_ROOT", system().string()}};
    }

    bridge_test::BridgeRun run(const std::vector<std::string>& args) {
        return bridge_test::answer_in_process(temp, args, environment());
    }
};

// An info report of a mounted NTFS partition, as diskutil writes one.
inline std::string mounted_ntfs_info(const std::string& identifier, const std::string& read_only = "Yes") {
    return "   Device Identifier:         " + identifier +
           "\n"
           "   Device Node:               /dev/" +
           identifier +
           "\n"
           "   Volume Name:               WINDATA\n"
           "   Mounted:                   Yes\n"
           "   Mount Point:               /Volumes/WINDATA\n"
           "   File System Personality:   NTFS\n"
           "   Type (Bundle):             ntfs\n"
           "   Volume UUID:               0A1B2C3D-0000-0000-0000-000000000001\n"
           "   Disk Size:                 16.8 MB (16777216 Bytes) (exactly 32768 512-Byte-Units)\n"
           "   Volume Total Space:        16.8 MB (16773120 Bytes) (exactly 32760 512-Byte-Units)\n"
           "   Volume Free Space:         14.0 MB (14000128 Bytes) (exactly 27344 512-Byte-Units)\n"
           "   Volume Read-Only:          " +
           read_only + "\n";
}

inline std::string unmounted_ntfs_info(const std::string& identifier) {
    return "   Device Identifier:         " + identifier +
           "\n"
           "   Volume Name:               WINDATA\n"
           "   Mounted:                   No\n"
           "   Mount Point:               Not applicable\n"
           "   File System Personality:   NTFS\n"
           "   Disk Size:                 16.8 MB (16777216 Bytes) (exactly 32768 512-Byte-Units)\n";
}

}  // namespace ntfs_test
