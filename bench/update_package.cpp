// Runs one step of an update package's proof the way the bridge does, so the
// scripts beside this file can time it against the usual tools:
//   kalvor_update_package_bench download URL DOMAIN   download_package, uncapped (8 GiB)
//   kalvor_update_package_bench zip ARCHIVE APP        preflight, then extraction into a
//                                                      zip-* folder removed at the end
//   kalvor_update_package_bench hash FILE              the package digest in 1 MiB blocks
// The download needs a build with test hooks when the server's CA is a test CA.
#include <fcntl.h>
#include <kalvor_posix/file_descriptor.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app_updates/candidate_evidence.h"
#include "app_updates/download.h"
#include "app_updates/zip_archive.h"

namespace {

int fail(std::string_view code) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(code.size()), code.data());
    return 1;
}

int download(const char* url, const char* domain) {
    auto result = bridge::app_updates::download_package(url, {domain}, "", 8589934592);
    if (const auto* error = std::get_if<bridge::app_updates::DownloadError>(&result))
        return fail(bridge::app_updates::download_error_code(*error));
    const auto& package = std::get<bridge::app_updates::DownloadedPackage>(result);
    std::printf("%s  %s\n", package.sha256.c_str(), package.path.c_str());
    bridge::app_updates::discard_downloaded_package(package);
    return 0;
}

int extract(const char* archive, const char* app) {
    const posix::FileDescriptor file(::open(archive, O_RDONLY | O_CLOEXEC));
    const auto preflight = bridge::macos::inspect_zip(file.fd(), app);
    if (const auto* code = std::get_if<std::string>(&preflight)) return fail(*code);
    auto created = bridge::macos::UpdateExtractionDirectory::create();
    if (const auto* code = std::get_if<std::string>(&created)) return fail(*code);
    const auto& directory = std::get<bridge::macos::UpdateExtractionDirectory>(created);
    if (auto code = bridge::macos::extract_expected_zip_app(archive, app, directory)) return fail(*code);
    return 0;
}

int hash(const char* file) {
    const auto digest = bridge::macos::verified_downloaded_package_sha256(file, "");
    if (const auto* failure = std::get_if<bridge::macos::CandidateError>(&digest)) return fail(failure->code);
    std::printf("%s  %s\n", std::get<std::string>(digest).c_str(), file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "download" && argc == 4) return download(argv[2], argv[3]);
    if (mode == "zip" && argc == 4) return extract(argv[2], argv[3]);
    if (mode == "hash" && argc == 3) return hash(argv[2]);
    std::fprintf(stderr, "usage: %s download URL DOMAIN | zip ARCHIVE APP | hash FILE\n", argv[0]);
    return 2;
}
