#pragma once

#include <string>
#include <string_view>

namespace ravirov {

// The bytes as valid UTF-8: every maximal ill-formed subpart becomes one
// U+FFFD. This is the text form of a path or tool output at the edge (answers,
// digests, ids); it must never be used to open, move or delete a file.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are already well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace ravirov
