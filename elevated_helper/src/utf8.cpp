/*
 * Validates UTF-8 by stepping from one sequence to the next: sequence_length() checks the one at
 * the index, and is_valid_utf8() moves on by the length it returns.
 */
#include "utf8.h"

#include <cstddef>

namespace helper {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence that starts at `index`, or 0 when it is malformed.
std::size_t sequence_length(std::string_view bytes, std::size_t index) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_min = 0xA0;  // overlong
        if (lead == 0xED) second_max = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_min = 0x90;  // overlong
        if (lead == 0xF4) second_max = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // Comparing with the bytes that remain catches a truncated sequence before the reads below.
    // For E2 82 AC the length is 3, so two bytes must follow the lead.
    if (length > bytes.size() - index) return 0;
    const auto second = static_cast<unsigned char>(bytes[index + 1]);
    if (second < second_min || second > second_max) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(static_cast<unsigned char>(bytes[index + i]))) return 0;
    }
    return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t index = 0;
    while (index < bytes.size()) {
        const std::size_t length = sequence_length(bytes, index);
        // Zero has to end the loop, as the index would otherwise never advance.
        if (length == 0) return false;
        index += length;
    }
    return true;
}

}  // namespace helper
