#pragma once

#include <optional>
#include <string>
#include <string_view>

// Hosts of special URLs as the WHATWG URL Standard reads and writes them.
namespace bridge::app_updates {

enum class HostKind { domain, ipv4, ipv6 };

// A host in its serialised form: a lower-case ASCII domain, a dotted-decimal
// IPv4 address, or an IPv6 address in brackets with the longest zero run compressed.
struct UrlHost {
    HostKind kind = HostKind::domain;
    std::string text;

    bool operator==(const UrlHost&) const = default;
};

// The host text of a special URL (between the authority's "@" and the port or
// path) after percent-decoding, UTS #46 mapping of non-ASCII names and the
// IPv4 number forms (hexadecimal, octal, fewer than four parts); nothing when
// the standard refuses it.
std::optional<UrlHost> parse_url_host(std::string_view input);

// True for a dotted-decimal IPv4 address or an IPv6 address, written plainly
// (brackets around an IPv6 address are allowed).
bool is_ip_address_text(std::string_view text);

}  // namespace bridge::app_updates
