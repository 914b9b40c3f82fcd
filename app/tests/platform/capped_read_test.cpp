#include "platform/capped_read.h"

#include <gtest/gtest.h>

#include "qt_printers.h"
#include "temporary_home.h"

namespace {

TEST(CappedRead, AFileAboveItsCapIsNotRead) {
    TemporaryHome home;
    const QString path = home.path() + "/data.json";
    writeTestFile(path, "1234");
    EXPECT_EQ(readCapped(path, 4), QByteArray("1234"));
    EXPECT_EQ(readCapped(path, 3), std::nullopt);
    EXPECT_EQ(readCapped(home.path() + "/missing.json", 4), std::nullopt);
}

// A data file of a few bytes costs a few bytes, not its cap of megabytes; a
// file of several reads' length is read whole up to its cap.
TEST(CappedRead, TakesTheMemoryOfWhatIsRead) {
    TemporaryHome home;
    const QString path = home.path() + "/data.json";
    writeTestFile(path, "{}");
    const std::optional<QByteArray> small = readCapped(path, qint64(1) << 30);
    ASSERT_EQ(small, QByteArray("{}"));
    EXPECT_LT(small->capacity(), 1 << 20);

    const QByteArray long_(200 * 1024 + 7, 'x');
    writeTestFile(path, long_);
    EXPECT_EQ(readCapped(path, long_.size()), long_);
    EXPECT_EQ(readCapped(path, long_.size() - 1), std::nullopt);
}

// Only whole lines of the end: a line the cap cuts is left out.
TEST(CappedRead, TheLastLinesWithinTheCap) {
    TemporaryHome home;
    const QString path = home.path() + "/journal.jsonl";
    writeTestFile(path, "a\nbb\nccc\n");
    const struct {
        qint64 cap;
        QByteArray expected;
    } cases[] = {{100, "a\nbb\nccc\n"}, {9, "a\nbb\nccc\n"}, {8, "bb\nccc\n"}, {7, "bb\nccc\n"},
                 {6, "ccc\n"},          {4, "ccc\n"},        {3, ""}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(readLastLines(path, testCase.cap), testCase.expected) << testCase.cap;
    }
}

}  // namespace
