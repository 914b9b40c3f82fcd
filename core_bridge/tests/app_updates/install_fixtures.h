#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app_updates/install/candidate_proof.h"
#include "application_bundles.h"
#include "bridge_runner.h"

// Bundles to install over each other in a temporary home, and a stand-in for
// the package verification that tells bundles apart by a team file.
namespace install_test {

// A bundle with Info.plist, an executable, resources and Contents/team.
std::filesystem::path write_team_bundle(const std::filesystem::path& folder, const std::string& name,
                                        const std::string& version, const std::string& team,
                                        const std::map<std::string, std::string>& more_values = {});

// Every file below the folder with its bytes and mode: equal maps are equal trees.
std::map<std::string, std::string> tree_snapshot(const std::filesystem::path& folder);

// The whole content of a file.
std::string file_bytes(const std::filesystem::path& path);

// Runs `work` in a child process with KALVOR_TEST_STOP_AT naming the point,
// kills the child once it stops itself there and says whether it did.
bool killed_at_stop_point(const std::string& point, const std::function<void()>& work);

// The version in the bundle's XML Info.plist.
std::string bundle_version(const std::filesystem::path& bundle);

// A proof that accepts bundles of `team` and packages whose digest is `sha256`;
// from the `fail_from`th bundle check on (1 for the first) every bundle fails.
bridge::app_updates::CandidateProof team_proof(const std::string& team, const std::string& sha256,
                                               int fail_from = 0);

// A ZIP archive (written with libzip) holding the bundle under its own name,
// with each entry's Unix mode.
void write_bundle_zip(const std::filesystem::path& bundle, const std::filesystem::path& archive);

// A downloaded package as the download step leaves it: package.verified in a
// private download-* folder of the update engine below TMPDIR.
struct DownloadedFile {
    std::filesystem::path path;
    std::filesystem::path directory;
    std::string sha256;
};
DownloadedFile place_download(const std::filesystem::path& package_file, const std::string& folder_name);

// A temporary home with HOME set in this process and its Applications folder.
class InstallHome {
  public:
    InstallHome();

    std::filesystem::path applications() const { return temp.home() / "Applications"; }

    bridge_test::TempHome temp;
    bridge_test::ScopedVariable home{"HOME", temp.home().c_str()};
    bridge_test::ScopedVariable tmpdir{"TMPDIR", temp.tmp().c_str()};
};

}  // namespace install_test
