#pragma once

#include <string>
#include <string_view>

namespace ravirov {

// Full Unicode lower-case mapping (root locale) of UTF-8 text; ill-formed
// sequences come out as U+FFFD.
std::string unicode_lower(std::string_view utf8);

// Lower-cases the letters A to Z only; every other byte stays as it is.
std::string ascii_lower(std::string_view text);

// True when every byte is below 0x80.
bool is_ascii(std::string_view text);

}  // namespace ravirov
