/*
 * Collects what is known about a candidate application before an update: identity, version,
 * signing team, architecture and the digest of its package. The disk image and ZIP entry points
 * first hash the package, then bring the expected bundle into reach by mounting or extracting it,
 * and hand its path to app_update_candidate_evidence(). That function resolves the paths and reads
 * the property list and the signature. The first failing step ends the work with a code. The mount
 * or the extraction folder is owned by a local object that must live until the evidence has been
 * read.
 */
#include "app_updates/candidate_evidence.h"

#include <fcntl.h>
#include <kalvor_posix/file_descriptor.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app_updates/download.h"
#include "app_updates/private_directory.h"
#include "app_updates/sha256_text.h"
#include "app_updates/update_inspection.h"
#include "app_updates/zip_archive.h"
#include "applications/application_signature.h"
#include "applications/property_list.h"
#include "platform/macos/dmg_mount.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/sha256.h"
#include "ravirov_core/white_space.h"

namespace bridge::macos {
namespace fs = std::filesystem;
using app_updates::AppEvidence;

namespace {

constexpr std::size_t kPackageHashBlock = 1048576;

CandidateError candidate_error(std::string code) { return CandidateError{std::move(code)}; }

bool names_an_app_bundle(std::string_view name) { return name.size() >= 4 && name.ends_with(".app"); }

std::string lower_case(std::string text) {
    for (auto& c : text) c = app_updates::ascii_lower_char(c);
    return text;
}

// The digest of an open file read to its end, or the code of what stopped it.
std::variant<std::string, CandidateError> digest_of_open_package(int fd) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> block(kPackageHashBlock);
    ravirov::Sha256 digest;
    std::uint64_t total = 0;
    for (;;) {
        const auto count = ::read(fd, block.data(), block.size());
        // A signal can interrupt a read before any data arrives; that is no failure, so the read
        // is repeated.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return candidate_error("update_package_read_failed");
        if (count == 0) return digest.hex_digest();
        total += static_cast<std::uint64_t>(count);
        // The limit is applied again to the bytes really read, because the file can grow after its
        // size was checked. Exactly kPackageHashLimit bytes still pass.
        if (total > kPackageHashLimit) return candidate_error("update_package_too_large");
        digest.update(std::string_view(block.data(), static_cast<std::size_t>(count)));
    }
}

// Display name, else bundle name, else the bundle's file name without ".app".
std::string candidate_name(const PropertyList& info, const fs::path& bundle) {
    // A key that is present wins even when its text is blank: the next source is not tried, and
    // evidence_from_info() then refuses the blank name.
    if (auto name = info.value("CFBundleDisplayName")) return *name;
    if (auto name = info.value("CFBundleName")) return *name;
    return bundle.stem().string();
}

// Missing identity, version, name or team ends in an error, but an invalid signature or a refused
// assessment does not: both are recorded as false in the evidence, and whoever receives it has to
// look at them. The cheap property list checks come before the signature tools are run.
std::variant<AppEvidence, CandidateError> evidence_from_info(const fs::path& bundle,
                                                             const fs::path& info_file,
                                                             std::string_view package_sha256) {
    const auto info = PropertyList::read(info_file);
    AppEvidence evidence;
    auto bundle_id = info.value("CFBundleIdentifier");
    if (!bundle_id) return candidate_error("update_candidate_bundle_id_missing");
    evidence.bundle_id = std::move(*bundle_id);
    // The short version string is the release number shown to users; the bundle version, often a
    // build number, serves only when the first is absent.
    auto version = info.value("CFBundleShortVersionString");
    if (!version) version = info.value("CFBundleVersion");
    if (!version) return candidate_error("update_candidate_version_missing");
    evidence.version = std::move(*version);
    evidence.name = candidate_name(info, bundle);
    if (ravirov::trim_white_space(evidence.name).empty())
        return candidate_error("update_candidate_name_missing");
    ToolRuns tools;
    const auto signature = app_bundle_signature(bundle, true, tools);
    if (signature.team_identifier.empty()) return candidate_error("update_candidate_team_id_missing");
    evidence.team_id = signature.team_identifier;
    evidence.architecture = parse_macos_architecture(signature.architecture);
    evidence.code_signature_valid = signature.signature_valid;
    evidence.notarized = signature.assessment_accepted;
    // The caller's digest may be in either case; lower case gives the evidence one form.
    evidence.package_sha256 = lower_case(std::string(package_sha256));
    return evidence;
}

// The extracted application's evidence; the folder is removed when this returns.
std::variant<AppEvidence, CandidateError> extracted_app_evidence(const fs::path& archive,
                                                                 std::string_view expected_app,
                                                                 const std::string& sha256) {
    // `directory` refers into `created`, which owns the folder, so `created` has to stay in scope
    // until the last line has finished.
    auto created = UpdateExtractionDirectory::create();
    if (auto* code = std::get_if<std::string>(&created)) return candidate_error(*code);
    const auto& directory = std::get<UpdateExtractionDirectory>(created);
    if (auto code = extract_expected_zip_app(archive, expected_app, directory)) return candidate_error(*code);
    // The evidence is complete before the folder goes away, since the return value is built before
    // the locals are destroyed.
    return app_update_candidate_evidence(directory.path() / expected_app, sha256);
}

}  // namespace

std::variant<std::string, CandidateError> verified_downloaded_package_sha256(
    const fs::path& package, std::string_view expected_sha256) {
    // An empty expected digest means there is nothing to compare, and the computed digest is
    // simply returned. Other text must be a well-formed digest, which is checked before any file
    // access.
    if (!expected_sha256.empty() && !app_updates::is_sha256_text(expected_sha256))
        return candidate_error("update_package_hash_invalid");
    struct stat status {};
    // stat() follows links, so a link to a regular file is accepted. Folders and devices are
    // refused, and so is a FIFO, on which the open below could block.
    if (::stat(package.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return candidate_error("update_package_unavailable");
    // Refuses an oversized package at once instead of after reading gigabytes of it.
    if (static_cast<std::uint64_t>(status.st_size) > kPackageHashLimit)
        return candidate_error("update_package_too_large");
    const posix::FileDescriptor file(::open(package.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return candidate_error("update_package_unavailable");
    auto digest = digest_of_open_package(file.fd());
    // A read failure leaves `text` null, skips the comparison and is returned unchanged, so its
    // own code survives and is not reported as a mismatch.
    if (const auto* text = std::get_if<std::string>(&digest);
        text != nullptr && !expected_sha256.empty() && !app_updates::same_sha256_text(*text, expected_sha256))
        return candidate_error("update_package_hash_mismatch");
    return digest;
}

std::variant<AppEvidence, CandidateError> app_update_candidate_evidence(const fs::path& bundle,
                                                                        std::string_view package_sha256) {
    if (!app_updates::is_sha256_text(package_sha256)) return candidate_error("update_package_hash_invalid");
    if (bundle.extension() != ".app") return candidate_error("update_candidate_not_app_bundle");
    // From here on the resolved path is used, so that the checks and the signature tools look at
    // the same folder even when `bundle` is a link.
    const auto canonical = ravirov::canonical_path(bundle);
    if (!canonical) return candidate_error("update_candidate_unavailable");
    std::error_code error;
    // The extension is checked a second time because a link named "X.app" can resolve to a folder
    // with another name.
    if (canonical->extension() != ".app" || !fs::is_directory(*canonical, error))
        return candidate_error("update_candidate_not_app_bundle");
    const auto info_file = ravirov::canonical_path(info_plist_path(*canonical));
    if (!info_file) return candidate_error("update_candidate_info_missing");
    // A link may lead the property list out of the bundle, to another application's.
    if (!app_updates::lies_inside(*info_file, *canonical) || !fs::is_regular_file(*info_file, error))
        return candidate_error("update_candidate_info_unsafe");
    return evidence_from_info(*canonical, *info_file, package_sha256);
}

std::variant<AppEvidence, CandidateError> app_update_dmg_candidate_evidence(
    const fs::path& package, std::string_view expected_app, std::string_view expected_sha256) {
    if (!names_an_app_bundle(expected_app)) return candidate_error("update_dmg_expected_app_invalid");
    // The digest is checked before the image is attached, so a package that does not match is not
    // mounted. The same digest then goes into the evidence.
    auto sha256 = verified_downloaded_package_sha256(package, expected_sha256);
    if (auto* failure = std::get_if<CandidateError>(&sha256)) return *failure;
    auto mount = ReadOnlyDmgMount::attach(package);
    if (auto* code = std::get_if<std::string>(&mount)) return candidate_error(*code);
    // `candidate` is a path inside the mounted image, so `mount` must outlive the call in the
    // return statement.
    const auto candidate = std::get<ReadOnlyDmgMount>(mount).expected_top_level_app(expected_app);
    if (const auto* code = std::get_if<std::string>(&candidate)) return candidate_error(*code);
    return app_update_candidate_evidence(std::get<fs::path>(candidate), std::get<std::string>(sha256));
}

// Goes from cheap to costly: expected name, digest, path and extension, then the inspection of the
// archive, and extraction last. A failure in any of them returns before an extraction folder is
// created.
std::variant<AppEvidence, CandidateError> app_update_zip_candidate_evidence(
    const fs::path& package, std::string_view expected_app, std::string_view expected_sha256) {
    if (!names_an_app_bundle(expected_app)) return candidate_error("update_zip_expected_app_invalid");
    auto sha256 = verified_downloaded_package_sha256(package, expected_sha256);
    if (auto* failure = std::get_if<CandidateError>(&sha256)) return *failure;
    const auto canonical = ravirov::canonical_path(package);
    if (!canonical) return candidate_error("update_zip_unavailable");
    std::error_code error;
    if (!fs::is_regular_file(*canonical, error) || !app_updates::has_package_extension(*canonical, ".zip"))
        return candidate_error("update_zip_invalid_path");
    const posix::FileDescriptor file(::open(canonical->c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return candidate_error("update_zip_unavailable");
    // Inspects the archive through the open descriptor without unpacking it; the extraction that
    // follows opens it by path, which is why the canonical path is handed on.
    const auto preflight = inspect_zip(file.fd(), expected_app);
    if (const auto* code = std::get_if<std::string>(&preflight)) return candidate_error(*code);
    return extracted_app_evidence(*canonical, expected_app, std::get<std::string>(sha256));
}

}  // namespace bridge::macos
