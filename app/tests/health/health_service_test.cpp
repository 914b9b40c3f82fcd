/*
 * Checks how HealthService::assess turns up to five optional inputs (volumes, monitor snapshot,
 * physical disks, stability report, startup scan) into an ordered list of scored factors. The
 * small builders make inputs whose source is accepted, and each test alters or omits some of them.
 * Tests read factors by index, so the order in which assess appends them is part of what is
 * checked. The total score is the rounded mean of the factor scores, and the level is picked from
 * that rounded number.
 */
#include "domain/health/health_service.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

// Readings chosen near or past a limit: 80% of memory in use, and a storage temperature of 56°C,
// one degree above the 55°C named in the explanation. A test that needs an untrusted snapshot
// overwrites the source.
SystemMonitorSnapshot trustedSnapshot() {
    SystemMonitorSnapshot snapshot;
    snapshot.source = "core";
    snapshot.memoryTotalBytes = 1000;
    snapshot.memoryAvailableBytes = 200;
    snapshot.cpuPercent = 85.0;
    snapshot.storageTemperatureCelsius = 56;
    snapshot.batteryHealthPercent = 60;
    return snapshot;
}

StabilityReport oneCrash() {
    StabilityFinding crash;
    crash.kind = "crash";
    crash.severity = "error";
    return {
        "os-readonly", {crash}, "Показаны метаданные доступных отчётов; системные журналы не изменяются."};
}

// Makes one disk per status and sets nothing else, so a factor from these disks can come only from
// the status until a test adds wear.
PhysicalDiskScanResult disksWithStatuses(const QStringList& statuses) {
    PhysicalDiskScanResult scan{{}, "core"};
    for (const QString& status : statuses) {
        PhysicalDiskItemResult disk;
        disk.healthStatus = status;
        scan.items.append(disk);
    }
    return scan;
}

QList<int> scoresOf(const HealthAssessment& assessment) {
    QList<int> scores;
    for (const HealthFactor& factor : assessment.factors) scores.append(factor.score);
    return scores;
}

TEST(HealthService, TrustedReadingsAreScoredInOrder) {
    const HealthAssessment assessment =
        HealthService::assess(std::nullopt, trustedSnapshot(), std::nullopt, oneCrash(), std::nullopt);

    EXPECT_EQ(scoresOf(assessment), QList<int>({100, 82, 82, 70, 60}));
    // (100 + 82 + 82 + 70 + 60) / 5 = 78.8, which rounds to 79.
    EXPECT_EQ(assessment.score(), 79);
    EXPECT_EQ(assessment.level(), "Требует внимания");
    const HealthFactor& storage = assessment.factors.at(2);
    EXPECT_EQ(storage.title, "Температура накопителя");
    EXPECT_EQ(storage.value.source(), "56°C");
    EXPECT_TRUE(storage.explanation.contains("выше 55°C"));
    EXPECT_EQ(storage.recommendation, "Снизьте нагрузку и проверьте охлаждение.");
    EXPECT_EQ(assessment.factors.at(3).value.source(), "60%");
    EXPECT_EQ(assessment.factors.at(4).value.source(), "1");
    EXPECT_EQ(assessment.factors.at(4).explanation, oneCrash().note);
}

TEST(HealthService, UnknownDiskStatusesGiveNoStatusFactorButWearStillCounts) {
    // The blanks around "unknown" must not turn it into a real status. The wear is set on the disk
    // with no status text, to show that the two readings are judged apart.
    PhysicalDiskScanResult disks = disksWithStatuses({" unknown ", ""});
    disks.items[1].wearPercent = 55;

    const HealthAssessment assessment =
        HealthService::assess(std::nullopt, std::nullopt, disks, std::nullopt, std::nullopt);

    ASSERT_EQ(assessment.factors.size(), 1);
    EXPECT_EQ(assessment.factors.at(0).title, "Износ, сообщает контроллер");
    EXPECT_EQ(assessment.factors.at(0).value.source(), "55%");
    EXPECT_EQ(assessment.factors.at(0).score, 60);
}

TEST(HealthService, StatusWordsPickTheStatusScore) {
    // All disks together give one status factor, and the worst status decides it: a verified disk
    // beside one with a warning scores 60, not a mean of 100 and 60.
    const QList<std::pair<QStringList, int>> cases = {
        {{"Verified"}, 100}, {{"Verified", "Warning"}, 60}, {{"Warning", "Predictive Failure"}, 35}};
    for (const auto& [statuses, score] : cases) {
        const HealthAssessment assessment = HealthService::assess(
            std::nullopt, std::nullopt, disksWithStatuses(statuses), std::nullopt, std::nullopt);
        ASSERT_EQ(assessment.factors.size(), 1);
        EXPECT_EQ(assessment.factors.at(0).score, score) << statuses.join(',').toStdString();
    }
}

TEST(HealthService, UntrustedInputsGiveNoFactors) {
    // Each input carries values that would give factors if its source were accepted, apart from
    // the empty startup scan. Both "unavailable" and "fixture" have to be turned away.
    SystemMonitorSnapshot snapshot = trustedSnapshot();
    snapshot.source = "unavailable";
    StabilityReport stability = oneCrash();
    stability.source = "unavailable";
    const DiskScanResult volumes{{DiskItemResult{"/", "", 100, "", 50, 50, ""}}, "unavailable"};
    const StartupScanResult startup{{}, "unavailable", std::nullopt};

    PhysicalDiskScanResult disks = disksWithStatuses({"Failed"});
    disks.source = "fixture";

    const HealthAssessment assessment = HealthService::assess(volumes, snapshot, disks, stability, startup);

    EXPECT_TRUE(assessment.factors.isEmpty());
    // With no factors there is nothing to average, so the score is 0 and the level has its own
    // text instead of the critical one.
    EXPECT_EQ(assessment.score(), 0);
    EXPECT_EQ(assessment.level(), "Нет данных");
}

TEST(HealthService, BandsAndRounding) {
    SystemMonitorSnapshot snapshot;
    snapshot.source = "core";
    snapshot.cpuPercent = 140;
    snapshot.cpuTemperatureCelsius = 86;
    snapshot.batteryHealthPercent = 79;
    snapshot.batteryCycleCount = 300;
    // The duration is in milliseconds: 45'500 is 45.5 seconds and is shown rounded up as 46.
    StartupScanResult startup{{}, "core", StartupPerformanceResult{45'500}};
    for (int index = 0; index < 3; ++index) {
        startup.items.append({"", "Agent", "User LaunchAgents", "/x", true, "high", false});
    }
    // 150 bytes available of 100 in total: the free share is shown as 150% without a cap, whereas
    // the processor load of 140 set above is cut to 100%.
    const DiskScanResult volumes{{DiskItemResult{"/", "", 100, "", 150, 0, ""}}, "core"};

    const HealthAssessment assessment =
        HealthService::assess(volumes, snapshot, std::nullopt, std::nullopt, startup);

    QStringList values;
    for (const HealthFactor& factor : assessment.factors) values.append(factor.value.source());
    EXPECT_EQ(values, QStringList({"150%", "3 элемента", "46 сек.", "100%", "86°C", "79% · 300 циклов"}));
    EXPECT_EQ(scoresOf(assessment), QList<int>({100, 64, 82, 35, 60, 70}));
    EXPECT_TRUE(assessment.factors.at(4).explanation.contains("55°C"));
}

// Counts are shown in the reader's language, with the singular for one;
// Russian in the form for the count's last digits.
TEST(HealthService, CountedValuesFollowTheLanguage) {
    // 21 separates the two languages: Russian goes back to the singular form because the number
    // ends in 1, while English keeps the plural.
    const struct {
        qint64 count;
        const char* language;
        const char* items;
        const char* battery;
    } cases[] = {
        {1, "Русский", "1 элемент", "79% · 1 цикл"},     {2, "Русский", "2 элемента", "79% · 2 цикла"},
        {5, "Русский", "5 элементов", "79% · 5 циклов"}, {21, "Русский", "21 элемент", "79% · 21 цикл"},
        {1, "English", "1 item", "79% · 1 cycle"},       {2, "English", "2 items", "79% · 2 cycles"},
        {5, "English", "5 items", "79% · 5 cycles"},     {21, "English", "21 items", "79% · 21 cycles"},
    };
    for (const auto& [count, language, items, battery] : cases) {
        SCOPED_TRACE(std::to_string(count) + ' ' + language);
        SystemMonitorSnapshot snapshot;
        snapshot.source = "core";
        snapshot.batteryHealthPercent = 79;
        snapshot.batteryCycleCount = count;
        StartupScanResult startup{{}, "core", StartupPerformanceResult{1'000}};
        for (qint64 index = 0; index < count; ++index) {
            startup.items.append({"", "Agent", "User LaunchAgents", "/x", false, "high", false});
        }
        const HealthAssessment assessment =
            HealthService::assess(std::nullopt, snapshot, std::nullopt, std::nullopt, startup);
        // Stops the test before the indexes below could run past the end of the list; the battery
        // factor is the last of the four.
        ASSERT_EQ(assessment.factors.size(), 4);
        EXPECT_EQ(assessment.factors.at(0).value.in(language), QString::fromUtf8(items));
        EXPECT_EQ(assessment.factors.at(3).value.in(language), QString::fromUtf8(battery));
    }
    // The empty item list still gives a factor of its own, which is why the start-up time is at
    // index 1.
    const HealthAssessment boot =
        HealthService::assess(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              StartupScanResult{{}, "core", StartupPerformanceResult{46'000}});
    EXPECT_EQ(boot.factors.at(1).value.in("English"), "46 sec.");
}

TEST(HealthService, LevelFollowsTheRoundedMean) {
    const auto assessmentOf = [](const QList<int>& scores) {
        HealthAssessment assessment;
        for (const int score : scores) assessment.factors.append({"", "", {}, score, "", ""});
        return assessment;
    };
    // The mean is 84.5 and rounds to 85, the lowest score checked here that reads as good.
    EXPECT_EQ(assessmentOf({84, 85}).level(), "Хорошее");
    // 322 / 5 = 64.4 rounds down to 64, one point below the 65 that only needs attention.
    EXPECT_EQ(assessmentOf({64, 64, 64, 64, 66}).score(), 64);
    EXPECT_EQ(assessmentOf({64, 64, 64, 64, 66}).level(), "Критическое");
    EXPECT_EQ(assessmentOf({65}).level(), "Требует внимания");
}

}  // namespace
