#include "ravirov_core/format_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(FormatBytes, BinaryStepsWithOneDecimal) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 Б"},
        {1023, "1023 Б"},
        {1024, "1.0 КБ"},
        {1536, "1.5 КБ"},
        {1048575, "1024.0 КБ"},  // below one МБ, but rounds up in the text
        {500277790720, "465.9 ГБ"},
        {1099511627776, "1.0 ТБ"},
        {UINT64_MAX, "16777216.0 ТБ"},  // never a fifth step
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ravirov::format_bytes(bytes), text) << bytes;
}

}  // namespace
