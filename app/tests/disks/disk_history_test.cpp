#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <nlohmann/json.hpp>

#include "domain/disks/disk_history_service.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"

namespace {

std::chrono::system_clock::time_point localTime(int day, int hour) {
    const QDateTime time(QDate(2026, 3, day), QTime(hour, 0));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

DiskScanResult disks(qint64 available, const QString& source = "core") {
    DiskItemResult volume;
    volume.mount = "/";
    volume.totalBytes = 1000;
    volume.availableBytes = available;
    return {{volume}, source};
}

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
    bool record(DiskScanResult scan, QList<PhysicalDiskItemResult> physical,
                std::optional<StorageMapResult> map = std::nullopt) {
        return blockingWait(service_.record(std::move(scan), std::move(physical), std::move(map)));
    }
    QList<DiskHistorySnapshot> history() const { return blockingWait(service_.read()); }

    TemporaryHome home_;
    std::chrono::system_clock::time_point now_ = localTime(5, 9);
    DiskHistoryService service_{[this] { return now_; }};
};

TEST_F(DiskHistoryTest, OneSnapshotPerDayKeepsTheDaysPathsAndDisks) {
    ASSERT_TRUE(record(disks(400), {physicalDisk()}, storageMap()));
    EXPECT_TRUE(service_.isTodayCaptured(history()));
    now_ = localTime(5, 18);
    ASSERT_TRUE(record(disks(300), {}, storageMap("unavailable")));

    QList<DiskHistorySnapshot> snapshots = history();
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(snapshots[0].volumes, (QList<DiskHistoryVolume>{{"/", 1000, 300}}));
    EXPECT_EQ(snapshots[0].largestPaths,
              (QList<DiskHistoryPath>{{"/home/u/big", 500, true}, {"/home/u/small", 10, false}}));
    EXPECT_EQ(snapshots[0].physicalDisks,
              (QList<DiskHistoryPhysical>{{"disk0", "SSD", "healthy", 41, std::nullopt}}));
    EXPECT_EQ(snapshots[0].platform, "macos");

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
    EXPECT_EQ(QFile::permissions(DiskHistoryService::historyPath()) & 0x0077, 0);
}

TEST_F(DiskHistoryTest, RefusesReadingsWithoutTheBridgeOrWithoutVolumes) {
    EXPECT_FALSE(record(disks(1, "unavailable"), {physicalDisk()}, storageMap()));
    EXPECT_FALSE(record(DiskScanResult{{}, "core"}, {physicalDisk()}, storageMap()));
    EXPECT_FALSE(QFile::exists(DiskHistoryService::historyPath()));
}

TEST_F(DiskHistoryTest, KeepsTheNewest400Days) {
    nlohmann::ordered_json snapshots = nlohmann::ordered_json::array();
    for (int day = 0; day < 400; ++day) {
        const QDateTime time = QDateTime(QDate(2024, 1, 1), QTime(12, 0)).addDays(day);
        snapshots.push_back({{"timestamp", time.toUTC().toString(Qt::ISODateWithMs).toStdString()}});
    }
    writeTestFile(DiskHistoryService::historyPath(),
                  QByteArray::fromStdString(nlohmann::ordered_json{{"snapshots", snapshots}}.dump()));
    ASSERT_EQ(history().size(), 400);
    ASSERT_TRUE(record(disks(1), {}));
    const QList<DiskHistorySnapshot> kept = history();
    ASSERT_EQ(kept.size(), 400);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 kept.first().timestamp.time_since_epoch())
                                                 .count())
                  .date(),
              QDate(2024, 1, 2));
}

TEST_F(DiskHistoryTest, AnUnreadableSnapshotMakesTheHistoryEmpty) {
    const QString path = DiskHistoryService::historyPath();
    writeTestFile(path, R"({"snapshots": [{"timestamp": "2026-03-05T08:00:00.000Z",
                                           "largest_paths": [{"path": "/a"}, 7]}]})");
    ASSERT_EQ(history().size(), 1);
    EXPECT_TRUE(history().first().largestPaths.first().isDirectory);
    for (const char* broken :
         {R"({"snapshots": [{"platform": "macos"}]})", R"({"snapshots": {}})",
          R"({"snapshots": [{"timestamp": "2026-03-05T08:00:00Z", "volumes": [{"mount": 1}]}]})", "[]",
          "not json"}) {
        writeTestFile(path, broken);
        EXPECT_TRUE(history().isEmpty()) << broken;
    }
}

}  // namespace
