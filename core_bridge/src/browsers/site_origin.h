#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bridge {

// The site origin ("https://" or "http://" and the host, its letter case
// kept) that a folder name in a browser's site storage stands for: Chromium's
// "https_HOST_PORT.indexeddb.leveldb" and Firefox's "https+++HOST^ATTRIBUTES".
// Nothing for names of other schemes, extensions, developer tools, and hosts
// without a dot other than localhost.
std::optional<std::string> browser_origin_domain(std::string_view folder_name);

// True for a host the per-site data may be listed under: not empty, naming
// neither an extension nor the developer tools, and holding a dot unless it
// is localhost (ASCII letter case ignored).
bool is_site_host(std::string_view host);

}  // namespace bridge
