/*
 * Trims Unicode white space from both ends of UTF-8 text and returns a view into the caller's
 * bytes, so nothing is copied. The front is matched forwards; the back first steps over
 * continuation bytes to find where the last character starts. Text that is all white space gives
 * an empty view.
 */
#include "ravirov_core/white_space.h"

#include <array>

namespace ravirov {
namespace {

// Length of the white-space character starting at `at`, or 0.
std::size_t white_space_length(std::string_view text, std::size_t at) {
    static constexpr std::array<std::string_view, 25> kSpaces = {
        "\t",           "\n",           "\v",           "\f",           "\r",           " ",
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
        "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
        "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80"};
    for (auto space : kSpaces) {
        if (text.substr(at, space.size()) == space) return space.size();
    }
    return 0;
}

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto length = white_space_length(text, begin);
        if (length == 0) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && is_continuation_byte(text[start])) --start;
        // The match must reach exactly to the end: in "a\xC2\xA0" two bytes match and go, but in
        // "a \x80" the space covers one of two bytes, so trimming stops.
        if (white_space_length(text, start) != end - start) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace ravirov
