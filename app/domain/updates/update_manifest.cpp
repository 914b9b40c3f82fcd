/*
 * Turns the bytes of an update manifest into a checked UpdateInfo and decides whether its release
 * is newer than the running one. Parsing goes from the outside in: the JSON body, the top-level
 * fields, the macOS entry, then the package. The first check that fails throws its coded error, so
 * the caller never gets a partly filled result.
 */
#include "domain/updates/update_manifest.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "domain/updates/application_version.h"
#include "domain/updates/update_failures.h"

using nlohmann::json;

namespace {

// This is 1024 * 1024 * 1024 bytes; a package of exactly this size is still accepted.
constexpr std::int64_t maxPackageBytes = 1'073'741'824;

// The three groups are the parts isNewerRelease compares: "1.10.0" gives 1, 10 and 0, while "1.2"
// and "v1.2.3" do not match.
const QRegularExpression& versionPattern() {
    // ASCII digits only, and nothing after the last one (not even a line feed).
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)\\.([0-9]+)\\.([0-9]+)")));
    return pattern;
}

// A version text when VALUE is a text of the version pattern.
std::optional<QString> versionText(const json& value) {
    // The type is tested first because get would throw a JSON exception for any other type, not
    // one of the coded errors.
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!versionPattern().match(text).hasMatch()) return std::nullopt;
    return text;
}

// Integers beyond the signed range count as the largest one: still an integer,
// still greater than every running build.
std::optional<std::int64_t> integerValue(const json& value) {
    // Unsigned values must be handled first: is_number_integer is true for them as well, and 2^63
    // read as a signed number would turn negative. A fraction such as 5.0 is no integer and gives
    // none.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > std::uint64_t(INT64_MAX) ? INT64_MAX : std::int64_t(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// -1, 0 or 1 as decimal numbers A and B (digit texts) compare.
int compareDecimal(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == QLatin1Char('0')) a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0')) b = b.mid(1);
    // Without leading zeros the longer number is the greater one, so "10" beats "9" although it
    // sorts first as text. Equal lengths compare digit by digit. The loops above keep the last
    // digit, so "000" becomes "0".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

[[noreturn]] void fail(const char* code) { throw updateFailure(QString::fromLatin1(code)); }

json parseBody(const QByteArray& body) {
    try {
        return json::parse(body.begin(), body.end());
    } catch (const json::exception&) {
        fail("update_check_failed");
    }
}

// The pointer leads into OBJECT and must not outlive it. Null means the key is absent; a key
// holding a JSON null gives a real pointer and fails the later type checks.
const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool isText(const json* value) { return value != nullptr && value->is_string(); }

// The package size when VALUE is an integer within the accepted range.
std::optional<qint64> packageSize(const json* value) {
    if (value == nullptr) return std::nullopt;
    const auto size = integerValue(*value);
    if (!size || *size < 1 || *size > maxPackageBytes) return std::nullopt;
    return *size;
}

UpdatePackage readPackage(const json& entry, const UpdateServer& server) {
    static const QRegularExpression hexDigest(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9]{64}")));
    const json* url = member(entry, "url");
    const json* sha256 = member(entry, "sha256");
    const auto sizeBytes = packageSize(member(entry, "sizeBytes"));
    if (!isText(url) || !isText(sha256) || !sizeBytes) fail("invalid_package");
    const QString digest = QString::fromStdString(sha256->get<std::string>());
    // Both letter cases pass here, but the digest is stored in lower case because the download
    // compares it as text.
    if (!hexDigest.match(digest).hasMatch()) fail("invalid_package");

    UpdatePackage package;
    package.platform = QStringLiteral("macos");
    package.url = QUrl(QString::fromStdString(url->get<std::string>()), QUrl::StrictMode);
    // Strict mode leaves a malformed address invalid instead of repairing it, so it is refused
    // here.
    if (!package.url.isValid()) fail("invalid_package_url");
    requireTrustedUpdateUrl(package.url, server);
    package.sha256 = digest.toLower();
    package.sizeBytes = *sizeBytes;
    return package;
}

}  // namespace

ReleaseVersion ReleaseVersion::ofThisBuild() {
    return ReleaseVersion{QString::fromLatin1(applicationVersion), applicationBuildNumber};
}

bool isNewerRelease(const ReleaseVersion& candidate, const ReleaseVersion& running) {
    const auto a = versionPattern().match(candidate.version);
    const auto b = versionPattern().match(running.version);
    // The first part that differs decides: 1.10.0 is newer than 1.9.9 because 10 beats 9 in the
    // second part. Only three equal parts let the build number decide, and an equal build is not
    // newer.
    for (int part = 1; part <= 3; ++part) {
        const int order = compareDecimal(a.capturedView(part), b.capturedView(part));
        if (order != 0) return order > 0;
    }
    return candidate.build > running.build;
}

UpdateInfo parseUpdateManifest(const QByteArray& body, const UpdateServer& server,
                               const ReleaseVersion& running) {
    const json manifest = parseBody(body);
    if (!manifest.is_object()) fail("invalid_manifest");
    const json* topVersion = member(manifest, "version");
    const json* topBuild = member(manifest, "build");
    const json* platforms = member(manifest, "platforms");
    // The top-level version and build are required even when the macOS entry has its own.
    if (topVersion == nullptr || !versionText(*topVersion) || topBuild == nullptr ||
        !integerValue(*topBuild) || platforms == nullptr || !platforms->is_object()) {
        fail("invalid_manifest");
    }
    const json* entry = member(*platforms, "macos");
    if (entry == nullptr || !entry->is_object()) fail("platform_missing");

    const json* ownVersion = member(*entry, "version");
    const json* ownBuild = member(*entry, "build");
    // The entry's own value wins whenever its key is present. A malformed one is an error and does
    // not fall back to the top-level value.
    const auto version = versionText(ownVersion != nullptr ? *ownVersion : *topVersion);
    const auto build = integerValue(ownBuild != nullptr ? *ownBuild : *topBuild);
    if (!version || !build || *build <= 0) fail("invalid_manifest");

    UpdateInfo info;
    info.version = *version;
    // The package is read whether or not the release is newer, so a bad package entry throws even
    // for an old release.
    info.package = readPackage(*entry, server);
    info.newer = isNewerRelease(ReleaseVersion{*version, *build}, running);
    return info;
}
