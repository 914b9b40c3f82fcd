#include "l10n/format_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatBytes, UnitBoundariesAndRounding) {
    const struct {
        qint64 bytes;
        const char* expected;
    } cases[] = {
        {0, "0 Б"},
        {-5, "0 Б"},
        {1, "1 Б"},
        {512, "512 Б"},
        {1023, "1023 Б"},
        {1024, "1 КБ"},
        {1535, "1 КБ"},
        {1536, "2 КБ"},  // halves round upwards
        {1048575, "1024 КБ"},
        {1048576, "1 МБ"},
        {1073741823, "1024 МБ"},
        {1073741824, "1,00 ГБ"},
        {1610612736, "1,50 ГБ"},
        {5905580032, "5,50 ГБ"},
        {2147483647, "2,00 ГБ"},
        {1099511627776, "1024,00 ГБ"},
        {std::numeric_limits<qint64>::max(), "8589934592,00 ГБ"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(formatBytes(row.bytes), QString::fromUtf8(row.expected)) << row.bytes;
    }
}

}  // namespace
