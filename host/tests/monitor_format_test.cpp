/*
 * Pins down how raw monitor values become text: byte counts with a unit, loosely typed variants
 * read as numbers, and lists of processes cut down to a short summary. The unit labels are shared
 * by the whole process, so pushing a new set changes what formatBytes and consumerSummary return
 * from then on. The cases are tables run in a loop, each traced by its input so that a failure
 * names it.
 */
#include "monitor/monitor_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "monitor/monitor_value_readers.h"
#include "qt_printers.h"

namespace {

// The units are one copy for the whole host; each test starts from the
// built-in ones.
class MonitorFormatTest : public ::testing::Test {
  protected:
    void SetUp() override { monitor::setTextSettings(monitor::textSettingsFor({})); }
    // Reset afterwards too, so that labels pushed here do not reach tests of other fixtures in the
    // same process.
    void TearDown() override { monitor::setTextSettings(monitor::textSettingsFor({})); }
};

struct SizeCase {
    qint64 bytes;
    const char* expected;
};

TEST_F(MonitorFormatTest, FormatsBytesWithPrintfRoundingAndThePanelUnits) {
    const std::vector<SizeCase> cases = {
        {-5, "0 Б"},
        {0, "0 Б"},
        {1023, "1023 Б"},
        {1024, "1.0 КБ"},
        {1536, "1.5 КБ"},
        // Exact ties go to the even digit, as printf rounds them.
        {1280, "1.2 КБ"},    // 1.25
        {1792, "1.8 КБ"},    // 1.75
        {2304, "2.2 КБ"},    // 2.25
        {102912, "100 КБ"},  // 100.5
        {103936, "102 КБ"},  // 101.5
        // Below 100 units one decimal, even when it rounds up to 100.0.
        {102399, "100.0 КБ"},
        {102400, "100 КБ"},
        // From 100 units no decimal, and the unit does not change below 1024.
        {1048575, "1024 КБ"},
        {1048576, "1.0 МБ"},
        {5368709120, "5.0 ГБ"},
        {500107862016, "466 ГБ"},
        {1610612736, "1.5 ГБ"},
        // The terabyte is the last unit; figures above 1024 stay in it.
        {3LL << 50, "3072 ТБ"},
    };
    for (const SizeCase& test : cases) {
        SCOPED_TRACE(test.bytes);
        EXPECT_EQ(monitor::formatBytes(test.bytes), QString::fromUtf8(test.expected));
    }
}

TEST_F(MonitorFormatTest, PushedUnitLabelsReplaceTheBuiltInOnesOneByOne) {
    monitor::setTextSettings(monitor::textSettingsFor({{"bytes", "B"}, {"kilobytes", "KB"}}));
    EXPECT_EQ(monitor::formatBytes(512), "512 B");
    EXPECT_EQ(monitor::formatBytes(2048), "2.0 KB");
    // A label that was not pushed falls back to its built-in text, so megabytes stay as they were
    // while bytes and kilobytes change.
    EXPECT_EQ(monitor::formatBytes(1048576), "1.0 МБ");
    EXPECT_EQ(monitor::textSettings().perSecond, "/с");
}

struct ReaderCase {
    const char* name;
    QVariant value;
    qint64 int64;
    double number;
    std::optional<qint64> optionalInt;
};

TEST_F(MonitorFormatTest, ReadersTakeEveryNumberAndNothingElse) {
    // The type of the variant decides, not its content: the text "41" reads as zero, or as no
    // value from optionalInt, although it could be parsed. Fractions lose their decimals towards
    // zero, so -2.7 gives -2 and not -3, and 1e30 stops at the largest 64-bit value instead of
    // wrapping round.
    const std::vector<ReaderCase> cases = {
        {"integer", QVariant(qint64{41}), 41, 41.0, 41},
        {"fraction cut towards zero", QVariant(41.9), 41, 41.9, 41},
        {"negative fraction", QVariant(-2.7), -2, -2.7, -2},
        {"boolean", QVariant(true), 1, 1.0, 1},
        {"text of a number", QVariant(QStringLiteral("41")), 0, 0.0, std::nullopt},
        {"none", QVariant(), 0, 0.0, std::nullopt},
        {"list", QVariant(QVariantList{1}), 0, 0.0, std::nullopt},
        {"beyond 64 bits", QVariant(1e30), std::numeric_limits<qint64>::max(), 1e30,
         std::numeric_limits<qint64>::max()},
    };
    for (const ReaderCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(monitor::int64(test.value), test.int64);
        EXPECT_DOUBLE_EQ(monitor::number(test.value), test.number);
        EXPECT_EQ(monitor::optionalInt(test.value), test.optionalInt);
    }
}

TEST_F(MonitorFormatTest, ConsumersAreTheMapsOfAListAndTheirSummaryTheFirstTwo) {
    const QVariantMap safari{{"name", "Safari"}, {"memory_bytes", qint64{1073741824}}};
    const QVariantMap unnamed{{"memory_bytes", qint64{1073741824}}};
    const QVariantMap xcode{{"name", "Xcode"}};
    const QVariantMap mail{{"name", "Mail"}};
    // Entries that are not maps are dropped and the order is kept. A map on its own does not count
    // as a list of one.
    EXPECT_EQ(monitor::processConsumers(QVariantList{safari, 7, "x", xcode}),
              (QList<QVariantMap>{safari, xcode}));
    EXPECT_TRUE(monitor::processConsumers(QVariant(safari)).isEmpty());

    EXPECT_EQ(monitor::consumerSummary({unnamed}, true), "Приложение 1.0 ГБ");
    // With the flag set, each entry carries its memory and stands on its own line; without it the
    // names are joined by a dot. A consumer without a name is called by the "application" label,
    // and the third entry is left out in both forms.
    EXPECT_EQ(monitor::consumerSummary({safari, unnamed, xcode}, true), "Safari 1.0 ГБ\nПриложение 1.0 ГБ");
    EXPECT_EQ(monitor::consumerSummary({safari, xcode, mail}, false), "Safari · Xcode");
    EXPECT_EQ(monitor::consumerSummary({}, false), "");

    monitor::setTextSettings(monitor::textSettingsFor({{"application", "App"}}));
    EXPECT_EQ(monitor::consumerSummary({unnamed}, false), "App");
}

}  // namespace
