/*
 * Checks when the monitor offers a hint and what the hint says. The first half drives the tracker
 * with a clock the test moves by hand: a trash hint depends on size and spacing, a system hint
 * also on how many polls in a row met its condition. The second half needs no clock: it turns a
 * reading into suggestions and checks their thresholds, order, poll counts, actions and translated
 * sentences. A healthy reading is the common start, and each case worsens only what it is about.
 */
#include "domain/monitor/monitor_suggestions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "domain/monitor/system_monitor_snapshot.h"
#include "l10n/translator.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

// 1024 * 1024 * 1024 bytes, kept as 64 bits so that products such as 500 * kGibibyte do not
// overflow.
constexpr qint64 kGibibyte = 1'073'741'824;

class SuggestionClockTest : public ::testing::Test {
  protected:
    // Declared before the tracker, so it has its value before the tracker could first ask for the
    // time. The tracker's clock reads this member through the fixture, so a test moves time by
    // changing it.
    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::from_time_t(1'700'000'000);
    MonitorSuggestionTracker tracker_{[this] { return now_; }};
};

// The limit is inclusive: 2 * 1,073,741,824 = 2,147,483,648 is enough, one byte less is not. The
// refused call does not start the waiting time, or the second call at the same moment would fail
// too.
TEST_F(SuggestionClockTest, TrashHintFromTwoGibibytes) {
    EXPECT_FALSE(tracker_.takeTrashSuggestion(2'147'483'647));
    EXPECT_TRUE(tracker_.takeTrashSuggestion(2'147'483'648));
}

// The spacing is strict: exactly 2 h after the first hint is refused, 2 h and 1 µs is granted. The
// last offer is measured from the second hint and again lies 1 µs beyond the limit.
TEST_F(SuggestionClockTest, TrashHintComesAgainOnlyMoreThanTwoHoursLater) {
    ASSERT_TRUE(tracker_.takeTrashSuggestion(3 * kGibibyte));
    now_ += 2h;
    EXPECT_FALSE(tracker_.takeTrashSuggestion(3 * kGibibyte));
    now_ += 1us;
    EXPECT_TRUE(tracker_.takeTrashSuggestion(3 * kGibibyte));
    // The refused poll at exactly two hours did not move the time.
    now_ += 2h + 1us;
    EXPECT_TRUE(tracker_.takeTrashSuggestion(3 * kGibibyte));
}

// Three polls in a row are needed, and the third both gives the hint and sets the count back to 0.
// Here the six-hour limit is inclusive, unlike the two hours of the trash hint.
TEST_F(SuggestionClockTest, SystemHintAtItsCountThenNotAgainWithinSixHours) {
    const QString key = QStringLiteral("cpu_temperature");
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, true, 3));
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, true, 3));
    EXPECT_TRUE(tracker_.takeSystemSuggestion(key, true, 3));
    EXPECT_EQ(tracker_.hits(key), 0);

    // The condition holds at every poll of the next six hours: the count goes
    // on rising, but the hint waits.
    const auto sent = now_;
    int refused = 0;
    // Six hours are 21,600 s, or 1,440 steps of 15 s. The loop stops before the last of them, so
    // it makes 1,439 refused polls, and the count must equal that number.
    for (now_ = sent + 15s; now_ < sent + 6h; now_ += 15s) {
        ASSERT_FALSE(tracker_.takeSystemSuggestion(key, true, 3)) << (now_ - sent).count();
        ++refused;
    }
    EXPECT_EQ(tracker_.hits(key), refused);
    now_ = sent + 6h;
    // The count is far above 3 by now, so the first poll at the six-hour mark is enough; no new
    // run of three is needed.
    EXPECT_TRUE(tracker_.takeSystemSuggestion(key, true, 3));
}

TEST_F(SuggestionClockTest, OnePollWithoutTheConditionStartsTheCountAgain) {
    const QString key = QStringLiteral("cpu_temperature");
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, true, 3));
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, true, 3));
    // Two hits are lost here. Were the count merely paused, the next true poll would be the third
    // and give the hint too early.
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, false, 3));
    EXPECT_EQ(tracker_.hits(key), 0);
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, true, 3));
    EXPECT_FALSE(tracker_.takeSystemSuggestion(key, true, 3));
    EXPECT_TRUE(tracker_.takeSystemSuggestion(key, true, 3));
}

// Both the count and the last hint belong to a key. The memory hint still needs its own two polls,
// and the disk hint given at the same moment does not hold it back.
TEST_F(SuggestionClockTest, KindsAreCountedAndSpacedApart) {
    ASSERT_FALSE(tracker_.takeSystemSuggestion(QStringLiteral("disk"), true, 2));
    ASSERT_TRUE(tracker_.takeSystemSuggestion(QStringLiteral("disk"), true, 2));
    EXPECT_FALSE(tracker_.takeSystemSuggestion(QStringLiteral("memory"), true, 2));
    EXPECT_TRUE(tracker_.takeSystemSuggestion(QStringLiteral("memory"), true, 2));
}

// The reading of a healthy machine with room to spare.
SystemMonitorSnapshot healthyReading() {
    SystemMonitorSnapshot reading;
    reading.source = QStringLiteral("core");
    // 40 % of the disk and half of the memory are free, and temperatures and load lie below their
    // limits. A case that changes one measure can therefore bring out only that measure's key.
    reading.diskTotalBytes = 500 * kGibibyte;
    reading.diskAvailableBytes = 200 * kGibibyte;
    reading.memoryTotalBytes = 16 * kGibibyte;
    reading.memoryAvailableBytes = 8 * kGibibyte;
    reading.cpuPercent = 12.0;
    reading.cpuTemperatureCelsius = 50;
    reading.storageTemperatureCelsius = 40;
    return reading;
}

// Suggestions carry their condition as a flag, so being in the list does not mean that a hint is
// due. The keys keep the order of the list, which the comparisons rely on.
QStringList keysWhoseConditionHolds(const SystemMonitorSnapshot& reading) {
    QStringList keys;
    for (const SystemSuggestion& suggestion : systemSuggestions(reading)) {
        if (suggestion.condition) keys.append(suggestion.key);
    }
    return keys;
}

// The change is applied to a fresh healthy reading; holding lists the keys expected afterwards,
// and the name labels a failure.
struct ConditionCase {
    const char* name;
    std::function<void(SystemMonitorSnapshot&)> change;
    QStringList holding;
};

// The suggestion's sentence as a reader of LANGUAGE gets it.
QString shownIn(const QString& language, const SystemSuggestion& suggestion) {
    return suggestion.sentenceIn(language);
}

TEST(SystemSuggestions, ConditionsAtTheirThresholds) {
    const std::vector<ConditionCase> cases = {
        {"healthy", [](SystemMonitorSnapshot&) {}, {}},
        {"7 % free with 20 GiB available",
         [](SystemMonitorSnapshot& r) {
             // About 285.7 GiB in total, which makes 20 GiB roughly 7 % of it. The amount is well
             // above 10 GiB, so the share alone must raise the condition.
             r.diskTotalBytes = 20 * kGibibyte * 100 / 7;
             r.diskAvailableBytes = 20 * kGibibyte;
         },
         {"disk"}},
        {"10 GiB available, 8 % free",
         [](SystemMonitorSnapshot& r) {
             // 10 of 125 GiB is exactly 8 %, so this sits on both disk limits at once and neither
             // counts as reached. One byte under 10 GiB, in the next case, does.
             r.diskTotalBytes = 125 * kGibibyte;
             r.diskAvailableBytes = 10 * kGibibyte;
         },
         {}},
        {"just under 10 GiB available",
         [](SystemMonitorSnapshot& r) { r.diskAvailableBytes = 10 * kGibibyte - 1; },
         {"disk"}},
        {"disk total 0",
         [](SystemMonitorSnapshot& r) {
             // With a total of 0 there is no share to work out, and the 0 bytes available must not
             // count as a full disk.
             r.diskTotalBytes = 0;
             r.diskAvailableBytes = 0;
         },
         {}},
        {"processor at 89 °C", [](SystemMonitorSnapshot& r) { r.cpuTemperatureCelsius = 89; }, {}},
        {"processor at 90 °C",
         [](SystemMonitorSnapshot& r) { r.cpuTemperatureCelsius = 90; },
         {"cpu_temperature"}},
        {"no processor temperature", [](SystemMonitorSnapshot& r) { r.cpuTemperatureCelsius.reset(); }, {}},
        {"storage at 69 °C", [](SystemMonitorSnapshot& r) { r.storageTemperatureCelsius = 69; }, {}},
        {"storage at 70 °C",
         [](SystemMonitorSnapshot& r) { r.storageTemperatureCelsius = 70; },
         {"storage_temperature"}},
        {"memory 7.9 % available",
         [](SystemMonitorSnapshot& r) { r.memoryAvailableBytes = r.memoryTotalBytes * 79 / 1000; },
         {"memory"}},
        {"memory 8 % available",
         [](SystemMonitorSnapshot& r) {
             // A total of 100 GiB makes 8 % a whole number of bytes. With 16 GiB the division
             // would round down and land just under the limit.
             r.memoryTotalBytes = 100 * kGibibyte;
             r.memoryAvailableBytes = 8 * kGibibyte;
         },
         {}},
        {"memory total 0",
         [](SystemMonitorSnapshot& r) {
             // As with the disk, a total of 0 raises no memory warning.
             r.memoryTotalBytes = 0;
             r.memoryAvailableBytes = 0;
         },
         {}},
        {"load 94.9 %", [](SystemMonitorSnapshot& r) { r.cpuPercent = 94.9; }, {}},
        {"load 95.0 %", [](SystemMonitorSnapshot& r) { r.cpuPercent = 95.0; }, {"cpu_load"}},
    };
    for (const ConditionCase& test : cases) {
        SCOPED_TRACE(test.name);
        SystemMonitorSnapshot reading = healthyReading();
        test.change(reading);
        EXPECT_EQ(keysWhoseConditionHolds(reading), test.holding);
    }
}

TEST(SystemSuggestions, OrderCountsActionsAndTexts) {
    SystemMonitorSnapshot reading = healthyReading();
    // This reading meets all five conditions together, so one call shows the whole list in its
    // fixed order.
    reading.diskAvailableBytes = 5 * kGibibyte;
    reading.cpuTemperatureCelsius = 97;
    reading.storageTemperatureCelsius = 71;
    // 512 MiB of 16 GiB is about 3.1 %, well under the limit of 8 %.
    reading.memoryAvailableBytes = 512 * 1024 * 1024;
    reading.cpuPercent = 95.5;
    const QList<SystemSuggestion> suggestions = systemSuggestions(reading);
    ASSERT_EQ(suggestions.size(), 5);

    EXPECT_EQ(suggestions[0].key, "disk");
    EXPECT_EQ(suggestions[0].pollsInARow, 2);
    EXPECT_EQ(suggestions[0].action, "cleanup");
    EXPECT_EQ(suggestions[0].title, "На диске заканчивается место");
    // Units are steps of 1024, as 5 * kGibibyte shows as 5,00, and the Russian text has a decimal
    // comma.
    EXPECT_EQ(shownIn("Русский", suggestions[0]), "Свободно 5,00 ГБ. Проверьте безопасный план очистки.");

    EXPECT_EQ(suggestions[1].key, "cpu_temperature");
    EXPECT_EQ(suggestions[1].pollsInARow, 3);
    EXPECT_EQ(suggestions[1].title, "Высокая температура процессора");
    EXPECT_EQ(shownIn("Русский", suggestions[1]),
              "Температура 97°C держится выше безопасного рабочего диапазона.");

    EXPECT_EQ(suggestions[2].key, "storage_temperature");
    EXPECT_EQ(suggestions[2].pollsInARow, 3);
    EXPECT_EQ(shownIn("Русский", suggestions[2]),
              "Температура накопителя 71°C. Снизьте нагрузку и проверьте охлаждение.");

    EXPECT_EQ(suggestions[3].key, "memory");
    EXPECT_EQ(suggestions[3].pollsInARow, 3);
    EXPECT_EQ(shownIn("Русский", suggestions[3]),
              "Системе доступно 512 МБ. Посмотрите, какие приложения используют больше всего памяти.");

    EXPECT_EQ(suggestions[4].key, "cpu_load");
    EXPECT_EQ(suggestions[4].pollsInARow, 4);
    EXPECT_EQ(suggestions[4].title, "Высокая нагрузка на процессор");
    // Halves round away from zero.
    EXPECT_EQ(shownIn("Русский", suggestions[4]),
              "Загрузка держится на уровне 96%. Проверьте активные приложения.");

    // Only the disk suggestion leads to "cleanup"; the other four lead to "main".
    for (const SystemSuggestion& suggestion : suggestions.mid(1)) EXPECT_EQ(suggestion.action, "main");
}

TEST(SystemSuggestions, SentencesAreTranslatedWholeWithTheirValues) {
    SystemMonitorSnapshot reading = healthyReading();
    reading.cpuPercent = 100;
    // The load suggestion comes last in the list, so back() picks it. The number must appear
    // inside the translated sentence, so the value cannot be part of the text that is looked up.
    EXPECT_EQ(shownIn("English", systemSuggestions(reading).back()),
              "Load has stayed at 100%. Check active applications.");
}

TEST(SystemSuggestions, LoadMessageShowsTheRoundedPercentage) {
    SystemMonitorSnapshot reading = healthyReading();
    // 95.49 goes down to 95 and 99.5 up to 100. The values start at 95, the lowest load that
    // raises the condition.
    for (const auto& [percent, shown] :
         std::vector<std::pair<double, const char*>>{{95.0, "95"}, {95.49, "95"}, {99.5, "100"}}) {
        reading.cpuPercent = percent;
        EXPECT_EQ(
            shownIn("Русский", systemSuggestions(reading).back()),
            QStringLiteral("Загрузка держится на уровне %1%. Проверьте активные приложения.").arg(shown));
    }
}

}  // namespace
