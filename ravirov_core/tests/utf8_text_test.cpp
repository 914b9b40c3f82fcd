#include "ravirov_core/utf8_text.h"

#include <gtest/gtest.h>

namespace {

struct LossyCase {
    std::string bytes;
    std::string expected;
};

constexpr const char* R = "\xEF\xBF\xBD";

TEST(Utf8Lossy, OneReplacementPerMaximalSubpart) {
    const std::string r = R;
    const std::vector<LossyCase> cases = {
        {"", ""},
        {"plain/ascii.txt", "plain/ascii.txt"},
        {"Кэш", "Кэш"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\xAF", r + r},  // overlong lead bytes are each ill-formed
        {"\xE2\x82", r},      // truncated three-byte sequence: one subpart
        {"\xE2\x82"
         "x",
         r + "x"},
        {"\xF0\x9F\x98", r},  // truncated four-byte sequence
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xED\xA0\x80", r + r + r},          // surrogate: the second byte is out of range
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\x80\x80", r + r},                  // stray continuation bytes
        {"\xE0\x80\x80", r + r + r},
        {"\xE1\x80\xE2\x82\xAC", r + "\xE2\x82\xAC"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ravirov::utf8_lossy(item.bytes), item.expected) << testing::PrintToString(item.bytes);
        EXPECT_EQ(ravirov::is_valid_utf8(item.bytes), item.bytes == item.expected);
    }
}

}  // namespace
