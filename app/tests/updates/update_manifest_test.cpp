/*
 * Checks how an update manifest is parsed: which release counts as newer, which fields end up in
 * the result, and which error code each broken rule gives. manifestWith starts from a valid
 * manifest for the running release and changes single fields, so a test shows only what it varies.
 * errorCodeOf turns the outcome of parsing into one comparable text, with "accepted" for no error.
 * Everything is parsed from memory against a fixed server and release, without network access.
 */
#include "domain/updates/update_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "domain/updates/update_failures.h"
#include "qt_printers.h"

namespace {

using nlohmann::json;

const UpdateServer server{QStringLiteral("updates.example.com"), 443};
// Same version and build as in the base manifest, so an unchanged manifest is valid but not newer.
const ReleaseVersion running{QStringLiteral("1.0.32"), 50};
const std::string packageUrl = "https://updates.example.com/ravirov/Kalvor-Ravirov.dmg";
const std::string digest(64, 'a');

// Merges `macos` into the platform entry and `top` into the outer object. A null value removes a
// key, but only from the entry. The merge is shallow, so a `platforms` value in `top` replaces the
// prepared entry completely.
json manifestWith(json macos, json top = json::object()) {
    json entry = {{"url", packageUrl}, {"sha256", digest}, {"sizeBytes", 1000}};
    // An argument written as {} arrives as null rather than as an empty object, and update would
    // throw on it.
    if (!macos.is_null()) entry.update(macos);
    for (auto it = entry.begin(); it != entry.end();) {
        // erase already returns the following element, so the iterator must not be advanced a
        // second time.
        it = it->is_null() ? entry.erase(it) : std::next(it);
    }
    json manifest = {
        {"version", "1.0.32"}, {"build", 50}, {"notes", {"x"}}, {"platforms", {{"macos", entry}}}};
    if (!top.is_null()) manifest.update(top);
    return manifest;
}

// Only coded errors are turned into text. Any other exception leaves the function and fails the
// test.
QString errorCodeOf(const QByteArray& body) {
    try {
        parseUpdateManifest(body, server, running);
    } catch (const CodedError& error) {
        return error.code();
    }
    return QStringLiteral("accepted");
}

// Only for contents that JSON can express. Malformed bodies go to the other overload as raw bytes,
// since dump throws on invalid UTF-8.
QString errorCodeOf(const json& manifest) { return errorCodeOf(QByteArray::fromStdString(manifest.dump())); }

struct NewerCase {
    const char* name;
    json macos;
    bool newer;
};

TEST(UpdateManifest, ComparesTheEffectiveReleaseWithTheRunningOne) {
    // The version decides first and the build only breaks a tie: 1.0.33 with build 1 beats the
    // running 1.0.32 with build 50, while 0.9.99 with build 900 does not. Parts are compared as
    // numbers, so 100 is greater than 32 although its text sorts lower, and 01.00.032 equals
    // 1.0.32. An empty entry takes over version 1.0.32 and build 50 from the top level.
    const NewerCase cases[] = {
        {"same version, greater build", {{"version", "1.0.32"}, {"build", 51}}, true},
        {"same version and build", {{"version", "1.0.32"}, {"build", 50}}, false},
        {"same version, smaller build", {{"version", "1.0.32"}, {"build", 49}}, false},
        {"greater patch, build 1", {{"version", "1.0.33"}, {"build", 1}}, true},
        {"smaller minor, greater build", {{"version", "0.9.99"}, {"build", 900}}, false},
        {"greater major", {{"version", "2.0.0"}, {"build", 1}}, true},
        {"numbers, not texts, compared", {{"version", "1.0.100"}, {"build", 1}}, true},
        {"leading zeros", {{"version", "01.00.032"}, {"build", 50}}, false},
        {"numbers beyond 64 bits", {{"version", "1.0.99999999999999999999999"}, {"build", 1}}, true},
        {"entry inherits the top-level release", json::object(), false},
    };
    for (const auto& c : cases) {
        const auto info =
            parseUpdateManifest(QByteArray::fromStdString(manifestWith(c.macos).dump()), server, running);
        EXPECT_EQ(info.newer, c.newer) << c.name;
    }
}

TEST(UpdateManifest, ReadsTheMacosPackage) {
    // The version in the entry wins over the 1.0.32 at the top level. The digest is given in
    // capitals and must come out in lower case. The size is 1024 × 1024 × 1024 bytes, exactly 1
    // GiB and the largest accepted; the rejection cases try one byte more.
    const json manifest =
        manifestWith({{"version", "1.0.33"}, {"sha256", std::string(64, 'B')}, {"sizeBytes", 1073741824}});
    const auto info = parseUpdateManifest(QByteArray::fromStdString(manifest.dump()), server, running);
    EXPECT_EQ(info.version, QStringLiteral("1.0.33"));
    EXPECT_EQ(info.package.platform, QStringLiteral("macos"));
    EXPECT_EQ(info.package.url, QUrl(QString::fromStdString(packageUrl)));
    EXPECT_EQ(info.package.sha256, QString(64, QLatin1Char('b')));
    EXPECT_EQ(info.package.sizeBytes, 1073741824);
}

struct RejectionCase {
    const char* name;
    json manifest;
    const char* code;
};

TEST(UpdateManifest, RejectsWhatBreaksItsRules) {
    // Each manifest breaks one rule and is otherwise valid, so the code can be traced to that
    // rule. The codes separate the structure of the manifest, the package fields, an address that
    // does not parse, and a well-formed address outside the server. An address must match in
    // scheme, host and port and carry no user name.
    const RejectionCase cases[] = {
        {"not an object", json::array({1, 2}), "invalid_manifest"},
        {"two-number version", manifestWith({}, {{"version", "1.0"}}), "invalid_manifest"},
        {"version with a line feed", manifestWith({}, {{"version", "1.0.33\n"}}), "invalid_manifest"},
        {"non-ASCII digits", manifestWith({}, {{"version", "1.0.\u0663"}}), "invalid_manifest"},
        {"build as text", manifestWith({}, {{"build", "50"}}), "invalid_manifest"},
        {"build as a real number", manifestWith({}, {{"build", 50.0}}), "invalid_manifest"},
        {"no top-level build though the entry has one",
         [] {
             // A lambda is needed because manifestWith cannot remove a top-level key; it drops
             // null values from the entry only. The build 7 in the entry does not make up for the
             // missing one.
             json m = manifestWith({{"build", 7}});
             m.erase("build");
             return m;
         }(),
         "invalid_manifest"},
        {"platforms not an object", manifestWith({}, {{"platforms", json::array()}}), "invalid_manifest"},
        {"no macOS entry", manifestWith({}, {{"platforms", {{"windows", json::object()}}}}),
         "platform_missing"},
        {"entry version of two numbers", manifestWith({{"version", "1.1"}}), "invalid_manifest"},
        {"top-level build 0, entry without build", manifestWith({}, {{"build", 0}}), "invalid_manifest"},
        {"entry build 0", manifestWith({{"build", 0}}), "invalid_manifest"},
        {"no url", manifestWith({{"url", nullptr}}), "invalid_package"},
        {"url not a text", manifestWith({{"url", 5}}), "invalid_package"},
        {"short sha256", manifestWith({{"sha256", std::string(63, 'a')}}), "invalid_package"},
        {"non-hex sha256", manifestWith({{"sha256", std::string(63, 'a') + "g"}}), "invalid_package"},
        {"size 0", manifestWith({{"sizeBytes", 0}}), "invalid_package"},
        {"size above 1 GiB", manifestWith({{"sizeBytes", 1073741825}}), "invalid_package"},
        {"size as text", manifestWith({{"sizeBytes", "1000"}}), "invalid_package"},
        {"url that does not parse", manifestWith({{"url", "https://[updates.example.com/x"}}),
         "invalid_package_url"},
        {"another port", manifestWith({{"url", "https://updates.example.com:8443/x.dmg"}}),
         "untrusted_update_url"},
        {"plain http", manifestWith({{"url", "http://updates.example.com/x.dmg"}}), "untrusted_update_url"},
        {"user name", manifestWith({{"url", "https://user@updates.example.com/x.dmg"}}),
         "untrusted_update_url"},
        {"another host", manifestWith({{"url", "https://updates.example.org/x.dmg"}}),
         "untrusted_update_url"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorCodeOf(c.manifest), QString::fromLatin1(c.code)) << c.name;
}

TEST(UpdateManifest, AcceptsTopLevelBuildZeroWhenTheEntryHasItsOwn) {
    // What counts is the effective build. The 51 of the entry replaces the 0, which would be
    // refused if the entry had no build of its own.
    const json manifest = manifestWith({{"version", "1.0.32"}, {"build", 51}}, {{"build", 0}});
    EXPECT_TRUE(parseUpdateManifest(QByteArray::fromStdString(manifest.dump()), server, running).newer);
    // Build 7 is below the running 50, so this release is not newer, yet the manifest is still
    // valid.
    EXPECT_EQ(errorCodeOf(manifestWith({{"build", 7}}, {{"build", 0}})), QStringLiteral("accepted"));
}

TEST(UpdateManifest, ExplicitPort443AndUpperCaseHostAreTheServer) {
    // Port 443 is the default of HTTPS and host names ignore case, so this address is the same
    // server written differently.
    EXPECT_EQ(errorCodeOf(manifestWith({{"url", "https://UPDATES.example.com:443/x.dmg"}})),
              QStringLiteral("accepted"));
}

TEST(UpdateManifest, BodiesThatAreNotUtf8JsonFailTheCheck) {
    EXPECT_EQ(errorCodeOf(QByteArray("{\"version\": ")), QStringLiteral("update_check_failed"));
    // The byte 0xff cannot occur in UTF-8, so this body is refused although its JSON structure is
    // complete. The first body is simply cut off.
    EXPECT_EQ(errorCodeOf(QByteArray("{\"version\": \"1.0.3\xff\"}")), QStringLiteral("update_check_failed"));
}

TEST(UpdateManifest, UntrustedAddressNamesTheServer) {
    try {
        parseUpdateManifest(
            QByteArray::fromStdString(manifestWith({{"url", "http://updates.example.com/x"}}).dump()), server,
            running);
        // Reached only if parsing succeeds. FAIL returns from the test instead of throwing, so the
        // handler below does not catch it.
        FAIL() << "accepted";
    } catch (const CodedError& error) {
        EXPECT_EQ(
            error.message(),
            QStringLiteral("Обновление заблокировано: разрешён только HTTPS-сервер updates.example.com."));
    }
}

}  // namespace
