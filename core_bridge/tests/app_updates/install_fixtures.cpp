/*
 * Writes small application bundles to disk, packs them into archives and reads the results back
 * for comparison. The team file that write_team_bundle puts into a bundle is what the proof from
 * team_proof later reads through file_bytes, and the digest place_download returns is in the form
 * that proof compares. Downloads go below the temporary directory, so an InstallHome has to be
 * alive before place_download for them to land in the test's own home. Failures of libzip are
 * thrown as runtime_error.
 */
#include "install_fixtures.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "ravirov_core/sha256.h"

namespace install_test {
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a bundle without Contents/team reads as
// having an empty team.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool killed_at_stop_point(const std::string& point, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    // The variable is set after the fork, so the parent's environment stays as it was. Leaving
    // through _exit skips the exit handlers and static destructors the child inherited.
    if (child == 0) {
        ::setenv("KALVOR_TEST_STOP_AT", point.c_str(), 1);
        work();
        ::_exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child too; without it the wait would hang on a
    // child that stopped itself. A child that runs to its end gives false.
    const bool stopped = ::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return stopped;
}

fs::path write_team_bundle(const fs::path& folder, const std::string& name, const std::string& version,
                           const std::string& team, const std::map<std::string, std::string>& more_values) {
    // emplace keeps an existing key, so an entry in more_values wins over the defaults below.
    auto values = more_values;
    values.emplace("CFBundleIdentifier", "com.example." + name);
    values.emplace("CFBundleShortVersionString", version);
    values.emplace("CFBundleExecutable", name);
    values.emplace("CFBundleName", name);
    const auto bundle = bridge_test::write_bundle(folder, name + ".app", values);
    bridge_test::write_bytes(bundle / "Contents/MacOS" / name, "#!/bin/sh\necho " + version + "\n");
    fs::permissions(bundle / "Contents/MacOS" / name, fs::perms(0755));
    bridge_test::write_bytes(bundle / "Contents/team", team);
    // The version ends each resource, so two versions of a bundle differ in every part: part1 is
    // 4096 times "b" followed by the version.
    for (int i = 0; i < 8; ++i)
        bridge_test::write_bytes(bundle / "Contents/Resources" / ("part" + std::to_string(i)),
                                 std::string(4096, static_cast<char>('a' + i)) + version);
    return bundle;
}

std::map<std::string, std::string> tree_snapshot(const fs::path& folder) {
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // lstat describes a link itself, so a link is recorded with its own mode and no content.
        // The mode is written in decimal: a 0644 file holding "x" becomes "33188:x".
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        const auto name = entry.path().lexically_relative(folder).string();
        snapshot[name] = std::to_string(status.st_mode) + ":" +
                         (S_ISREG(status.st_mode) ? file_bytes(entry.path()) : std::string());
    }
    return snapshot;
}

std::string bundle_version(const fs::path& bundle) {
    const auto plist = file_bytes(bundle / "Contents/Info.plist");
    const std::string key = "<key>CFBundleShortVersionString</key>";
    const auto at = plist.find(key);
    if (at == std::string::npos) return {};
    // 8 is the length of "<string>", so the text taken starts right after the first such tag
    // behind the key.
    const auto begin = plist.find("<string>", at) + 8;
    return plist.substr(begin, plist.find("</string>", begin) - begin);
}

bridge::app_updates::CandidateProof team_proof(const std::string& team, const std::string& sha256,
                                               int fail_from) {
    // The counter is shared by pointer, so copies of the proof's function count together.
    auto checks = std::make_shared<int>(0);
    bridge::app_updates::CandidateProof proof;
    proof.package_mismatch = [sha256](const fs::path& package,
                                      std::string_view given) -> std::optional<std::string> {
        if (!fs::is_regular_file(package)) return "update_package_unavailable";
        if (given != sha256) return "update_package_hash_mismatch";
        return std::nullopt;
    };
    proof.bundle_mismatch = [team, sha256, fail_from, checks](
                                const fs::path& bundle,
                                std::string_view given) -> std::optional<std::string> {
        // Counted before any test, so a check that fails for another reason also moves the count
        // on.
        ++*checks;
        if (!fs::exists(bundle / "Contents/Info.plist")) return "update_candidate_info_missing";
        if (given != sha256) return "hash_mismatch";
        if (file_bytes(bundle / "Contents/team") != team) return "team_id_mismatch";
        // Comes last, so the other mismatches are reported first. With fail_from 2 the first check
        // can pass and the second gives invalid_signature; 0 turns this off.
        if (fail_from > 0 && *checks >= fail_from) return "invalid_signature";
        return std::nullopt;
    };
    return proof;
}

void write_bundle_zip(const fs::path& bundle, const fs::path& archive) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) throw std::runtime_error("zip_open failed");
    // Names are taken relative to the parent folder, so they begin with the bundle's own name, as
    // in Foo.app/Contents.
    const auto root = bundle.parent_path();
    std::vector<fs::path> entries = {bundle};
    for (const auto& entry : fs::recursive_directory_iterator(bundle)) entries.push_back(entry.path());
    for (const auto& entry : entries) {
        const auto name = entry.lexically_relative(root).string();
        struct stat status {};
        ::lstat(entry.c_str(), &status);
        zip_int64_t index = -1;
        if (S_ISDIR(status.st_mode)) {
            index = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the source only in zip_close, so the bundle must stay in place until
            // then.
            zip_source_t* source = zip_source_file(zip, entry.c_str(), 0, -1);
            index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0) throw std::runtime_error("zip entry failed");
        // Unix modes belong in the upper 16 bits of the attributes: 0100755 is 0x81ED and is
        // stored as 0x81ED0000.
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(status.st_mode) << 16);
    }
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed");
}

DownloadedFile place_download(const fs::path& package_file, const std::string& folder_name) {
    const auto downloads = fs::temp_directory_path() / "kalvor-update-engine/downloads";
    fs::create_directories(downloads);
    // Set explicitly because the mode of a newly created folder depends on the umask.
    fs::permissions(downloads.parent_path(), fs::perms(0700));
    fs::permissions(downloads, fs::perms(0700));
    const auto directory = downloads / folder_name;
    fs::create_directory(directory);
    fs::permissions(directory, fs::perms(0700));
    const auto path = directory / "package.verified";
    // copy_file throws when the target exists, so each call in one home needs its own folder_name.
    fs::copy_file(package_file, path);
    return {path, directory, ravirov::sha256_hex(file_bytes(path))};
}

// The members are built before this body runs, so temp already has its home path here.
InstallHome::InstallHome() { fs::create_directories(applications()); }

}  // namespace install_test
