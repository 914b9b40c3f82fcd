/*
 * Checks the two stages a ZIP package goes through: inspect_zip judges the entry list through an
 * open descriptor, and extract_expected_zip_app then writes the app into a private folder. Each
 * test writes its archive to the same path, often with header fields changed afterwards, and
 * compares the returned error code. The extraction tests also look at the files on disk, since a
 * refused archive must not write past its declared size or outside the folder.
 */
#include "app_updates/zip_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "application_bundles.h"
#include "bridge_runner.h"
#include "zip_fixture.h"

namespace bridge::macos {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

class ZipArchive : public ::testing::Test {
  protected:
    bridge_test::TempHome temp;
    bridge_test::ScopedVariable tmpdir{"TMPDIR", temp.tmp().c_str()};
    fs::path archive = temp.root() / "package.zip";

    void write_zip(const json& entries, int filler = 0) {
        app_updates_test::write_zip(archive, entries, filler);
    }

    // Folds the result into one string, "ok" or the error code, so cases fit in a table. The
    // descriptor is still the caller's after inspect_zip and is closed here.
    std::string preflight(const std::string& expected = "Foo.app") {
        const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
        const auto result = inspect_zip(fd, expected);
        ::close(fd);
        const auto* error = std::get_if<std::string>(&result);
        return error == nullptr ? "ok" : *error;
    }
};

json file(const std::string& name, const std::string& data = "x", int mode = 0100644) {
    return app_updates_test::zip_file(name, data, mode);
}

TEST_F(ZipArchive, EntryNamesAndRoots) {
    // Some neighbouring cases differ on purpose of the rule: a "." part is accepted inside the app
    // but not in front of it, and "Foo.app//a/b" equals "Foo.app/a/b" because the empty part does
    // not count. Entries under __MACOSX may sit beside the app, yet a symbolic link there (mode
    // 0120777) is still refused. A plain readme.txt is no unexpected root; the archive fails only
    // because the app is missing.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::array({file("foo.app/x")}), "update_zip_unexpected_app_root"},
        {json::array({file("/Foo.app/x")}), "update_zip_unsafe_path"},
        {json::array({file("Foo.app/./x")}), "ok"},
        {json::array({file("./Foo.app/x")}), "update_zip_unsafe_path"},
        {json::array({file("Foo.app/../x")}), "update_zip_unsafe_path"},
        {json::array({file("Foo.app\\x")}), "update_zip_unsafe_path"},
        {json::array({file("Foo.app/a/b"), file("Foo.app//a/b")}), "update_zip_duplicate_path"},
        {json::array({file("Foo.app/x"), file("__MACOSX/link", "Foo.app", 0120777)}),
         "update_zip_symbolic_link_not_allowed"},
        {json::array({file("Foo.app/x"), file("Bar.app/x")}), "update_zip_unexpected_app_root"},
        {json::array({file("__MACOSX/._Foo.app"), file("Foo.app/x")}), "ok"},
        {json::array({file("readme.txt")}), "update_zip_expected_app_missing"},
        {json::array(), "update_zip_expected_app_missing"},
    };
    for (const auto& [entries, expected] : cases) {
        write_zip(entries);
        EXPECT_EQ(preflight(), expected) << entries.dump();
    }
    write_zip(json::array({file("F.app/x")}));
    EXPECT_EQ(preflight("F.app"), "ok");
    // The archive holds F.app, and a different app root gives update_zip_unexpected_app_root, as
    // foo.app does above. Getting the missing-app code instead shows that a bare ".app" is turned
    // down as an expected name.
    EXPECT_EQ(preflight(".app"), "update_zip_expected_app_missing");
}

TEST_F(ZipArchive, SizeAndCountLimits) {
    auto entry = file("Foo.app/big");
    entry["patch"] = {{"size", kZipEntrySizeLimit}};
    write_zip(json::array({entry}));
    EXPECT_EQ(preflight(), "ok");
    entry["patch"] = {{"size", kZipEntrySizeLimit + 1}};
    write_zip(json::array({entry}));
    EXPECT_EQ(preflight(), "update_zip_entry_too_large");
    // Five entries, each exactly at the single-entry limit that passed above, so only their sum
    // can cause the refusal.
    auto four = json::array();
    for (int i = 0; i < 5; ++i) {
        auto part = file("Foo.app/part" + std::to_string(i));
        part["patch"] = {{"size", kZipEntrySizeLimit}};
        four.push_back(part);
    }
    write_zip(four);
    EXPECT_EQ(preflight(), "update_zip_uncompressed_too_large");
    // The filler files come on top of the one named entry: kZipEntryLimit - 1 of them reach the
    // limit exactly, and kZipEntryLimit of them exceed it by one.
    write_zip(json::array({file("Foo.app/x")}), kZipEntryLimit - 1);
    EXPECT_EQ(preflight(), "ok");
    write_zip(json::array({file("Foo.app/x")}), kZipEntryLimit);
    EXPECT_EQ(preflight(), "update_zip_too_many_entries");
}

// Directory iteration has no fixed order, so the names are sorted before they are compared.
// Folders are listed as well as files.
std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(item.path(), root));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ZipArchive, ExtractionWritesOnlyTheAppIntoAPrivateFolderGoneOnRelease) {
    // The __MACOSX entry must not reach the disk, and Contents/MacOS has no entry of its own, so
    // extraction has to create that folder. The executable's mode 0104755 carries the set-user-ID
    // bit.
    write_zip(json::array({file("__MACOSX/._Foo.app"),
                           {{"name", "Foo.app/Contents/"}, {"mode", 040755}},
                           file("Foo.app/Contents/MacOS/Foo", "binary", 0104755),
                           file("Foo.app/Contents/Info.plist")}));
    ASSERT_EQ(preflight(), "ok");
    // Declared outside the block so that the path can still be checked after the directory object
    // is destroyed.
    fs::path extracted;
    {
        auto created = UpdateExtractionDirectory::create();
        ASSERT_TRUE(std::holds_alternative<UpdateExtractionDirectory>(created));
        const auto& directory = std::get<UpdateExtractionDirectory>(created);
        extracted = directory.path();
        EXPECT_EQ(extracted.parent_path(), temp.tmp() / "kalvor-update-engine");
        EXPECT_TRUE(extracted.filename().string().starts_with("zip-" + std::to_string(::getpid()) + "-"));
        EXPECT_EQ(fs::status(extracted).permissions() & fs::perms::all, fs::perms::owner_all);
        ASSERT_EQ(extract_expected_zip_app(archive, "Foo.app", directory), std::nullopt);
        EXPECT_EQ(tree(extracted),
                  (std::vector<std::string>{"Foo.app", "Foo.app/Contents", "Foo.app/Contents/Info.plist",
                                            "Foo.app/Contents/MacOS", "Foo.app/Contents/MacOS/Foo"}));
        struct stat status {};
        ASSERT_EQ(::stat((extracted / "Foo.app/Contents/MacOS/Foo").c_str(), &status), 0);
        // The mask 07777 includes the set-user-ID bit, so 0755 shows that it was dropped while the
        // execute bits were kept.
        EXPECT_EQ(status.st_mode & 07777, 0755u);
    }
    EXPECT_FALSE(fs::exists(extracted));
}

TEST_F(ZipArchive, LyingHeadersStopTheExtraction) {
    // The entry holds 4096 bytes but declares 100, so writing has to stop by byte 100. The second
    // entry has an honest size of 7 bytes and a wrong checksum. In both cases the partial file
    // stays until the directory object goes, and file_size would throw if it were absent.
    auto shorter = file("Foo.app/data", std::string(4096, 'd'));
    shorter["patch"] = {{"size", 100}};
    auto bad_crc = file("Foo.app/data", "payload");
    bad_crc["patch"] = {{"crc", 1}};
    for (const auto& entry : {shorter, bad_crc}) {
        write_zip(json::array({entry}));
        auto created = UpdateExtractionDirectory::create();
        const auto& directory = std::get<UpdateExtractionDirectory>(created);
        EXPECT_EQ(extract_expected_zip_app(archive, "Foo.app", directory), "update_zip_extract_failed")
            << entry.dump();
        EXPECT_LE(fs::file_size(directory.path() / "Foo.app/data"), 100u);
    }
}

TEST_F(ZipArchive, ALinkPlacedAfterThePreflightIsNeverFollowed) {
    write_zip(json::array({file("Foo.app/Contents/x")}));
    auto created = UpdateExtractionDirectory::create();
    const auto& directory = std::get<UpdateExtractionDirectory>(created);
    const auto outside = temp.root() / "outside";
    fs::create_directories(outside);
    fs::create_directories(directory.path() / "Foo.app");
    // Contents already exists as a link when extraction needs it as a folder. Following it would
    // put x into outside, so the test checks both the error and that outside stays empty.
    fs::create_directory_symlink(outside, directory.path() / "Foo.app/Contents");
    EXPECT_EQ(extract_expected_zip_app(archive, "Foo.app", directory), "update_zip_extract_failed");
    EXPECT_TRUE(fs::is_empty(outside));
}

}  // namespace
}  // namespace bridge::macos
