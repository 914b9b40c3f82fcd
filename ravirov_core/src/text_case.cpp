/*
 * Lowercases text, through ICU for full Unicode and by a plain byte loop for ASCII, which
 * unicode_lower also takes as a shortcut.
 */
#include "ravirov_core/text_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace ravirov {

std::string unicode_lower(std::string_view utf8) {
    if (is_ascii(utf8)) return ascii_lower(utf8);
    auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // The root locale keeps the result independent of the system language; Turkish rules would
    // lowercase "I" differently.
    text.toLower(icu::Locale::getRoot());
    std::string lowered;
    text.toUTF8String(lowered);
    return lowered;
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace ravirov
