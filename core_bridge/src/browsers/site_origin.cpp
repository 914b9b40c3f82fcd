/*
 * Decodes the folder names of browser site storage into origins and decides which hosts count as
 * sites. A name first gives its scheme and raw host by prefix, then the host is trimmed and
 * checked, and only then is the origin text put together. The intermediate pieces are views into
 * the folder name, so they must not outlive it; the result is a string of its own.
 */
#include "browsers/site_origin.h"

#include <array>

#include "ravirov_core/text_case.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

struct Origin {
    std::string_view scheme;
    std::string_view host;
};

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Firefox: "https+++HOST" with the container and other attributes after a caret.
std::string_view firefox_host(std::string_view rest) { return rest.substr(0, rest.find('^')); }

// Chromium: "https_HOST_PORT" with one storage suffix; the port goes only when
// the last underscore is followed by digits and nothing else.
std::string_view chromium_host(std::string_view rest) {
    static constexpr std::array<std::string_view, 3> kSuffixes = {".indexeddb.leveldb", ".indexeddb.blob",
                                                                  ".indexeddb"};
    for (auto suffix : kSuffixes) {
        if (ends_with(rest, suffix)) {
            rest.remove_suffix(suffix.size());
            break;
        }
    }
    // The last underscore is taken because a host may hold others: "my_host.com_8080" gives
    // "my_host.com", while "my_host.com" stays whole, as "host.com" is not a port.
    const auto underscore = rest.rfind('_');
    if (underscore == std::string_view::npos) return rest;
    const auto port = rest.substr(underscore + 1);
    const bool digits_only = !port.empty() && port.find_first_not_of("0123456789") == std::string_view::npos;
    return digits_only ? rest.substr(0, underscore) : rest;
}

std::optional<Origin> split_origin(std::string_view name) {
    if (starts_with(name, "https+++")) return Origin{"https", firefox_host(name.substr(8))};
    if (starts_with(name, "http+++")) return Origin{"http", firefox_host(name.substr(7))};
    if (starts_with(name, "https_")) return Origin{"https", chromium_host(name.substr(6))};
    if (starts_with(name, "http_")) return Origin{"http", chromium_host(name.substr(5))};
    return std::nullopt;
}

std::string_view trim_underscores(std::string_view text) {
    const auto first = text.find_first_not_of('_');
    if (first == std::string_view::npos) return {};
    // For "_a.b_" the first kept position is 1 and the last is 3, so 3 - 1 + 1 = 3 characters
    // remain. The early return covers text of underscores alone.
    return text.substr(first, text.find_last_not_of('_') - first + 1);
}

}  // namespace

bool is_site_host(std::string_view host) {
    const auto lowered = ravirov::ascii_lower(host);
    if (lowered.empty()) return false;
    // Looked for anywhere in the host, and before the dot test, so a dot does not let such a name
    // through.
    if (lowered.find("extension") != std::string::npos || lowered.find("devtools") != std::string::npos) {
        return false;
    }
    return lowered.find('.') != std::string::npos || lowered == "localhost";
}

std::optional<std::string> browser_origin_domain(std::string_view folder_name) {
    const auto origin = split_origin(ravirov::trim_white_space(folder_name));
    if (!origin) return std::nullopt;
    // The port is already gone here: "https__a.b_0" gives "_a.b" and then "a.b". Trimming comes
    // before the host check, so a host of underscores alone is refused as empty.
    const auto host = ravirov::trim_white_space(trim_underscores(origin->host));
    if (!is_site_host(host)) return std::nullopt;
    return std::string(origin->scheme) + "://" + std::string(host);
}

}  // namespace bridge
