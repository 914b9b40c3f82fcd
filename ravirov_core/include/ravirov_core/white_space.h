#pragma once

#include <string_view>

namespace ravirov {

// The text without leading and trailing Unicode white space (the White_Space
// property: ASCII blanks and controls \t..\r, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000). The text is UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace ravirov
