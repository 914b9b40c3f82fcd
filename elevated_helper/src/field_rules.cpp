/*
 * Decides whether a single command field is acceptable, without changing it. Names are checked
 * against a list of permitted characters, registry value names against a few forbidden ones plus
 * valid UTF-8. The character ranges are spelled out, so the locale has no influence and non-ASCII
 * bytes fail the name rules.
 */
#include "field_rules.h"

#include <algorithm>

#include "ravirov_core/utf8_text.h"

namespace helper {
namespace {

bool is_ascii_alphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_name_punctuation(char c) {
    return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == '_';
}

// Compares the whole text, so "..." or "a..b" is not caught here and passes the character rules.
bool is_dot_name(std::string_view text) { return text == "." || text == ".."; }

}  // namespace

bool is_lower_hex(std::string_view text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool safe_service_name(std::string_view text) {
    if (text.empty() || text.size() > 160 || is_dot_name(text)) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return is_ascii_alphanumeric(c) || is_name_punctuation(c); });
}

bool safe_uninstall_subkey(std::string_view text) {
    if (text.empty() || text.size() > 128 || is_dot_name(text)) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return is_ascii_alphanumeric(c) || is_name_punctuation(c) || c == '{' || c == '}';
    });
}

bool safe_registry_value_name(std::string_view text) {
    if (text.empty() || text.size() > 256) return false;
    // The explicit length 3 keeps the NUL in the set; without it the view would end at the
    // backslash and NUL bytes would get through.
    if (text.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    return ravirov::is_valid_utf8(text);
}

}  // namespace helper
