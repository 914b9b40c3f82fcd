#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_updates/https_url.h"
#include "app_updates/model.h"

// The signed update catalog: which applications may be updated from their
// publishers' servers, from which domains, and with which identity. The whole
// catalog is trusted only after its Ed25519 signature and every entry check
// pass; one bad entry rejects it all.
namespace bridge::app_updates {

struct DiscoveryRule {
    std::string type;  // "direct", "sparkle" or "vendor_feed" once validated
    std::string url;   // the feed the entry is discovered through
    std::string parser;
};

struct DownloadRule {
    PackageType package_type = PackageType::none;
    std::vector<std::string> allowed_domains;
    std::string download_url;  // the pinned direct release; empty otherwise
    std::string latest_version;
    std::string sha256;
};

// The identity both the installed and the downloaded application must show.
struct VerificationRule {
    std::string team_id;
    std::string bundle_id;
    std::string app_name;
    std::string app_bundle_name;
    Architecture architecture = Architecture::unknown;
    std::string minimum_macos;  // empty when not stated
};

struct UpdateCatalogEntry {
    std::string bundle_id;
    std::string name;
    std::string vendor;
    DiscoveryRule discovery;
    DownloadRule download;
    VerificationRule verification;
};

struct UpdateCatalogPayload {
    std::string catalog_version;
    std::string generated_at;
    std::vector<UpdateCatalogEntry> entries;  // in catalog order
};

enum class CatalogErrorKind { envelope, schema, public_key, signature, payload, entry };

struct CatalogError {
    CatalogErrorKind kind = CatalogErrorKind::envelope;
    std::string reason;  // only for the entry kind: "identity", "team_id", ...

    // "update_catalog_invalid_envelope", ..., "update_catalog_invalid_entry:<reason>".
    std::string code() const;
};

// The catalog in the envelope bytes, checked against the public key (43
// base64url characters): envelope, schema, key, payload size, signature over
// the decoded payload bytes, payload, entries, stopping at the first failure.
std::variant<UpdateCatalogPayload, CatalogError> verify_catalog(std::string_view envelope,
                                                                std::string_view public_key);

// The catalog-level checks, then every entry's checks in catalog order; the
// first failing entry check names the reason.
std::optional<CatalogError> validate_payload(const UpdateCatalogPayload& payload);

// Field rules.
bool valid_team_id(std::string_view text);          // 10 characters 0-9 and A-Z
bool valid_version(std::string_view text);          // 1..80 of letters, digits, "+-._"
bool valid_app_bundle_name(std::string_view text);  // a file name ending ".app"

// Domain and URL rules.
// An https URL with a host and no user name or password.
bool is_https_url(std::string_view text);
// A DNS name of 1..253 bytes in labels of 1..63 letters, digits and inner hyphens.
bool valid_domain(std::string_view text);
// The host (trailing dots ignored, any case) is an allowed domain or a name
// below one; an IP address never is.
bool domain_allowed(std::string_view host, const std::vector<std::string>& allowed_domains);
// The URL when it is an https URL without credentials whose host is allowed;
// otherwise the entry error with the reason "download_url".
std::variant<HttpsUrl, CatalogError> validate_allowed_https_url(
    std::string_view url, const std::vector<std::string>& allowed_domains);

}  // namespace bridge::app_updates
