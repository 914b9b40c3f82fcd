/*
 * Decides whether a signed update catalog can be accepted and turns it into a payload.
 * verify_catalog() reads the envelope, checks schema and key, decodes the payload and verifies its
 * signature, and only then parses the payload and passes it to validate_payload(). That function
 * checks the header fields and runs entry_failure() on the entries in turn. One bad entry refuses
 * the whole catalog, and the error carries the kind of failure and, for entries, a short reason.
 */
#include "app_updates/catalog.h"

#include <unordered_set>

#include "app_updates/ascii.h"
#include "app_updates/base64url.h"
#include "app_updates/catalog_reader.h"
#include "app_updates/ed25519.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates {
namespace {

constexpr std::uint64_t kSupportedSchema = 1;
constexpr std::size_t kPublicKeyBytes = 32;
// Counts decoded bytes, so the base64url text in the envelope may be about a third longer.
constexpr std::size_t kMaxPayloadBytes = 524288;
constexpr std::size_t kMaxEntries = 2000;
constexpr std::size_t kMaxIdentifierBytes = 255;

CatalogError error(CatalogErrorKind kind) { return CatalogError{kind, {}}; }
CatalogError entry_error(std::string reason) {
    return CatalogError{CatalogErrorKind::entry, std::move(reason)};
}

bool is_blank(std::string_view text) { return ravirov::trim_white_space(text).empty(); }

bool is_identifier_part_byte(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-'; }

// Dot-separated parts of letters, digits and hyphens, at least two of them;
// looser than a domain name (no part length limit, any case, edge hyphens).
bool valid_bundle_identifier(std::string_view text) {
    if (text.size() > kMaxIdentifierBytes || text.find('.') == std::string_view::npos) return false;
    // True at the start and after a dot, meaning that the current part has no character yet. This
    // refuses ".com", "com..app" and, through the final return, "com."; "com.example" passes.
    bool part_empty = true;
    for (char c : text) {
        if (c == '.') {
            if (part_empty) return false;
            part_empty = true;
        } else if (is_identifier_part_byte(c)) {
            part_empty = false;
        } else {
            return false;
        }
    }
    return !part_empty;
}

bool has_control_byte(std::string_view text) {
    // Read as unsigned char: with a signed char the bytes of a multi-byte UTF-8 character would be
    // negative, count as below 0x20 and make every non-ASCII name fail.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

bool valid_app_name(std::string_view text) {
    return text.size() <= kMaxIdentifierBytes && !is_blank(text) && !has_control_byte(text);
}

bool valid_sha256_text(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

bool is_installable_package(PackageType type) {
    return type == PackageType::dmg || type == PackageType::zip || type == PackageType::pkg;
}

bool all_valid_domains(const std::vector<std::string>& domains) {
    // Without this line an empty list would pass the loop, and an entry could come without any
    // allowed domain.
    if (domains.empty()) return false;
    for (const auto& domain : domains) {
        if (!valid_domain(domain)) return false;
    }
    return true;
}

// A direct entry has no feed to supply the release, so version, digest and address must be in the
// catalog itself. The digest only has to be present here; its form is checked later in
// entry_failure(), so a malformed one is reported as "sha256" and not as "direct_release".
bool valid_direct_release(const DownloadRule& download) {
    return valid_version(download.latest_version) && !download.sha256.empty() &&
           std::holds_alternative<HttpsUrl>(
               validate_allowed_https_url(download.download_url, download.allowed_domains));
}

// The discovery address is held to the same domain list as the download. An address that does not
// parse counts as not allowed.
bool discovery_host_allowed(const UpdateCatalogEntry& entry) {
    const auto url = parse_https_url(entry.discovery.url);
    return url && domain_allowed(url->host.text, entry.download.allowed_domains);
}

// The checks of one entry in their fixed order; the first failure names the reason.
std::optional<std::string> entry_failure(const UpdateCatalogEntry& entry) {
    const auto& verification = entry.verification;
    const auto& discovery = entry.discovery;
    const auto& download = entry.download;
    // The bundle identifier appears twice in an entry, and both must be byte for byte the same, so
    // the verification data cannot describe a different application.
    if (!valid_bundle_identifier(entry.bundle_id) || is_blank(entry.name) || is_blank(entry.vendor) ||
        verification.bundle_id != entry.bundle_id || !valid_app_name(verification.app_name) ||
        !valid_app_bundle_name(verification.app_bundle_name) ||
        verification.architecture == Architecture::unknown) {
        return "identity";
    }
    if (!valid_team_id(verification.team_id)) return "team_id";
    if ((discovery.type != "direct" && discovery.type != "sparkle" && discovery.type != "vendor_feed") ||
        is_blank(discovery.parser) || !is_https_url(discovery.url)) {
        return "discovery";
    }
    if (!is_installable_package(download.package_type) || !all_valid_domains(download.allowed_domains)) {
        return "download";
    }
    if (discovery.type == "direct" && !valid_direct_release(download)) return "direct_release";
    // Sparkle and vendor feed entries may leave the digest empty; when one is given it must be 64
    // hexadecimal digits of either case.
    if (!download.sha256.empty() && !valid_sha256_text(download.sha256)) return "sha256";
    if (!discovery_host_allowed(entry)) return "discovery_domain";
    return std::nullopt;
}

}  // namespace

std::optional<CatalogError> validate_payload(const UpdateCatalogPayload& payload) {
    if (is_blank(payload.catalog_version) || is_blank(payload.generated_at) ||
        payload.entries.size() > kMaxEntries) {
        return error(CatalogErrorKind::payload);
    }
    // The set holds views of the strings inside `payload`, so the entries must not be changed or
    // moved while it is in use. Identifiers that differ only in case count as different.
    std::unordered_set<std::string_view> seen_bundle_ids;
    for (const auto& entry : payload.entries) {
        if (auto reason = entry_failure(entry)) return entry_error(std::move(*reason));
        if (!seen_bundle_ids.insert(entry.bundle_id).second) return entry_error("duplicate_bundle_id");
    }
    return std::nullopt;
}

std::variant<UpdateCatalogPayload, CatalogError> verify_catalog(std::string_view envelope_bytes,
                                                                std::string_view public_key) {
    const auto envelope = read_catalog_envelope(envelope_bytes);
    if (!envelope) return error(CatalogErrorKind::envelope);
    if (envelope->schema_version != kSupportedSchema) return error(CatalogErrorKind::schema);

    // The key is decoded strictly and must be exactly 32 bytes, the size of a raw Ed25519 public
    // key, before the key object is built.
    const auto key_bytes = decode_base64url(public_key);
    if (!key_bytes || key_bytes->size() != kPublicKeyBytes) return error(CatalogErrorKind::public_key);
    const auto key = Ed25519PublicKey::from_raw(*key_bytes);
    if (!key) return error(CatalogErrorKind::public_key);

    const auto payload_bytes = decode_base64url(envelope->payload);
    // The size limit comes before the signature check and the parser, so neither has to work on an
    // oversized payload.
    if (!payload_bytes || payload_bytes->empty() || payload_bytes->size() > kMaxPayloadBytes) {
        return error(CatalogErrorKind::payload);
    }
    const auto signature = decode_base64url(envelope->signature);
    // The signature covers the decoded payload bytes, not their base64url text. The same bytes are
    // parsed below; encoding them anew in between could change them and break the match.
    if (!signature || !key->verifies(*payload_bytes, *signature)) return error(CatalogErrorKind::signature);

    auto payload = read_catalog_payload(*payload_bytes);
    if (!payload) return error(CatalogErrorKind::payload);
    // A valid signature shows who signed the bytes, not that the entries make sense, so the
    // content rules still apply.
    if (auto failure = validate_payload(*payload)) return std::move(*failure);
    return std::move(*payload);
}

}  // namespace bridge::app_updates
