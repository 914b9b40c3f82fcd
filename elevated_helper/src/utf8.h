#pragma once

#include <string_view>

namespace helper {

// Well-formed UTF-8 as the Unicode standard defines it: no overlong forms, no
// surrogates, nothing past U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view bytes);

}  // namespace helper
