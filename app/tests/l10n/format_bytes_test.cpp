/*
 * Checks how byte counts become size texts: the choice of unit, the rounding, the number of
 * decimals and the decimal mark. The first test covers the default call, the second each style in
 * several languages, and the third sizes that already exist as Russian text and only need another
 * unit and mark.
 */
#include "l10n/format_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatBytes, UnitBoundariesAndRounding) {
    // The unit is chosen before rounding: 1048575 bytes are 1023.999 KB and become 1024 КБ, not 1
    // МБ. Negative counts read as zero. ГБ is the largest unit here, so the greatest qint64, just
    // under 2^63, divided by 2^30 gives 8589934592,00.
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

TEST(FormatBytes, StylesInTheirLanguages) {
    // Typed as qint64 so that products such as 1320 * kGibibyte are computed in 64 bits; they
    // would not fit an int.
    constexpr qint64 kMebibyte = 1024 * 1024;
    constexpr qint64 kGibibyte = 1024 * kMebibyte;
    // Styles differ in more than the mark. Answer keeps one decimal and goes up to terabytes: 1320
    // GB / 1024 = 1.289, written 1.3. Compact drops a zero decimal, so 2199023255552 bytes are "2
    // To" where Answer writes "2.0 ТБ". For Answer, 1280 / 1024 = 1.25 is a tie and becomes 1.2,
    // while the default style above rounds 1.5 up to 2.
    const struct {
        qint64 bytes;
        ByteStyle style;
        const char* language;
        const char* expected;
    } cases[] = {
        // Russian keeps each style's own decimal mark.
        {1610612736, ByteStyle::Rounded, "Русский", "1,50 ГБ"},
        {1288490188, ByteStyle::Overview, "Русский", "1,2 ГБ"},
        {1536, ByteStyle::PlanTotal, "Русский", "1.5 КБ"},
        {1536, ByteStyle::Compact, "Русский", "1.5 КБ"},
        {2199023255552, ByteStyle::Answer, "Русский", "2.0 ТБ"},
        {1280, ByteStyle::Answer, "Русский", "1.2 КБ"},  // an exact tie goes to the even digit
        // The bridge's own texts of volumes, files and an emptied Trash.
        {184 * kGibibyte, ByteStyle::Answer, "Русский", "184.0 ГБ"},
        {1320 * kGibibyte, ByteStyle::Answer, "Русский", "1.3 ТБ"},
        {412 * kMebibyte, ByteStyle::Answer, "Русский", "412.0 МБ"},
        {1229 * kMebibyte, ByteStyle::Answer, "Русский", "1.2 ГБ"},
        // Other languages write their units and their decimal separator.
        {1610612736, ByteStyle::Rounded, "English", "1.50 GB"},
        {512, ByteStyle::Rounded, "English", "512 B"},
        {1048576, ByteStyle::Rounded, "English", "1 MB"},
        {1288490188, ByteStyle::Overview, "English", "1.2 GB"},
        {184 * kGibibyte, ByteStyle::Answer, "English", "184.0 GB"},
        {1320 * kGibibyte, ByteStyle::Answer, "Deutsch", "1,3 TB"},
        {1610612736, ByteStyle::Rounded, "Deutsch", "1,50 GB"},
        {1536, ByteStyle::PlanTotal, "Deutsch", "1,5 KB"},
        {2199023255552, ByteStyle::Compact, "Français", "2 To"},
        {1536, ByteStyle::Compact, "日本語", "1.5 KB"},
        // A language without a table reads Russian.
        {1610612736, ByteStyle::Rounded, "Klingon", "1,50 ГБ"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(formatBytes(row.bytes, row.style, QString::fromUtf8(row.language)),
                  QString::fromUtf8(row.expected))
            << row.bytes << ' ' << row.language;
    }
}

TEST(FormatBytes, SizesWrittenInRussianMoveToTheReadersUnits) {
    // The digits are kept and never computed again: "412.0" becomes "412,0" with its zero, and
    // "1234" gets no grouping. Russian and unknown languages return the number with the mark it
    // came with, be it a comma or a point.
    const struct {
        const char* number;
        const char* unit;
        const char* language;
        const char* expected;
    } cases[] = {
        {"1,50", "ГБ", "Русский", "1,50 ГБ"}, {"412.0", "МБ", "Русский", "412.0 МБ"},
        {"1,50", "ГБ", "English", "1.50 GB"}, {"412.0", "МБ", "Deutsch", "412,0 MB"},
        {"1234", "Б", "English", "1234 B"},   {"2.0", "ТБ", "Français", "2,0 To"},
        {"1,50", "ГБ", "Klingon", "1,50 ГБ"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(writtenSizeIn(QString::fromUtf8(row.number), QString::fromUtf8(row.unit),
                                QString::fromUtf8(row.language)),
                  QString::fromUtf8(row.expected))
            << row.number << ' ' << row.language;
    }
}

}  // namespace
