#pragma once

#include <string_view>

#include "app_updates/ascii.h"

// SHA-256 digests as the update plans and catalogs write them: 64 hexadecimal
// digits of either letter case.
namespace bridge::app_updates {

inline bool is_sha256_text(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!is_ascii_hex_digit(c)) return false;
    }
    return true;
}

// Equal digests, letter case ignored.
inline bool same_sha256_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower_char(a[i]) != ascii_lower_char(b[i])) return false;
    }
    return true;
}

}  // namespace bridge::app_updates
