/*
 * Checks the disk history service through the JSON file it keeps, with each fixture test running
 * in a temporary home directory. Readings go in through record and come back through read,
 * compare, alerts or exportJson, and several tests write the file themselves first to control what
 * the service finds. The service takes its time from a clock function that returns the fixture's
 * now_, so a test moves to another day by assigning that field before the next call. The
 * asynchronous calls are run to completion with blockingWait, so their results can be checked on
 * the next line.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "domain/disks/disk_history_service.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"
#include "three_day_history.h"

namespace {

// Gives a whole hour in March 2026 in the machine's own time zone. The day boundaries and the
// export's file name are then the same wherever the tests run: localTime(5, 9) is nine in the
// morning of March 5 in any zone.
std::chrono::system_clock::time_point localTime(int day, int hour) {
    const QDateTime time(QDate(2026, 3, day), QTime(hour, 0));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// The total is fixed at 1000, so a test tells one reading from another by its available bytes
// alone. The source decides whether the service accepts the reading.
DiskScanResult disks(qint64 available, const QString& source = "core") {
    DiskItemResult volume;
    volume.mount = "/";
    volume.totalBytes = 1000;
    volume.availableBytes = available;
    return {{volume}, source};
}

// The nodes are deliberately not in size order, and the one with an empty path is larger than the
// smallest named one. A history that kept or sorted them wrongly would therefore show it.
StorageMapResult storageMap(const QString& source = "core") {
    StorageMapResult map;
    map.source = source;
    map.nodes = {{"small", "/home/u/small", 10, 1, false, false},
                 {"nameless", "", 99, 1, true, false},
                 {"big", "/home/u/big", 500, 3, true, false}};
    return map;
}

PhysicalDiskItemResult physicalDisk() {
    PhysicalDiskItemResult disk;
    disk.name = "disk0";
    disk.mediaType = "SSD";
    disk.healthStatus = "healthy";
    disk.temperatureCelsius = 41;
    return disk;
}

class DiskHistoryTest : public ::testing::Test {
  protected:
    // Waits for the write to end and returns whether the service accepted the reading. Leaving out
    // the map stands for a reading that has no storage map at all, which differs from passing one
    // whose source is "unavailable".
    bool record(DiskScanResult scan, QList<PhysicalDiskItemResult> physical,
                std::optional<StorageMapResult> map = std::nullopt) {
        return blockingWait(service_.record(std::move(scan), std::move(physical), std::move(map)));
    }
    QList<DiskHistorySnapshot> history() const { return blockingWait(service_.read()); }

    // Declared before the service, so the temporary home is in place when the service is built and
    // is still there when it is destroyed.
    TemporaryHome home_;
    std::chrono::system_clock::time_point now_ = localTime(5, 9);
    // The lambda captures the fixture and reads now_ at the moment of the call, so a later
    // assignment to now_ takes effect without building a new service.
    DiskHistoryService service_{[this] { return now_; }};
};

TEST_F(DiskHistoryTest, OneSnapshotPerDayKeepsTheDaysPathsAndDisks) {
    ASSERT_TRUE(record(disks(400), {physicalDisk()}, storageMap()));
    EXPECT_TRUE(service_.isTodayCaptured(history()));
    now_ = localTime(5, 18);
    // The second reading of the same local day brings no physical disks and no usable map. It must
    // update the day's snapshot without wiping what the morning reading stored.
    ASSERT_TRUE(record(disks(300), {}, storageMap("unavailable")));

    QList<DiskHistorySnapshot> snapshots = history();
    ASSERT_EQ(snapshots.size(), 1);
    // The volumes come from the evening reading: 300 available has replaced the morning's 400.
    EXPECT_EQ(snapshots[0].volumes, (QList<DiskHistoryVolume>{{"/", 1000, 300}}));
    // Paths are stored largest first, 500 before 10. The node of 99 bytes is gone because it has
    // no path, not because of its size.
    EXPECT_EQ(snapshots[0].largestPaths,
              (QList<DiskHistoryPath>{{"/home/u/big", 500, true}, {"/home/u/small", 10, false}}));
    EXPECT_EQ(snapshots[0].physicalDisks,
              (QList<DiskHistoryPhysical>{{"disk0", "SSD", "healthy", 41, std::nullopt}}));
    EXPECT_EQ(snapshots[0].platform, "macos");

    // The next local day starts a snapshot of its own. Paths and disks are carried over within a
    // day only, so this one stays without either.
    now_ = localTime(6, 8);
    EXPECT_FALSE(service_.isTodayCaptured(history()));
    ASSERT_TRUE(record(disks(200), {}));
    snapshots = history();
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_TRUE(snapshots[1].largestPaths.isEmpty());
    EXPECT_FALSE(service_.isTodayCaptured(snapshots)) << "a snapshot without paths is no complete capture";

    const nlohmann::json file =
        nlohmann::json::parse(readTestFile(DiskHistoryService::historyPath()).toStdString());
    EXPECT_EQ(file.at("format"), "kalvor-cleaner-disk-history-v1");
    EXPECT_TRUE(file.at("snapshots")[1].at("physical_disks").empty());
    // In QFile's permission flags the last two hex digits are the rights of the group and of
    // others, so a zero here means that only the owner can reach the history.
    EXPECT_EQ(QFile::permissions(DiskHistoryService::historyPath()) & 0x0077, 0);
}

// Both readings carry a good physical disk and a good map, so the refusal rests on the volume scan
// alone: once on its source, once on its empty volume list. A refused reading must not even create
// the file.
TEST_F(DiskHistoryTest, RefusesReadingsWithoutTheBridgeOrWithoutVolumes) {
    EXPECT_FALSE(record(disks(1, "unavailable"), {physicalDisk()}, storageMap()));
    EXPECT_FALSE(record(DiskScanResult{{}, "core"}, {physicalDisk()}, storageMap()));
    EXPECT_FALSE(QFile::exists(DiskHistoryService::historyPath()));
}

TEST_F(DiskHistoryTest, KeepsTheNewest400Days) {
    nlohmann::ordered_json snapshots = nlohmann::ordered_json::array();
    // Writes 400 consecutive days, January 1, 2024 to February 3, 2025, with nothing but a
    // timestamp in each. They all lie before now_, so the later reading adds a new day instead of
    // updating an old one. Noon keeps the local date clear of midnight when the time is stored in
    // UTC and read back.
    for (int day = 0; day < 400; ++day) {
        const QDateTime time = QDateTime(QDate(2024, 1, 1), QTime(12, 0)).addDays(day);
        snapshots.push_back({{"timestamp", time.toUTC().toString(Qt::ISODateWithMs).toStdString()}});
    }
    writeTestFile(DiskHistoryService::historyPath(),
                  QByteArray::fromStdString(nlohmann::ordered_json{{"snapshots", snapshots}}.dump()));
    // A file exactly at the limit is read whole, which shows that the loss checked below comes
    // from recording.
    ASSERT_EQ(history().size(), 400);
    ASSERT_TRUE(record(disks(1), {}));
    const QList<DiskHistorySnapshot> kept = history();
    ASSERT_EQ(kept.size(), 400);
    // Recording makes 401 days, and the one dropped is the oldest, so the history now begins on
    // January 2 and still holds 400.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 kept.first().timestamp.time_since_epoch())
                                                 .count())
                  .date(),
              QDate(2024, 1, 2));
}

TEST_F(DiskHistoryTest, AnUnreadableSnapshotIsLeftOutAndAnUnreadableFileReadsEmpty) {
    const QString path = DiskHistoryService::historyPath();
    // A stray value inside a list is tolerated: the 7 among the paths does not cost the snapshot,
    // and the entry with only a path is read as a directory.
    writeTestFile(path, R"({"snapshots": [{"timestamp": "2026-03-05T08:00:00.000Z",
                                           "largest_paths": [{"path": "/a"}, 7]}]})");
    ASSERT_EQ(history().size(), 1);
    EXPECT_TRUE(history().first().largestPaths.first().isDirectory);
    const char* const good = R"({"timestamp": "2026-03-04T08:00:00Z", "platform": "macos"})";
    // Each of these spoils its whole snapshot: no timestamp, a timestamp that is not a date, a
    // volume whose mount is a number, and an object where the list of paths belongs.
    for (const char* broken : {R"({"platform": "macos"})", R"({"timestamp": "yesterday"})",
                               R"({"timestamp": "2026-03-05T08:00:00Z", "volumes": [{"mount": 1}]})",
                               R"({"timestamp": "2026-03-05T08:00:00Z", "largest_paths": {}})"}) {
        writeTestFile(path, QByteArray(R"({"snapshots": [)") + broken + "]}");
        EXPECT_TRUE(history().isEmpty()) << broken;
        // The broken day comes first, so a reader that stopped at the first bad entry would lose
        // the good one behind it.
        writeTestFile(path, QByteArray(R"({"snapshots": [)") + broken + ", " + good + "]}");
        ASSERT_EQ(history().size(), 1) << broken;
        EXPECT_EQ(history().first().platform, "macos") << "the readable day is kept";
    }
    // Here the container itself is wrong: snapshots that are no list, a root that is no object,
    // and text that is not JSON. Reading gives an empty history and does not throw.
    for (const char* unreadable : {R"({"snapshots": {}})", "[]", "not json"}) {
        writeTestFile(path, unreadable);
        EXPECT_TRUE(history().isEmpty()) << unreadable;
    }
}

// Ten in the morning UTC in 2025, the hour at which the snapshots compared below were taken.
// Unlike localTime, it does not depend on the machine's zone.
DiskHistoryTimestamp utc(int month, int day) {
    return DiskHistoryTimestamp(std::chrono::milliseconds(
        QDateTime(QDate(2025, month, day), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch()));
}

TEST_F(DiskHistoryTest, ComparesAgainstTheNewestSnapshotOlderThanThePeriod) {
    using namespace std::chrono;
    writeThreeDayHistory();

    // The period is counted back from the latest snapshot, April 9, not from the clock, which
    // stands in 2026. One day back is April 8 at the same hour, and a snapshot exactly that old
    // already serves as the baseline.
    const std::optional<DiskHistoryDelta> day = blockingWait(service_.compare(days(1)));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->baselineTime, utc(4, 8));
    EXPECT_EQ(day->latestTime, utc(4, 9));
    EXPECT_EQ(day->spaceReleasedBytes(), 512 * kMiB);
    EXPECT_EQ(day->spaceConsumedBytes(), 0);
    EXPECT_FALSE(day->pathsComparable);

    // Seven days back from April 9 is April 2, so the newest snapshot at or before it is that of
    // April 1.
    const std::optional<DiskHistoryDelta> week = blockingWait(service_.compare(days(7)));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->baselineTime, utc(4, 1));
    EXPECT_EQ(week->spaceConsumedBytes(), 512 * kMiB);
    EXPECT_TRUE(week->pathsComparable);
    EXPECT_EQ(week->pathGrowths, (QList<DiskHistoryPathGrowth>{{"/Users/a/VMs", 2 * kGiB, false, true},
                                                               {"/Users/a/new.iso", kGiB, true, false}}));

    // Thirty days back is March 10, before the first snapshot, so there is no baseline and no
    // delta at all.
    EXPECT_FALSE(blockingWait(service_.compare(days(30))));
    EXPECT_EQ(blockingWait(service_.alerts()),
              (QList<DiskHistoryAlert>{{"/Users/a/VMs", 2 * kGiB, utc(4, 9)},
                                       {"/Users/a/new.iso", kGiB, utc(4, 9)}}));
}

// Compares raw bytes, not parsed snapshots, so even a rewrite with the same content would be
// noticed if it changed the layout.
TEST_F(DiskHistoryTest, AReadingWithoutTheBridgeLeavesTheFileAsItWas) {
    writeThreeDayHistory();
    const QByteArray before = readTestFile(DiskHistoryService::historyPath());
    EXPECT_FALSE(record(disks(1, "unavailable"), {physicalDisk()}, storageMap()));
    EXPECT_EQ(readTestFile(DiskHistoryService::historyPath()), before);
}

TEST_F(DiskHistoryTest, ADamagedHistoryIsSetAsideAndJournalledBeforeANewOneIsWritten) {
    // keptDays counts the days that can still be read from the damaged file. The reading recorded
    // in the test adds one more.
    struct Damage {
        const char* what;
        QByteArray file;
        int keptDays;
    };
    const Damage damages[] = {
        {"an unreadable file", "{\"snapshots\": [", 0},
        {"one unreadable day of two",
         R"({"snapshots": [{"platform": "macos"}, {"timestamp": "2026-03-04T08:00:00Z", "platform": "macos"}]})",
         1},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // A home for each case keeps the set-aside copy and the journal entry of one case out of
        // the other's counts. It has to be created before the path is asked for.
        TemporaryHome home;
        const QString path = DiskHistoryService::historyPath();
        AppSettingsService settings;
        const ActivityLogService journal(settings);
        const DiskHistoryService service([this] { return now_; }, &journal);
        writeTestFile(path, damage.file);

        ASSERT_TRUE(blockingWait(service.record(disks(400), {})));

        const QStringList aside = QDir(QFileInfo(path).path()).entryList({"disk-snapshots.json.corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        // The copy holds the complete damaged file, also when only one of its days was unreadable,
        // so nothing is lost by writing the new history.
        EXPECT_EQ(readTestFile(QFileInfo(path).path() + "/" + aside.first()), damage.file);
        const QList<DiskHistorySnapshot> kept = blockingWait(service.read());
        // The cut-off file gives 0 + 1 snapshots, the file with one bad day of two gives 1 + 1.
        ASSERT_EQ(kept.size(), damage.keptDays + 1) << "the readable days and today's";
        EXPECT_EQ(kept.last().volumes.first().availableBytes, 400);
        const QList<ActivityLogEntry> entries = blockingWait(journal.readRecent());
        ASSERT_EQ(entries.size(), 1);
        // The journal entry ends with the copy's file name, which is how a user can find it.
        EXPECT_TRUE(entries.first().details.endsWith(aside.first()));
    }
}

TEST_F(DiskHistoryTest, ClearsAndExports) {
    // No history exists yet, and clearing it still counts as success.
    EXPECT_TRUE(blockingWait(service_.clear()));
    writeThreeDayHistory();
    const std::optional<QString> exported = blockingWait(service_.exportJson());
    ASSERT_TRUE(exported);
    // The name carries the clock's local time down to the millisecond, here nine o'clock on March
    // 5.
    EXPECT_TRUE(exported->startsWith(home_.path() +
                                     "/Downloads/Kalvor-Ravirov-disk-history-2026-03-05-09-00-00-000"));
    const nlohmann::json file = nlohmann::json::parse(readTestFile(*exported).toStdString());
    EXPECT_EQ(file.at("format"), "kalvor-cleaner-disk-history-export-v1");
    EXPECT_EQ(file.at("snapshots").size(), 3u);

    EXPECT_TRUE(blockingWait(service_.clear()));
    EXPECT_FALSE(QFile::exists(DiskHistoryService::historyPath()));
}

TEST_F(DiskHistoryTest, TheExportIsNotWrittenThroughASymbolicLink) {
    const QString target = home_.path() + "/elsewhere.txt";
    writeTestFile(target, "keep");
    QDir().mkpath(home_.path() + "/Downloads");
    // The fixed clock makes the export's file name predictable, so the link can be placed exactly
    // where the export will want to write. The export has to fail instead of following the link,
    // and the linked file keeps its text.
    ASSERT_TRUE(QFile::link(
        target, home_.path() + "/Downloads/Kalvor-Ravirov-disk-history-2026-03-05-09-00-00-000.json"));

    EXPECT_FALSE(blockingWait(service_.exportJson()));
    EXPECT_EQ(readTestFile(target), "keep");
}

}  // namespace
