/*
 * Converts between bytes and base64 text by passing bits through a small accumulator: six bits per
 * character, eight per byte. Both decoders share decode_unpadded() and differ in alphabet and in
 * how they treat padding.
 */
#include "app_updates/base64url.h"

#include <cstdint>

namespace bridge::app_updates {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<std::uint32_t> sextet(std::string_view alphabet, char c) {
    const auto position = alphabet.find(c);
    if (position == std::string_view::npos) return std::nullopt;
    return static_cast<std::uint32_t>(position);
}

// Unpadded text in the given alphabet, strictly.
std::optional<std::string> decode_unpadded(std::string_view alphabet, std::string_view text) {
    // Four characters carry three bytes. One character left over would hold only 6 bits, too few
    // for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (char c : text) {
        const auto value = sextet(alphabet, c);
        if (!value) return std::nullopt;
        // At most 6 bits are pending before a character is added, so 12 are in use at most; the
        // mask drops bits already written out.
        bits = ((bits << 6) | *value) & 0xFFFFFF;
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
        }
    }
    // The bits left over after the last whole byte must be zero.
    if ((bits & ((1U << bit_count) - 1)) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

std::string encode_base64url(std::string_view bytes) {
    std::string text;
    // The size rounded up: 1 byte gives (4 + 2) / 3 = 2 characters.
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        bit_count += 8;
        while (bit_count >= 6) {
            bit_count -= 6;
            text.push_back(kAlphabet[(bits >> bit_count) & 0x3F]);
        }
    }
    // Fills the last character with zero bits on the right, as the decoder demands. The byte 0xFF
    // gives "_", then its last two bits shifted by 4 give 48, "w".
    if (bit_count > 0) text.push_back(kAlphabet[(bits << (6 - bit_count)) & 0x3F]);
    return text;
}

std::optional<std::string> decode_base64url(std::string_view text) {
    return decode_unpadded(kAlphabet, text);
}

std::optional<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 == 0) {
        auto unpadded = text;
        // Removes at most two "=", so "TQ==" is read as "TQ" and gives "M". A third one stays and
        // fails as a foreign character.
        for (int i = 0; i < 2 && unpadded.ends_with('='); ++i) unpadded.remove_suffix(1);
        if (auto bytes = decode_unpadded(kStandardAlphabet, unpadded)) return bytes;
    }
    return decode_unpadded(kStandardAlphabet, text);
}

}  // namespace bridge::app_updates
