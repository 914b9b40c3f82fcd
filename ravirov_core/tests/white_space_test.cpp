/*
 * Checks in a table that white space goes from both ends of a text and stays inside it, with ASCII
 * and multi-byte characters alike.
 */
#include "ravirov_core/white_space.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceAtBothEnds) {
    // The fourth case has U+00A0 and U+3000 in front and U+2028 behind.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {" \t\r\n", ""},
        {"  500.3 GB ", "500.3 GB"},
        {"\xC2\xA0\xE3\x80\x80word\xE2\x80\xA8", "word"},
        {"a b", "a b"},
        {"\xD0\x96\n", "\xD0\x96"},  // a trailing continuation byte of Ж is no space
        {"\n… вывод сокращён …", "… вывод сокращён …"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ravirov::trim_white_space(text), expected) << text;
    }
}

}  // namespace
