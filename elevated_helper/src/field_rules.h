#pragma once

#include <cstddef>
#include <string_view>

namespace helper {

// Exactly `length` digits 0-9 and a-f; upper-case letters are refused.
bool is_lower_hex(std::string_view text, std::size_t length);

// 1 to 160 bytes of ASCII letters, digits, space, '(', ')', '-', '.', '_'; not "." or "..".
bool safe_service_name(std::string_view text);

// 1 to 128 bytes of ASCII letters, digits, space, '(', ')', '-', '.', '_', '{', '}'; not "." or "..".
bool safe_uninstall_subkey(std::string_view text);

// 1 to 256 bytes of UTF-8 text without '/', '\' or NUL.
bool safe_registry_value_name(std::string_view text);

}  // namespace helper
