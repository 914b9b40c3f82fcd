#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "domain/updates/update_records.h"
#include "domain/updates/update_server.h"

// A release: three decimal numbers (kept as digit texts, so no size overflows)
// and a build number.
struct ReleaseVersion {
    QString version;
    std::int64_t build = 0;

    // The running application's release (settings of the build).
    static ReleaseVersion ofThisBuild();
};

// The largest manifest body read.
inline constexpr qsizetype maxManifestBytes = 524'288;

// Whether CANDIDATE is newer than RUNNING: a greater version, compared number by
// number, or the same version with a greater build.
bool isNewerRelease(const ReleaseVersion& candidate, const ReleaseVersion& running);

// Validates a manifest body and returns its macOS package. Throws
// CodedError: `update_check_failed` for a body that is not UTF-8 JSON, then
// `invalid_manifest`, `platform_missing`, `invalid_package`,
// `invalid_package_url` or `untrusted_update_url`.
UpdateInfo parseUpdateManifest(const QByteArray& body, const UpdateServer& server,
                               const ReleaseVersion& running);
