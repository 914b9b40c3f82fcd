/*
 * Feeds signed catalog envelopes to verify_catalog and compares the code that comes back, with
 * "ok" standing for a returned payload. The helpers build a catalog as JSON, a suite-wide key pair
 * signs its serialised text, and code_of turns the result into text. Because the text is signed
 * after the changes, a damaged catalog still carries a good signature and reaches the payload
 * rules. The expected codes also fix the order of the checks: schema version, public key, payload
 * size, signature, then content. The last test leaves out signing and hands plain structs to
 * validate_payload.
 */
#include "app_updates/catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app_updates/base64url.h"
#include "catalog_key_pair.h"

namespace bridge::app_updates {
namespace {

using json = nlohmann::json;
using app_updates_test::CatalogKeyPair;
using app_updates_test::envelope_json;

// The id is written both at the top and under verification, since the two must match exactly. A
// test that wants a different id has to change both places. The entry has no download_url,
// latest_version or sha256, which a Sparkle entry may leave out.
json sparkle_entry(const std::string& bundle_id) {
    return {
        {"bundle_id", bundle_id},
        {"name", "Viewer"},
        {"vendor", "Example Software"},
        {"discovery",
         {{"type", "sparkle"}, {"url", "https://updates.example.com/appcast.xml"}, {"parser", "sparkle"}}},
        {"download", {{"package_type", "zip"}, {"allowed_domains", {"example.com"}}}},
        {"verification",
         {{"team_id", "AB12CD34EF"},
          {"bundle_id", bundle_id},
          {"app_name", "Viewer"},
          {"app_bundle_name", "Viewer.app"},
          {"architecture", "universal"},
          {"minimum_macos", "12.0"}}},
    };
}

// Starts from the Sparkle entry, so the feed URL and the allowed domain stay, and adds the three
// download fields. The download host downloads.example.com falls under the allowed example.com,
// and 64 times 'a' has the length and the digits of a SHA-256 in hexadecimal.
json direct_entry(const std::string& bundle_id) {
    auto entry = sparkle_entry(bundle_id);
    entry["discovery"]["type"] = "direct";
    entry["download"]["download_url"] = "https://downloads.example.com/Viewer-2.0.zip";
    entry["download"]["latest_version"] = "2.0";
    entry["download"]["sha256"] = std::string(64, 'a');
    return entry;
}

// The entries are expected to be a JSON list. Callers with a single entry spell out json::array,
// so that the braces cannot be read as a copy of that one object.
json catalog_payload(json entries) {
    return {
        {"catalog_version", "7"}, {"generated_at", "2026-12-16T12:00:00Z"}, {"entries", std::move(entries)}};
}

// get_if gives null when the variant holds the payload, so a success needs no exception handling
// and can stand in the same tables as the error codes.
std::string code_of(const std::variant<UpdateCatalogPayload, CatalogError>& result) {
    const auto* error = std::get_if<CatalogError>(&result);
    return error == nullptr ? "ok" : error->code();
}

// One key pair for the whole suite: making one starts openssl.
class SignedCatalog : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. GoogleTest builds a new fixture object for
    // every test, so the pair has to be static to be shared.
    static void SetUpTestSuite() { pair_ = new CatalogKeyPair(); }
    // Clearing the pointer leaves no stale address behind. When the suite is repeated in one
    // process, the set-up runs again and stores a new pair.
    static void TearDownTestSuite() {
        delete pair_;
        pair_ = nullptr;
    }

    // Checks against the suite's own public key, so an envelope gets past the signature only if
    // pair_ signed its payload.
    static std::string verify(std::string_view envelope) { return code_of(verify_catalog(envelope, key())); }
    // Signs the text after the caller has changed it, so a code other than "ok" comes from the
    // payload or entry rules and not from the signature.
    static std::string verify_payload(const json& payload) { return verify(pair_->envelope(payload.dump())); }
    static std::string key() { return pair_->public_key(); }
    static std::string base64(std::string_view bytes) { return encode_base64url(bytes); }

    static CatalogKeyPair* pair_;
};

CatalogKeyPair* SignedCatalog::pair_ = nullptr;

TEST_F(SignedCatalog, AValidCatalogComesBackWhole) {
    // Two entries of different kinds show that both are kept, and in the order given.
    const auto result = verify_catalog(pair_->envelope(catalog_payload({sparkle_entry("com.example.viewer"),
                                                                        direct_entry("com.example.editor")})
                                                           .dump()),
                                       key());
    // Must be an assertion that ends the test: std::get below would throw if the variant held an
    // error.
    ASSERT_TRUE(std::holds_alternative<UpdateCatalogPayload>(result)) << code_of(result);
    const auto& payload = std::get<UpdateCatalogPayload>(result);
    EXPECT_EQ(payload.catalog_version, "7");
    EXPECT_EQ(payload.generated_at, "2026-12-16T12:00:00Z");
    // Ends the test on a wrong count, because entries[0] and entries[1] are read below without a
    // bounds check.
    ASSERT_EQ(payload.entries.size(), 2u);
    const auto& viewer = payload.entries[0];
    EXPECT_EQ(viewer.bundle_id, "com.example.viewer");
    EXPECT_EQ(viewer.discovery.type, "sparkle");
    EXPECT_EQ(viewer.download.package_type, PackageType::zip);
    EXPECT_EQ(viewer.download.allowed_domains, std::vector<std::string>{"example.com"});
    // The Sparkle entry has no sha256 key. A left-out optional text arrives as an empty string,
    // not as an error.
    EXPECT_EQ(viewer.download.sha256, "");
    EXPECT_EQ(viewer.verification.architecture, Architecture::universal);
    EXPECT_EQ(viewer.verification.minimum_macos, "12.0");
    EXPECT_EQ(payload.entries[1].download.latest_version, "2.0");
}

TEST_F(SignedCatalog, EnvelopeAndSchema) {
    const auto payload = base64(catalog_payload(json::array()).dump());
    // Signs a second dump of the same catalog. That works because nlohmann::json keeps object keys
    // sorted, so equal values give equal bytes.
    const auto signature = base64(pair_->sign(catalog_payload(json::array()).dump()));
    // The two valid members without braces or schema version, for the envelopes written by hand
    // below. Those leave the version out, repeat a member or add a foreign one.
    const std::string fields = "\"payload\":\"" + payload + "\",\"signature\":\"" + signature + "\"";
    // The third argument of envelope_json is raw JSON text, so "\"1\"" is a string and "1.0" a
    // fraction. The version must be a whole number from 0 to 255: 256 and -1 make the envelope
    // invalid, while 0, 2 and 255 are read and then refused as unsupported. White space around the
    // object is accepted, but other text after it is not. A second payload member is refused even
    // with the same value, and so is an envelope that brings its own public_key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {envelope_json(payload, signature), "ok"},
        {" \n{" + fields + ",\"schema_version\":1}\r\n\t", "ok"},
        {"{" + fields + ",\"schema_version\":1,\"public_key\":\"" + key() + "\"}",
         "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "-1"), "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "\"1\""), "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "1.0"), "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "1e0"), "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "256"), "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "null"), "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature, "2"), "update_catalog_unsupported_schema"},
        {envelope_json(payload, signature, "0"), "update_catalog_unsupported_schema"},
        {envelope_json(payload, signature, "255"), "update_catalog_unsupported_schema"},
        {"{" + fields + ",\"schema_version\":1,\"payload\":\"" + payload + "\"}",
         "update_catalog_invalid_envelope"},
        {"{" + fields + "}", "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature) + "x", "update_catalog_invalid_envelope"},
        {envelope_json(payload, signature) + "{}", "update_catalog_invalid_envelope"},
        {"[" + envelope_json(payload, signature) + "]", "update_catalog_invalid_envelope"},
        {"", "update_catalog_invalid_envelope"},
        {"{\"payload\":null,\"schema_version\":1,\"signature\":\"" + signature + "\"}",
         "update_catalog_invalid_envelope"},
    };
    // The envelope is printed on a mismatch, since the cases have no names.
    for (const auto& [envelope, code] : cases) EXPECT_EQ(verify(envelope), code) << envelope;
}

TEST_F(SignedCatalog, PublicKeyIsCheckedAfterTheSchemaAndBeforeThePayload) {
    // A correct envelope for the suite's key, so the key passed in is the only thing that can
    // fail.
    const auto envelope = pair_->envelope(catalog_payload(json::array()).dump());
    // One byte plus 31 zero bytes gives 32, the length between the refused 31 and 33. The key is
    // therefore not turned down for its length.
    const std::string not_a_point = base64(std::string("\x02", 1) + std::string(31, '\0'));
    // The last key comes from a freshly made pair. It is well formed, so it passes the key check,
    // and the mismatch shows up only as a signature error.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {key() + "=", "update_catalog_invalid_public_key"},
        {base64(std::string(31, 'k')), "update_catalog_invalid_public_key"},
        {base64(std::string(33, 'k')), "update_catalog_invalid_public_key"},
        {not_a_point, "update_catalog_invalid_public_key"},
        {"", "update_catalog_invalid_public_key"},
        {CatalogKeyPair().public_key(), "update_catalog_invalid_signature"},
    };
    for (const auto& [public_key, code] : keys) {
        EXPECT_EQ(code_of(verify_catalog(envelope, public_key)), code) << public_key;
    }
    // Schema, key, payload and signature are all bad here, and the schema is the one reported.
    EXPECT_EQ(code_of(verify_catalog(envelope_json("", "", "2"), not_a_point)),
              "update_catalog_unsupported_schema");
    // With the default schema version the same bad key is reported, although the payload and
    // signature are empty too.
    EXPECT_EQ(code_of(verify_catalog(envelope_json("", ""), not_a_point)),
              "update_catalog_invalid_public_key");
}

TEST_F(SignedCatalog, PayloadSizeIsCheckedBeforeTheSignature) {
    // White space after the catalog is part of the payload bytes and still valid JSON.
    auto largest = catalog_payload(json::array({sparkle_entry("com.example.viewer")})).dump();
    // Pads with spaces to 524288 bytes, which is 512 times 1024. The catalog itself must be
    // shorter than that, because resize would otherwise cut it off.
    largest.resize(524288, ' ');
    // Exactly at the limit is accepted. One byte more, in the next check, is refused although it
    // is correctly signed.
    EXPECT_EQ(verify(pair_->envelope(largest)), "ok");
    EXPECT_EQ(verify(pair_->envelope(largest + " ")), "update_catalog_invalid_payload");
    // "AAAA" decodes to three zero bytes and cannot be the signature. The answer is still the
    // payload error, so the size is judged first.
    EXPECT_EQ(verify(envelope_json(base64(largest + " "), "AAAA")), "update_catalog_invalid_payload");
    // An empty payload is refused even with a matching signature over no bytes.
    EXPECT_EQ(verify(envelope_json("", base64(pair_->sign("")))), "update_catalog_invalid_payload");
    EXPECT_EQ(verify(envelope_json("e30=", base64(pair_->sign("{}")))), "update_catalog_invalid_payload");
}

TEST_F(SignedCatalog, SignatureCoversExactlyTheDecodedPayload) {
    const auto bytes = catalog_payload(json::array()).dump();
    const auto payload = base64(bytes);
    // Kept as raw bytes, so that the cases can shorten or lengthen it before it is encoded.
    const auto signature = pair_->sign(bytes);
    auto changed = bytes;
    // Keys are written in sorted order, so catalog_version comes first and the first '7' is its
    // value. The result is still a valid catalog, with version "8", and only the signature can
    // tell the difference.
    changed[changed.find('7')] = '8';
    // The cut signature has 63 bytes and the lengthened one a byte too many. The fourth case signs
    // the base64url text instead of the bytes behind it and fails, so the signature belongs to the
    // decoded payload. In the last case a second JSON value follows the catalog, which the parser
    // must not ignore.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {envelope_json(payload, base64(signature)), "ok"},
        {envelope_json(payload, base64(signature.substr(0, 63))), "update_catalog_invalid_signature"},
        {envelope_json(payload, base64(signature + "x")), "update_catalog_invalid_signature"},
        {envelope_json(payload, base64(pair_->sign(payload))), "update_catalog_invalid_signature"},
        {envelope_json(base64(changed), base64(signature)), "update_catalog_invalid_signature"},
        {envelope_json(payload, base64(signature) + "="), "update_catalog_invalid_signature"},
        {envelope_json(payload, ""), "update_catalog_invalid_signature"},
        // Correctly signed bytes that are no catalog: a payload error, not a signature error.
        {pair_->envelope("not json"), "update_catalog_invalid_payload"},
        {pair_->envelope(bytes + "{}"), "update_catalog_invalid_payload"},
    };
    for (const auto& [envelope, code] : cases) EXPECT_EQ(verify(envelope), code) << envelope;
}

// One row of the table below. The views point at string literals, which live as long as the
// program.
struct PayloadCase {
    std::string_view name;
    // Edits the payload in place, before it is serialised and signed.
    std::function<void(json&)> change;
    std::string_view code;
};

// Works on the first entry by reference, so the change lands in the payload itself. The payload
// must still have its list of entries at this point.
void entry_change(json& payload, const std::function<void(json&)>& change) { change(payload["entries"][0]); }

// Each case changes one thing in a valid catalog of one Sparkle entry.
const std::vector<PayloadCase> kPayloadCases = {
    {"unchanged", [](json&) {}, "ok"},
    {"no entries", [](json& p) { p["entries"] = json::array(); }, "ok"},
    {"blank catalog version", [](json& p) { p["catalog_version"] = " \t"; },
     "update_catalog_invalid_payload"},
    {"generated_at only Unicode space", [](json& p) { p["generated_at"] = "\xE3\x80\x80"; },
     "update_catalog_invalid_payload"},
    {"unknown top-level key", [](json& p) { p["signature"] = "x"; }, "update_catalog_invalid_payload"},
    {"entries not a list", [](json& p) { p["entries"] = json::object(); }, "update_catalog_invalid_payload"},
    {"package type DMG",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["package_type"] = "DMG"; }); },
     "update_catalog_invalid_payload"},
    {"architecture ARM64",
     [](json& p) { entry_change(p, [](json& e) { e["verification"]["architecture"] = "ARM64"; }); },
     "update_catalog_invalid_payload"},
    {"null name", [](json& p) { entry_change(p, [](json& e) { e["name"] = nullptr; }); },
     "update_catalog_invalid_payload"},
    {"list where a text belongs",
     [](json& p) { entry_change(p, [](json& e) { e["vendor"] = json::array({"x"}); }); },
     "update_catalog_invalid_payload"},
    {"allowed domains a text",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["allowed_domains"] = "example.com"; }); },
     "update_catalog_invalid_payload"},
    {"unknown entry key", [](json& p) { entry_change(p, [](json& e) { e["homepage"] = "x"; }); },
     "update_catalog_invalid_payload"},
    {"missing team id", [](json& p) { entry_change(p, [](json& e) { e["verification"].erase("team_id"); }); },
     "update_catalog_invalid_payload"},
    {"kind in place of type",
     [](json& p) {
         // "kind" is accepted as another name for "type", but only alone. The erase is needed,
         // because both keys together are refused, as the next case shows.
         entry_change(p, [](json& e) {
             e["discovery"].erase("type");
             e["discovery"]["kind"] = "sparkle";
         });
     },
     "ok"},
    {"kind and type", [](json& p) { entry_change(p, [](json& e) { e["discovery"]["kind"] = "sparkle"; }); },
     "update_catalog_invalid_payload"},
    {"type Sparkle", [](json& p) { entry_change(p, [](json& e) { e["discovery"]["type"] = "Sparkle"; }); },
     "update_catalog_invalid_entry:discovery"},
    {"blank parser", [](json& p) { entry_change(p, [](json& e) { e["discovery"]["parser"] = " "; }); },
     "update_catalog_invalid_entry:discovery"},
    {"feed with a port, query and fragment",
     [](json& p) {
         // A port, a query and a fragment are no obstacle, and the port plays no part in matching
         // the host against example.com.
         entry_change(
             p, [](json& e) { e["discovery"]["url"] = "https://updates.example.com:8443/a.xml?b=1#c"; });
     },
     "ok"},
    {"feed scheme in capitals",
     [](json& p) {
         // The scheme is compared without regard to case, unlike the discovery type, where
         // "Sparkle" is refused.
         entry_change(p, [](json& e) { e["discovery"]["url"] = "HTTPS://updates.example.com/a.xml"; });
     },
     "ok"},
    {"feed with a user name",
     [](json& p) {
         // A user name alone is enough for a refusal, even though the host after the @ is an
         // allowed one.
         entry_change(p, [](json& e) { e["discovery"]["url"] = "https://me@updates.example.com/a.xml"; });
     },
     "update_catalog_invalid_entry:discovery"},
    {"feed with a password",
     [](json& p) {
         // The user name is empty here, so a check that looked only for a name would miss the
         // password.
         entry_change(p, [](json& e) { e["discovery"]["url"] = "https://:pw@updates.example.com/a"; });
     },
     "update_catalog_invalid_entry:discovery"},
    {"feed over http",
     [](json& p) {
         // Host and path are fine, so the scheme alone decides.
         entry_change(p, [](json& e) { e["discovery"]["url"] = "http://updates.example.com/a.xml"; });
     },
     "update_catalog_invalid_entry:discovery"},
    {"bundle id with two dots in a row",
     [](json& p) {
         // Sets both ids in one go. With only one changed, the mismatch between them would give
         // the same identity code and the test would say nothing about the dots.
         entry_change(p, [](json& e) { e["bundle_id"] = e["verification"]["bundle_id"] = "com..example"; });
     },
     "update_catalog_invalid_entry:identity"},
    {"bundle id with a leading dot",
     [](json& p) {
         entry_change(p, [](json& e) { e["bundle_id"] = e["verification"]["bundle_id"] = ".com.x"; });
     },
     "update_catalog_invalid_entry:identity"},
    {"bundle id with a trailing dot",
     [](json& p) {
         entry_change(p, [](json& e) { e["bundle_id"] = e["verification"]["bundle_id"] = "com.x."; });
     },
     "update_catalog_invalid_entry:identity"},
    {"bundle id with edge hyphens and capitals",
     [](json& p) {
         // The id rule is looser than that for host names: hyphens may stand at either end, and
         // capitals are accepted.
         entry_change(p, [](json& e) { e["bundle_id"] = e["verification"]["bundle_id"] = "-Com.X-"; });
     },
     "ok"},
    {"verification bundle id differs",
     [](json& p) { entry_change(p, [](json& e) { e["verification"]["bundle_id"] = "com.example.Viewer"; }); },
     "update_catalog_invalid_entry:identity"},
    {"architecture unknown",
     [](json& p) { entry_change(p, [](json& e) { e["verification"]["architecture"] = "unknown"; }); },
     "update_catalog_invalid_entry:identity"},
    {"bundle name without .app",
     [](json& p) { entry_change(p, [](json& e) { e["verification"]["app_bundle_name"] = "Viewer"; }); },
     "update_catalog_invalid_entry:identity"},
    {"app name with a line feed",
     [](json& p) { entry_change(p, [](json& e) { e["verification"]["app_name"] = "Vie\nwer"; }); },
     "update_catalog_invalid_entry:identity"},
    {"lower-case team id",
     [](json& p) { entry_change(p, [](json& e) { e["verification"]["team_id"] = "ab12cd34ef"; }); },
     "update_catalog_invalid_entry:team_id"},
    {"package type app_store",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["package_type"] = "app_store"; }); },
     "update_catalog_invalid_entry:download"},
    {"no allowed domains",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["allowed_domains"] = json::array(); }); },
     "update_catalog_invalid_entry:download"},
    {"allowed domain with a trailing dot",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["allowed_domains"] = {"example.com."}; }); },
     "update_catalog_invalid_entry:download"},
    {"allowed domain in capitals",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["allowed_domains"] = {"EXAMPLE.Com"}; }); },
     "ok"},
    {"Sparkle entry with sha256 abc",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["sha256"] = "abc"; }); },
     "update_catalog_invalid_entry:sha256"},
    {"feed host outside the allowed domains",
     [](json& p) {
         // The domain itself is well formed, so the download check passes. The feed is on
         // updates.example.com, which is not under updates.example.org, and that gives the
         // separate domain code.
         entry_change(p, [](json& e) { e["download"]["allowed_domains"] = {"updates.example.org"}; });
     },
     "update_catalog_invalid_entry:discovery_domain"},
    {"only an IPv4 address allowed, feed on a name",
     [](json& p) { entry_change(p, [](json& e) { e["download"]["allowed_domains"] = {"192.0.2.7"}; }); },
     "update_catalog_invalid_entry:discovery_domain"},
    {"only an IPv4 address allowed, feed on that address",
     [](json& p) {
         // The list accepts an IPv4 address as text, yet a feed on that very address still does
         // not match it.
         entry_change(p, [](json& e) {
             // The braces make a list of one. A bare string here would be refused earlier, as a
             // payload error.
             e["download"]["allowed_domains"] = {"192.0.2.7"};
             e["discovery"]["url"] = "https://192.0.2.7/appcast.xml";
         });
     },
     "update_catalog_invalid_entry:discovery_domain"},
    {"direct release", [](json& p) { p["entries"][0] = direct_entry("com.example.viewer"); }, "ok"},
    {"direct release without sha256",
     [](json& p) {
         p["entries"][0] = direct_entry("com.example.viewer");
         // A Sparkle entry may lack the hash, but a direct release may not. Missing counts as an
         // incomplete release, while a malformed hash has its own sha256 code.
         p["entries"][0]["download"].erase("sha256");
     },
     "update_catalog_invalid_entry:direct_release"},
    {"direct release with a bad version",
     [](json& p) {
         p["entries"][0] = direct_entry("com.example.viewer");
         // The space and the parentheses are what fails, since "2.0" passes in the case above.
         p["entries"][0]["download"]["latest_version"] = "2.0 (1)";
     },
     "update_catalog_invalid_entry:direct_release"},
    {"direct release from another domain",
     [](json& p) {
         p["entries"][0] = direct_entry("com.example.viewer");
         // Only the download moves to another domain. The feed stays on the allowed one, so the
         // code is direct_release and not discovery_domain.
         p["entries"][0]["download"]["download_url"] = "https://example.net/Viewer.zip";
     },
     "update_catalog_invalid_entry:direct_release"},
    {"direct release with 64 characters that are not all hexadecimal",
     [](json& p) {
         p["entries"][0] = direct_entry("com.example.viewer");
         // 63 plus 1 characters make the right length, so only the "g" can be at fault. The
         // capital A is a valid hexadecimal digit.
         p["entries"][0]["download"]["sha256"] = std::string(63, 'A') + "g";
     },
     "update_catalog_invalid_entry:sha256"},
    {"the same bundle id twice", [](json& p) { p["entries"].push_back(direct_entry("com.example.viewer")); },
     "update_catalog_invalid_entry:duplicate_bundle_id"},
    {"bundle ids differing only in case",
     [](json& p) { p["entries"].push_back(direct_entry("com.example.Viewer")); }, "ok"},
    {"the third entry fails first",
     [](json& p) {
         // The list becomes viewer, second, third, viewer. The third entry has a bad team id, and
         // the fourth repeats an id and has no name. The expected code is that of the third, so
         // checking goes entry by entry and stops at the first failure instead of looking for
         // duplicates beforehand.
         p["entries"].push_back(direct_entry("com.example.second"));
         auto third = sparkle_entry("com.example.third");
         third["verification"]["team_id"] = "short";
         p["entries"].push_back(third);
         auto fourth = sparkle_entry("com.example.viewer");  // a duplicate, and no name
         fourth["name"] = "";
         p["entries"].push_back(fourth);
     },
     "update_catalog_invalid_entry:team_id"},
};

TEST_F(SignedCatalog, PayloadAndEntryRules) {
    for (const auto& c : kPayloadCases) {
        // Built anew for every case, so one change cannot leak into the next.
        auto payload = catalog_payload(json::array({sparkle_entry("com.example.viewer")}));
        c.change(payload);
        EXPECT_EQ(verify_payload(payload), c.code) << c.name;
    }
}

// A json object cannot hold a key twice, so the repeated key has to be put into the serialised
// text by hand. A plain nlohmann parse would accept it and keep the last value.
TEST_F(SignedCatalog, RepeatedKeysInThePayloadAreRefused) {
    auto text = catalog_payload(json::array({sparkle_entry("com.example.viewer")})).dump();
    const auto vendor = text.find("\"vendor\"");
    // Without this, an insert at npos would throw instead of giving a readable failure.
    ASSERT_NE(vendor, std::string::npos);
    // The comma at the end keeps the text valid JSON, which leaves the repeated key as the only
    // fault.
    text.insert(vendor, "\"vendor\":\"Other\",");
    EXPECT_EQ(verify(pair_->envelope(text)), "update_catalog_invalid_payload");
}

// Goes straight to validate_payload with structs, so neither JSON, size limit nor signature plays
// a part. An empty result means no error.
TEST(CatalogValidation, AtMostTwoThousandEntries) {
    UpdateCatalogPayload payload{"1", "2026-12-16T12:00:00Z", {}};
    UpdateCatalogEntry entry;
    entry.name = "Viewer";
    entry.vendor = "Example";
    entry.discovery = {"sparkle", "https://updates.example.com/a.xml", "sparkle"};
    entry.download.package_type = PackageType::dmg;
    entry.download.allowed_domains = {"example.com"};
    // The empty second value is the bundle id, filled in by the loop. The last one, minimum_macos,
    // stays empty and is accepted.
    entry.verification = {"AB12CD34EF", "", "Viewer", "Viewer.app", Architecture::arm64, ""};
    for (int index = 0; index < 2000; ++index) {
        // Every entry needs its own id, or the duplicate rule would fail before the count could
        // matter.
        entry.bundle_id = entry.verification.bundle_id = "com.example.app" + std::to_string(index);
        payload.entries.push_back(entry);
    }
    EXPECT_FALSE(validate_payload(payload));
    // Entry 2001 is valid and its id is new, so only the count can be wrong. The code is the one
    // for the payload as a whole, not for an entry.
    entry.bundle_id = entry.verification.bundle_id = "com.example.one-more";
    payload.entries.push_back(entry);
    const auto error = validate_payload(payload);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "update_catalog_invalid_payload");
}

}  // namespace
}  // namespace bridge::app_updates
