#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_updates/url_host.h"

// Absolute https URLs as the WHATWG URL Standard parses and serialises them:
// scheme and host folded to lower case, non-ASCII hosts through UTS #46, the
// IPv4 number forms rewritten, "\" read as "/", tabs and line feeds dropped,
// dot segments resolved, the default port 443 left out.
namespace bridge::app_updates {

struct HttpsUrl {
    std::string username;  // percent-encoded, like the password
    std::string password;
    UrlHost host;
    std::optional<std::uint16_t> port;  // nothing for the default port
    std::vector<std::string> path;      // segments, percent-encoded
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool operator==(const HttpsUrl&) const = default;
};

// The text read as an absolute URL whose scheme is https (in any letter case);
// nothing when it is not a URL, is another scheme's, or is not valid UTF-8.
std::optional<HttpsUrl> parse_https_url(std::string_view text);

// A URL reference (absolute, scheme-relative, path-absolute, path-relative,
// query or fragment only) resolved against an https base as the standard's
// parser does with a base URL; nothing when the result is no https URL.
std::optional<HttpsUrl> resolve_url_reference(const HttpsUrl& base, std::string_view reference);

// The standard's serialisation ("href"), fragment included.
std::string serialize_url(const HttpsUrl& url);

// Both texts parse as https URLs and serialise to the same bytes: host case,
// port 443 and an empty path do not matter, a trailing slash or query does.
bool same_https_url(std::string_view first, std::string_view second);

}  // namespace bridge::app_updates
