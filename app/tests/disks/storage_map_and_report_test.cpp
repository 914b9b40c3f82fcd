/*
 * Checks the tile geometry of the storage map and the JSON disk report. The tile test feeds plain
 * numbers to one function, while the report tests write real files below a temporary home folder
 * and read them back. The report tests share one fixed moment, because both the file name and the
 * created_at field are derived from it.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "domain/disks/disk_report.h"
#include "domain/disks/storage_map_tiles.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "temporary_home.h"

namespace {

using namespace std::chrono;

TEST(StorageMapTiles, SizeAndColourFollowTheShare) {
    struct Case {
        qint64 size;
        qint64 total;
        qreal rowWidth;
        qreal width;
        qreal height;
    };
    // The expected figures fit growth with the square root of the share: 25 of 100 gives 0.5, so a
    // row of 1000 yields a width of 190 + 480 * 0.5 = 430 and a height of 86 + 78 * 0.5 = 125. A
    // total of 0 counts as a share of 0.
    for (const Case& tile :
         {Case{25, 100, 1000, 430, 125}, Case{4, 100, 1000, 286, 101.6}, Case{100, 100, 1000, 670, 164},
          Case{0, 100, 250, 145, 86}, Case{0, 0, 1000, 190, 86}}) {
        const StorageMapTileSize sized = storageMapTileSize(tile.size, tile.total, tile.rowWidth);
        EXPECT_NEAR(sized.width, tile.width, 1e-9) << tile.size << "/" << tile.total;
        EXPECT_NEAR(sized.height, tile.height, 1e-9) << tile.size << "/" << tile.total;
    }
    EXPECT_EQ(storageMapTileSize(0, 100, 1000).fill, 0xFF12395Eu);
    EXPECT_EQ(storageMapTileSize(100, 100, 1000).fill, 0xFF167AD1u);
    // A size above the total counts as a full share, and a row of 250 is measured as 280, so the
    // width is 187.6.
    EXPECT_NEAR(storageMapTileSize(500, 100, 250).width, 280 * 0.67, 1e-9);
}

// Leaves the counters unset, which is what yields the null values counted in the report test.
PhysicalDiskItemResult counterlessDisk() {
    PhysicalDiskItemResult disk;
    disk.name = "Диск «Архив»";
    disk.mediaType = "HDD";
    disk.interfaceType = "Unknown";
    disk.healthStatus = "Verified";
    disk.operationalStatus = "Online";
    disk.size = "2 ТБ";
    return disk;
}

class DiskReportTest : public ::testing::Test {
  protected:
    TemporaryHome home_;
    // Built from local time with 123 ms: the file name keeps whole local seconds, while created_at
    // keeps UTC with milliseconds.
    const system_clock::time_point moment_ = system_clock::time_point(
        milliseconds(QDateTime(QDate(2025, 3, 1), QTime(6, 15, 30, 123)).toMSecsSinceEpoch()));
    const QList<DiskItemResult> volumes_{{"/", "1 ГБ", 1000, "500 Б", 500, 50, "Verified"}};
};

TEST_F(DiskReportTest, TheReportLandsInDownloadsWithEveryCounterKey) {
    QDir().mkpath(home_.path() + "/Downloads");
    const QString written = DiskReport::write(volumes_, {counterlessDisk()}, moment_);

    const QString name = QFileInfo(written).fileName();
    EXPECT_TRUE(
        QRegularExpression("^Kalvor-Ravirov-disk-report-\\d{8}-\\d{6}\\.json$").match(name).hasMatch());
    EXPECT_EQ(name, "Kalvor-Ravirov-disk-report-20250301-061530.json");
    EXPECT_EQ(QFileInfo(written).path(), home_.path() + "/Downloads");
    const QByteArray text = readTestFile(written);
    EXPECT_TRUE(text.contains("Диск «Архив»")) << "non-ASCII text is kept as it is";
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(text.toStdString());
    EXPECT_EQ(report.at("format"), "kalvor-cleaner-disk-report-v1");
    EXPECT_EQ(report.at("platform"), "macos");
    EXPECT_EQ(report.at("created_at"), QDateTime(QDate(2025, 3, 1), QTime(6, 15, 30, 123))
                                           .toUTC()
                                           .toString(Qt::ISODateWithMs)
                                           .toStdString());
    const nlohmann::ordered_json& disk = report.at("physical_disks").at(0);
    // A counter without a value keeps its key, so the number of keys does not depend on what the
    // controller reported.
    ASSERT_EQ(disk.size(), 24u);
    int nulls = 0;
    for (const auto& [key, value] : disk.items()) nulls += value.is_null() ? 1 : 0;
    EXPECT_EQ(nulls, 16) << "every counter the controller did not report";
    EXPECT_EQ(report.at("volumes").at(0).size(), 5u);
}

TEST_F(DiskReportTest, WithoutDownloadsTheReportLandsInHomeAndASecondExportReplacesTheFirst) {
    const QString first = DiskReport::write(volumes_, {}, moment_);
    EXPECT_EQ(QFileInfo(first).path(), home_.path());
    // Second 30.123 plus 400 ms is still second 30, so the name repeats and the file is replaced.
    const QString second = DiskReport::write(volumes_, {counterlessDisk()}, moment_ + milliseconds(400));
    EXPECT_EQ(first, second);
    EXPECT_EQ(folderEntries(home_.path()).filter("disk-report").size(), 1);
    EXPECT_FALSE(QDir(home_.path() + "/Downloads").exists()) << "no folder is made";
}

TEST_F(DiskReportTest, AReportIsNotWrittenThroughASymbolicLink) {
    const QString target = home_.path() + "/elsewhere";
    writeTestFile(target, "keep");
    // The link takes the very name that the report would get for this moment.
    ASSERT_TRUE(QFile::link(target, DiskReport::path(moment_)));
    EXPECT_THROW(DiskReport::write(volumes_, {}, moment_), std::runtime_error);
    EXPECT_EQ(readTestFile(target), "keep");
}

}  // namespace
