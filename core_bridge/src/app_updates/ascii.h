#pragma once

// ASCII character classes for the formats read here (URLs, versions, catalog
// fields), which must never depend on the locale as <cctype> does. A byte of a
// multi-byte UTF-8 sequence belongs to none of them.
namespace bridge::app_updates {

constexpr bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_hex_digit(int c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a hexadecimal digit.
constexpr int hex_digit_value(int c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

constexpr char ascii_lower_char(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace bridge::app_updates
