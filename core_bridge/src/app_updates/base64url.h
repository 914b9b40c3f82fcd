#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bridge::app_updates {

// The URL-safe base64 alphabet ("-" and "_") without padding.
std::string encode_base64url(std::string_view bytes);

// Strict decoding: any "=", white space or other character outside the
// alphabet, a length leaving a remainder of 1 when divided by 4, or unused low
// bits that are not zero in the last character give nothing, so every byte
// string has exactly one accepted text.
std::optional<std::string> decode_base64url(std::string_view text);

// The standard alphabet ("+" and "/"), read with its padding and, when that
// fails, without; as strict otherwise.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace bridge::app_updates
