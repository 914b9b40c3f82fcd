/*
 * Derives a publisher name from a bundle identifier by text alone: second_component cuts out the
 * part, ICU upper-cases its first code point, and the remaining bytes are appended unchanged.
 * "com.example.tool" gives "Example".
 */
#include "applications/publisher.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace bridge {
namespace {

std::string_view second_component(std::string_view identifier) {
    const auto first_dot = identifier.find('.');
    if (first_dot == std::string_view::npos) return {};
    const auto rest = identifier.substr(first_dot + 1);
    // Without a second dot the search gives npos and substr keeps the whole rest, so "com.example"
    // yields "example".
    return rest.substr(0, rest.find('.'));
}

// The full upper-case mapping of one code point (root locale), as UTF-8.
std::string upper_case(UChar32 code_point) {
    // A code point beyond the basic plane takes two UTF-16 units.
    UChar source[2];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, code_point);
    UChar upper[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t upper_length = u_strToUpper(upper, 8, source, source_length, "", &status);
    char utf8[32];
    int32_t utf8_length = 0;
    if (U_SUCCESS(status)) u_strToUTF8(utf8, sizeof utf8, &utf8_length, upper, upper_length, &status);
    if (U_FAILURE(status)) return {};
    return std::string(utf8, static_cast<std::size_t>(utf8_length));
}

}  // namespace

std::string publisher_of(std::string_view bundle_identifier) {
    const auto component = second_component(bundle_identifier);
    if (component.empty()) return {};
    int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(component.data(), offset, static_cast<int32_t>(component.size()), first);
    // U8_NEXT reports ill-formed UTF-8 as a negative value; the component is then returned as it
    // stands.
    if (first < 0) return std::string(component);
    return upper_case(first) + std::string(component.substr(static_cast<std::size_t>(offset)));
}

}  // namespace bridge
