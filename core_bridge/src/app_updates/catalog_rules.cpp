/*
 * Checks single catalog values by length and character, and decides whether a URL may be used. A
 * URL is parsed, refused if it carries credentials, and its host is then brought to a comparable
 * form and matched against the allowed domains. The functions keep no state and can be called in
 * any order; a refusal is a plain false or an entry error.
 */
#include "app_updates/ascii.h"
#include "app_updates/catalog.h"
#include "ravirov_core/text_case.h"

// The field, domain and URL rules of the catalog, also applied by the readers
// of feeds and downloads to every address they accept or follow.
namespace bridge::app_updates {
namespace {

constexpr std::size_t kTeamIdBytes = 10;
constexpr std::size_t kMaxVersionBytes = 80;
// One character before ".app", so the bare suffix is not a name.
constexpr std::size_t kMinBundleNameBytes = 5;
constexpr std::size_t kMaxBundleNameBytes = 255;
constexpr std::size_t kMaxDomainBytes = 253;
constexpr std::size_t kMaxLabelBytes = 63;

bool valid_label(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelBytes || label.front() == '-' || label.back() == '-')
        return false;
    for (char c : label) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-') return false;
    }
    return true;
}

// Trailing dots removed, ASCII letters lowered: the form in which hosts and
// allowed domains are compared.
std::string comparable_domain(std::string_view text) {
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return ravirov::ascii_lower(text);
}

// Both names must already be in comparable form. The dot test keeps the match on a label boundary:
// for "example.com" (11 bytes), "cdn.example.com" (15) has a dot at index 3 and is covered, while
// "badexample.com" (14) has 'd' at index 2 and is not. The size test comes first so that the index
// cannot wrap.
bool covers(std::string_view allowed, std::string_view host) {
    if (host == allowed) return true;
    return host.size() > allowed.size() && host.ends_with(allowed) &&
           host[host.size() - allowed.size() - 1] == '.';
}

bool has_no_credentials(const HttpsUrl& url) { return url.username.empty() && url.password.empty(); }

}  // namespace

std::string CatalogError::code() const {
    switch (kind) {
        case CatalogErrorKind::envelope:
            return "update_catalog_invalid_envelope";
        case CatalogErrorKind::schema:
            return "update_catalog_unsupported_schema";
        case CatalogErrorKind::public_key:
            return "update_catalog_invalid_public_key";
        case CatalogErrorKind::signature:
            return "update_catalog_invalid_signature";
        case CatalogErrorKind::payload:
            return "update_catalog_invalid_payload";
        case CatalogErrorKind::entry:
            return "update_catalog_invalid_entry:" + reason;
    }
    // Reached only when kind holds a value outside the enumerators.
    return "update_catalog_invalid_envelope";
}

bool valid_team_id(std::string_view text) {
    if (text.size() != kTeamIdBytes) return false;
    for (char c : text) {
        if (!is_ascii_digit(c) && !(c >= 'A' && c <= 'Z')) return false;
    }
    return true;
}

bool valid_version(std::string_view text) {
    if (text.empty() || text.size() > kMaxVersionBytes) return false;
    for (char c : text) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.' && c != '_')
            return false;
    }
    return true;
}

bool valid_app_bundle_name(std::string_view text) {
    if (text.size() < kMinBundleNameBytes || text.size() > kMaxBundleNameBytes || !text.ends_with(".app")) {
        return false;
    }
    // Read as unsigned so that UTF-8 bytes above 0x7F do not turn negative and fall under the
    // control character test.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

bool is_https_url(std::string_view text) {
    const auto url = parse_https_url(text);
    return url && has_no_credentials(*url);
}

bool valid_domain(std::string_view text) {
    if (text.empty() || text.size() > kMaxDomainBytes) return false;
    // Walks label by label. "a..b" fails on its empty middle label and "example.com." on the empty
    // last one, which is why domain_allowed strips trailing dots first. A single label without a
    // dot passes.
    for (std::size_t start = 0;;) {
        const auto dot = text.find('.', start);
        if (!valid_label(text.substr(start, dot == std::string_view::npos ? dot : dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool domain_allowed(std::string_view host, const std::vector<std::string>& allowed_domains) {
    const auto name = comparable_domain(host);
    if (is_ip_address_text(name) || !valid_domain(name)) return false;
    for (const auto& allowed : allowed_domains) {
        const auto domain = comparable_domain(allowed);
        // A malformed allowed domain is skipped and the others still count; an empty list allows
        // no host.
        if (valid_domain(domain) && covers(domain, name)) return true;
    }
    return false;
}

std::variant<HttpsUrl, CatalogError> validate_allowed_https_url(
    std::string_view text, const std::vector<std::string>& allowed_domains) {
    auto url = parse_https_url(text);
    // The parse result is tested first because the other two conditions read it. All three
    // refusals give the same reason, so a caller cannot tell them apart.
    if (!url || !has_no_credentials(*url) || !domain_allowed(url->host.text, allowed_domains)) {
        return CatalogError{CatalogErrorKind::entry, "download_url"};
    }
    return std::move(*url);
}

}  // namespace bridge::app_updates
