#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app_updates/download.h"
#include "app_updates/evidence.h"
#include "app_updates/prepare.h"

// Downloads a prepared update and proves the package holds the application the
// plan promised, before anything is installed.
namespace bridge::app_updates {

// A package that passed every check. The downloaded file stays until the
// installation or the command discards it (discard_downloaded_package).
struct VerifiedUpdatePackage {
    PreparedUpdate prepared;
    DownloadedPackage package;
    AppEvidence evidence;
};

struct PackageVerificationError {
    std::string code_text;
    // A download, size, package type, candidate, Sparkle signature or bare mismatch code.
    std::string_view code() const { return code_text; }
};

inline constexpr std::uint64_t kPackageDownloadLimit = 8589934592;

// What the plan promised the candidate would show.
ExpectedAppEvidence expected_app_evidence(const PreparedUpdate& prepared);

// Download (capped at the declared length, at most 8 GiB), declared size,
// Sparkle signature, candidate evidence and comparison; every failure after
// the download removes the downloaded file and its folder.
std::variant<VerifiedUpdatePackage, PackageVerificationError> download_and_verify_prepared_update(
    PreparedUpdate prepared);

}  // namespace bridge::app_updates
