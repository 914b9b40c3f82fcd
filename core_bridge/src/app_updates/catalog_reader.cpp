/*
 * Turns the strictly parsed JSON of the envelope and the payload into catalog structs. Members are
 * taken by key through an ObjectReader, with finish() called after the last known key, and nested
 * objects get readers of their own. A problem at any depth is thrown as UnreadableJson and caught
 * in the two public functions, which answer with nothing, so a caller does not see a half-filled
 * struct. Shape is judged here; the meaning of values such as domains or team ids is left to the
 * catalog rules.
 */
#include "app_updates/catalog_reader.h"

#include <nlohmann/json.hpp>

#include "app_updates/strict_json.h"

namespace bridge::app_updates {
namespace {

using json = nlohmann::json;

// Bounds the number only; an unsupported version within 0 to 255 still reads, and has an error
// kind of its own.
constexpr std::uint64_t kMaxSchemaVersion = 255;

template <typename Enum>
Enum enumeration(const std::string& name, std::optional<Enum> (*read)(std::string_view)) {
    // An unknown name is thrown like a malformed member, so one unknown package type makes the
    // whole payload unreadable instead of failing a single entry check.
    const auto value = read(name);
    if (!value) throw UnreadableJson();
    return *value;
}

DiscoveryRule discovery_rule(const json& value) {
    ObjectReader object(value);
    DiscoveryRule rule;
    // Stored as read, whichever of the two keys held it; the accepted types are not checked here.
    rule.type = object.text_under_either("type", "kind");
    rule.url = object.text("url");
    rule.parser = object.text("parser");
    object.finish();
    return rule;
}

DownloadRule download_rule(const json& value) {
    ObjectReader object(value);
    DownloadRule rule;
    rule.package_type = enumeration(object.text("package_type"), read_package_type);
    rule.allowed_domains = object.texts("allowed_domains");
    rule.download_url = object.optional_text("download_url");
    rule.latest_version = object.optional_text("latest_version");
    rule.sha256 = object.optional_text("sha256");
    object.finish();
    return rule;
}

VerificationRule verification_rule(const json& value) {
    ObjectReader object(value);
    VerificationRule rule;
    rule.team_id = object.text("team_id");
    rule.bundle_id = object.text("bundle_id");
    rule.app_name = object.text("app_name");
    rule.app_bundle_name = object.text("app_bundle_name");
    rule.architecture = enumeration(object.text("architecture"), read_architecture);
    rule.minimum_macos = object.optional_text("minimum_macos");
    object.finish();
    return rule;
}

UpdateCatalogEntry catalog_entry(const json& value) {
    ObjectReader object(value);
    UpdateCatalogEntry entry;
    entry.bundle_id = object.text("bundle_id");
    entry.name = object.text("name");
    entry.vendor = object.text("vendor");
    entry.discovery = discovery_rule(object.member("discovery"));
    entry.download = download_rule(object.member("download"));
    entry.verification = verification_rule(object.member("verification"));
    object.finish();
    return entry;
}

}  // namespace

std::optional<SignedCatalogEnvelope> read_catalog_envelope(std::string_view bytes) {
    const auto document = read_strict_json(bytes);
    if (!document) return std::nullopt;
    try {
        ObjectReader object(*document);
        SignedCatalogEnvelope envelope;
        envelope.schema_version = object.unsigned_integer("schema_version", kMaxSchemaVersion);
        // Still base64url text: the signature covers the decoded bytes, so decoding and verifying
        // come before the payload is read.
        envelope.payload = object.text("payload");
        envelope.signature = object.text("signature");
        object.finish();
        return envelope;
    } catch (const UnreadableJson&) {
        return std::nullopt;
    }
}

std::optional<UpdateCatalogPayload> read_catalog_payload(std::string_view bytes) {
    const auto document = read_strict_json(bytes);
    if (!document) return std::nullopt;
    try {
        ObjectReader object(*document);
        UpdateCatalogPayload payload;
        payload.catalog_version = object.text("catalog_version");
        payload.generated_at = object.text("generated_at");
        const auto& entries = object.member("entries");
        // Iterating a JSON null yields no elements, so without this test a null would pass as an
        // empty catalog.
        if (!entries.is_array()) return std::nullopt;
        for (const auto& entry : entries) payload.entries.push_back(catalog_entry(entry));
        object.finish();
        return payload;
    } catch (const UnreadableJson&) {
        return std::nullopt;
    }
}

}  // namespace bridge::app_updates
