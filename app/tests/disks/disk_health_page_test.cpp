/*
 * Checks the disk page from the bridge's answers up to the widgets, then the rules that turn one
 * physical disk's values into text. The page tests share a fixture whose fake bridge reads a
 * DiskFixture at each call, so a test edits that data, starts a scan and waits until the page has
 * settled. A scan asks for the volumes and then the physical disks; the storage map is asked for
 * separately. The later tests call PhysicalDiskDetails directly or build a PhysicalDiskView
 * without any bridge.
 */
#include "ui/pages/disks/disk_health_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/disks/disk_history_service.h"
#include "domain/disks/physical_disk_details.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"
#include "shown_texts.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/physical_disk_view.h"

namespace {

using nlohmann::json;

using bridge_answers::withKeys;
using namespace std::chrono;

// The braces of name and value pairs make a JSON object. The volumes need json::array(), since
// empty braces would give null and not an empty list.
json disk(int number, const std::string& name, const std::string& medium) {
    return {{"disk_number", number},
            {"name", name},
            {"media_type", medium},
            {"interface_type", "NVMe"},
            {"size", "500 ГБ"},
            {"volumes", json::array()},
            {"health_status", "Verified"},
            {"operational_status", "Online"}};
}

// What the fake bridge reports; tests change it between scans.
struct DiskFixture {
    QStringList mounts = {"/", "/Volumes/Data"};
    json disks = json::array({disk(0, "APPLE SSD", "SSD")});
    bool brokenDisks = false;
    bool brokenMap = false;
};

// The handler holds a shared pointer and not a copy of the data, so whatever a test changes in the
// fixture shows up in the next answer. The shared ownership also keeps the data alive for as long
// as the bridge holds the handler.
std::shared_ptr<InMemoryBridge> diskBridge(std::shared_ptr<DiskFixture> fixture) {
    return InMemoryBridge::answering([fixture](const QStringList& arguments) {
        const json ok = {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}};
        if (arguments.value(0) == "disks") {
            json items = json::array();
            for (const QString& mount : fixture->mounts) {
                items.push_back({{"mount", mount.toStdString()},
                                 {"total", "100 ГБ"},
                                 {"total_bytes", 1000},
                                 {"available", "40 ГБ"},
                                 {"available_bytes", 400},
                                 {"used_percent", 60},
                                 {"smart_status", "Verified"}});
            }
            return InMemoryReply::answer(withKeys(ok, {{"items", items}}));
        }
        if (arguments.value(0) == "physical-disks") {
            // Works on a copy, so the broken value never gets into the fixture itself. The
            // fractional temperature makes the page's scan fail although the volumes were answered
            // properly.
            json disks = fixture->disks;
            if (fixture->brokenDisks) disks[0]["temperature_celsius"] = 41.5;
            return InMemoryReply::answer(withKeys(ok, {{"items", disks}}));
        }
        if (arguments.value(0) == "storage-map") {
            // A text where a list of nodes is expected makes the map answer unreadable, though its
            // status is still ok.
            if (fixture->brokenMap) return InMemoryReply::answer(withKeys(ok, {{"nodes", "none"}}));
            // The extra pair of braces around the node's fields makes "nodes" a list with one
            // object in it, not the object itself.
            return InMemoryReply::answer(withKeys(ok, {{"root_path", "/Users/a"},
                                                       {"total_bytes", 100},
                                                       {"scanned_items", 3},
                                                       {"truncated", false},
                                                       {"nodes",
                                                        {{{"name", "VMs"},
                                                          {"path", "/Users/a/VMs"},
                                                          {"size_bytes", 60},
                                                          {"item_count", 2},
                                                          {"is_directory", true},
                                                          {"partial", false}}}}}));
        }
        return InMemoryReply::error("unknown");
    });
}

class DiskHealthPageTest : public BridgeClientTest {
  protected:
    // Reads fixture_ and size_, so a test that needs other mounts, disks or a smaller window must
    // set them before this call. The first scan has ended when it returns, which means the bridge
    // has already logged one round of calls.
    DiskHealthPage& openPage() {
        bridge_ = diskBridge(fixture_);
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, bridge_);
        // The periodic rescan is left to the tests.
        page_ = std::make_unique<DiskHealthPage>(clients_->inspections, history_, 0, hours(1));
        page_->resize(size_);
        page_->show();
        page_->start();
        EXPECT_TRUE(settled());
        return *page_;
    }

    // A scan goes on only while the event loop runs, so tests have to wait here before they look
    // at its results.
    bool settled() {
        return runEventLoopUntil([this] { return !page_->isScanning(); });
    }

    std::shared_ptr<DiskFixture> fixture_ = std::make_shared<DiskFixture>();
    DiskHistoryService history_;
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    // Declared after the clients, the bridge and the history, so the page is destroyed before the
    // objects it works with.
    std::unique_ptr<DiskHealthPage> page_;
    QSize size_{1200, 900};
};

TEST_F(DiskHealthPageTest, NewDisksAreAnnouncedFromTheSecondScanOn) {
    DiskHealthPage& page = openPage();
    // The first scan only sets the baseline: both volumes are new to the page, yet nothing is
    // announced. It does write one snapshot to the history.
    EXPECT_EQ(shownMessage(&page), "");
    EXPECT_EQ(page.state().volumes->items.size(), 2);
    EXPECT_EQ(blockingWait(history_.read()).size(), 1);

    // A volume and a physical disk turn up in the same scan; the message names the volume only.
    fixture_->mounts.append("/Volumes/Stick");
    fixture_->disks.push_back(disk(4, "SanDisk", "HDD"));
    page.scan(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownMessage(&page), "Подключён новый диск: /Volumes/Stick");

    // No new volume this time, so the physical disk is announced, with its medium in front of its
    // name.
    fixture_->disks.push_back(disk(5, "Backup", "SSD"));
    page.scan(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownMessage(&page), "Подключён новый диск: SSD Backup");
}

TEST_F(DiskHealthPageTest, ATickDuringAScanStartsNothingAndAClickDuringAScanSurvivesIt) {
    DiskHealthPage& page = openPage();
    const qsizetype before = bridge_->callsOf("disks").size();
    // The first call has reached the bridge but not finished when the next two lines run. The
    // second scan must therefore be dropped, which leaves one more "disks" call, and the chosen
    // volume must outlast the result of the running scan.
    page.scan();
    page.scan(true);
    page.selectVolume(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(bridge_->callsOf("disks").size(), before + 1);
    EXPECT_EQ(page.state().selectedVolume, 1);
}

TEST_F(DiskHealthPageTest, ARefreshKeepsTheCardsTheScrollPositionTheSelectionAndTheFocus) {
    fixture_->mounts = {"/", "/Volumes/Data", "/Volumes/Archive"};
    fixture_->disks.push_back(disk(4, "SanDisk", "HDD"));
    // The small window makes the health area overflow by more than 300 pixels, so that there is a
    // scroll position to lose.
    size_ = QSize(800, 640);
    DiskHealthPage& page = openPage();
    // A widget has the keyboard focus only inside the active window, so hasFocus() below would
    // fail without this.
    QApplication::setActiveWindow(&page);
    QCoreApplication::processEvents();
    const QList<ZCard*> rows = page.findChildren<ZCard*>("volumeRow");
    ASSERT_EQ(rows.size(), 3);
    const QList<QAbstractButton*> chips = page.findChildren<QAbstractButton*>("diskChip");
    ASSERT_EQ(chips.size(), 2);

    page.selectVolume(2);
    chips.at(1)->click();
    QScrollArea* scroll = page.healthScroll();
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 300);
    scroll->verticalScrollBar()->setValue(300);
    chips.at(1)->setFocus();

    page.refreshButton()->click();
    ASSERT_TRUE(settled());
    // Lets layout and other posted events run first, since a late relayout could still move the
    // scroll bar.
    QCoreApplication::processEvents();

    EXPECT_EQ(page.healthScroll(), scroll);
    // The lists hold pointers, so equality means the refresh updated the widgets in place. New
    // widgets would lose the focus and the scroll position even if they showed the same data.
    EXPECT_EQ(page.findChildren<ZCard*>("volumeRow"), rows) << "the same row widgets";
    EXPECT_EQ(page.findChildren<QAbstractButton*>("diskChip"), chips);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
    EXPECT_TRUE(chips.at(1)->hasFocus());
    EXPECT_EQ(page.state().selectedVolume, 2);
    EXPECT_TRUE(rows.at(2)->isHighlighted());
    EXPECT_FALSE(rows.at(0)->isHighlighted());
    EXPECT_TRUE(chips.at(1)->isChecked());
    EXPECT_FALSE(chips.at(0)->isChecked());
}

TEST_F(DiskHealthPageTest, AFailedForegroundScanShowsTheRedNoticeAndKeepsTheLists) {
    DiskHealthPage& page = openPage();
    fixture_->brokenDisks = true;
    // The argument true marks a background scan, whose failure stays silent. The same failure in
    // the scan without it, which the user asked for, has to be shown.
    page.scan(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownMessage(&page), "");
    page.scan();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shownMessage(&page).startsWith("Не удалось обновить сведения о дисках: "))
        << shownMessage(&page).toStdString();
    EXPECT_EQ(MessageBar::shownOver(&page)->kind(), MessageBar::Kind::Failure);
    // The volumes of the last good scan stay, and loading is reset so that the page does not look
    // busy for ever.
    EXPECT_EQ(page.state().volumes->items.size(), 2);
    EXPECT_FALSE(page.state().loading);
}

TEST_F(DiskHealthPageTest, ANewInventoryRevisionScansInTheBackground) {
    DiskHealthPage& page = openPage();
    // Opening the page has already scanned once, so calls are counted from here. The two revisions
    // below may add one scan between them, not two.
    const qsizetype before = bridge_->callsOf("disks").size();
    page.setDiskInventoryRevision(0);
    page.setDiskInventoryRevision(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(bridge_->callsOf("disks").size(), before + 1);
}

TEST_F(DiskHealthPageTest, APageClosedDuringAScanEndsTheScanWithoutReadingFurther) {
    openPage();
    // The task is kept because the test has to wait for the scan's end after the page is gone. A
    // QCoro task starts at once, so the second "disks" call is already logged on the next line.
    QCoro::Task<> scan = page_->scan(true);
    ASSERT_EQ(bridge_->callsOf("disks").size(), 2);
    // Destroys the page while its scan waits for an answer. The resumed scan must notice this and
    // stop before it asks for the physical disks.
    page_.reset();
    blockingWait(std::move(scan));
    EXPECT_EQ(bridge_->callsOf("physical-disks").size(), 1) << "only the first scan's";
}

TEST_F(DiskHealthPageTest, TheMapIsScannedOnceAndGoesToTheHistory) {
    DiskHealthPage& page = openPage();
    const auto mapCalls = [this] { return bridge_->callsOf("storage-map"); };
    page.toggleMap();
    ASSERT_TRUE(runEventLoopUntil([&page] { return page.state().storageMap.has_value(); }));
    ASSERT_EQ(mapCalls().size(), 1);
    EXPECT_EQ(mapCalls().first(), QStringList({"storage-map", "--scope", "home", "--limit", "300"}));
    // Closing and reopening the map shows the result already held, so the count stays at one.
    page.toggleMap();
    page.toggleMap();
    EXPECT_EQ(mapCalls().size(), 1);
    page.refreshButton()->click();
    // Both conditions are needed: the call is logged when the request goes out, while mapLoading
    // falls only once the answer has been handled.
    ASSERT_TRUE(runEventLoopUntil([&] { return mapCalls().size() == 2 && !page.state().mapLoading; }));
    page.setMapScope("downloads");
    ASSERT_TRUE(runEventLoopUntil([&] { return mapCalls().size() == 3 && !page.state().mapLoading; }));
    EXPECT_EQ(mapCalls().last().at(2), "downloads");
    // The history is polled because the map's paths may be written after the page has stopped
    // loading.
    ASSERT_TRUE(runEventLoopUntil([this] {
        const QList<DiskHistorySnapshot> history = blockingWait(history_.read());
        return !history.isEmpty() && !history.last().largestPaths.isEmpty();
    }));
    EXPECT_EQ(blockingWait(history_.read()).last().largestPaths.first().path, "/Users/a/VMs");
}

TEST_F(DiskHealthPageTest, AMapThatCannotBeReadLeavesTheToolbarUsable) {
    fixture_->brokenMap = true;
    DiskHealthPage& page = openPage();
    page.toggleMap();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !shownMessage(&page).isEmpty(); }));
    EXPECT_TRUE(shownMessage(&page).startsWith("Не удалось построить карту диска: "));
    EXPECT_FALSE(page.state().mapLoading);
    EXPECT_TRUE(page.refreshButton()->isEnabled());
}

TEST_F(DiskHealthPageTest, TheReportIsExportedToDownloads) {
    DiskHealthPage& page = openPage();
    // The export goes to Downloads in the test's home folder, which is created here first. The
    // message is checked straight after the call, so the report must be written before
    // exportReport returns.
    QDir().mkpath(home_.path() + "/Downloads");
    page.exportReport();
    EXPECT_TRUE(shownMessage(&page).startsWith("Отчёт сохранён: " + home_.path() +
                                               "/Downloads/Kalvor-Ravirov-disk-report-"));
    EXPECT_EQ(folderEntries(home_.path() + "/Downloads").size(), 1);
}

// Temperature and the written and read totals are left unset, which is what the missing-data note
// must list. Hours are set and so are not in it, and wear is not asked of a hard disk.
PhysicalDiskItemResult usbHdd() {
    PhysicalDiskItemResult disk;
    disk.name = "WD Elements";
    disk.mediaType = "HDD";
    disk.interfaceType = "USB";
    disk.healthStatus = "Verified";
    disk.size = "2 ТБ";
    disk.powerOnHours = 12000;
    disk.readErrors = 3;
    return disk;
}

TEST(PhysicalDiskDetails, AUsbHardDiskWithReadErrors) {
    const PhysicalDiskItemResult disk = usbHdd();
    PhysicalDiskView view(disk);
    const auto* note = view.findChild<AppText*>("missingDataNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->displayedText(),
              "Контроллер или ОС не передали: температура, записанные данные, прочитанные данные. Kalvor не "
              "заменяет "
              "такие значения нулями и не делает вывод о состоянии накопителя по отсутствующим данным.");
    EXPECT_NE(view.findChild<AppText*>("usbHddNote"), nullptr);

    QStringList recommendations;
    for (const auto& line : PhysicalDiskDetails::recommendations(disk))
        recommendations.append(line.text.source());
    EXPECT_EQ(recommendations,
              QStringList({"Контроллер зафиксировал ошибки чтения или записи. Сделайте резервную "
                           "копию и проверьте HDD штатной диагностикой ОС."}));

    const QList<PhysicalDiskDetails::SmartRow> rows = PhysicalDiskDetails::smartRows(disk);
    // A hard disk has 13 rows, two more than a solid state disk: the start/stop and head load
    // cycles at the end. An absent value still gets its row, with "no data" as text and received
    // set to false.
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.at(5).label, "Записано контроллером");
    EXPECT_EQ(rows.at(3).value.source(), "12000");
    EXPECT_EQ(rows.at(11).label, "Циклы старт/стоп");
    EXPECT_EQ(rows.at(12).label, "Циклы загрузки головок");
    EXPECT_EQ(rows.at(12).value.source(), "Нет данных");
    EXPECT_FALSE(rows.at(12).received);
}

// The disk tool writes the drive's size in units of 1,000; the pages write
// every size in units of 1,024, so the drive reads as its volume does.
TEST(PhysicalDiskDetails, TheDriveCapacityIsWrittenInTheUnitsOfItsVolumes) {
    // For example 274.9 GB is 274,900,000,000 bytes, and divided by 1,073,741,824 that is 256.0. A
    // decimal comma is read like a point, and text that is not a size passes through unchanged.
    const struct {
        const char* written;
        const char* russian;
        const char* english;
    } cases[] = {
        {"274.9 GB", "256.0 ГБ", "256.0 GB"},
        {"2.0 TB", "1.8 ТБ", "1.8 TB"},
        {"500,1 MB", "476.9 МБ", "476.9 MB"},
        {"Unknown", "Unknown", "Unknown"},
        {"", "", ""},
    };
    for (const auto& [written, russian, english] : cases) {
        PhysicalDiskItemResult disk;
        disk.size = written;
        const PhysicalDiskDetails::SmartRow row = PhysicalDiskDetails::smartRows(disk).first();
        EXPECT_EQ(row.label, "Объём накопителя");
        EXPECT_EQ(row.value.source(), QString::fromUtf8(russian)) << written;
        EXPECT_EQ(row.value.in("English"), QString::fromUtf8(english)) << written;
    }
}

TEST(PhysicalDiskDetails, ASolidStateDiskWithoutCounters) {
    PhysicalDiskItemResult disk;
    disk.mediaType = "SSD";
    disk.healthStatus = "Verified";
    // Unlike the hard disk, a solid state disk is also expected to report wear, so wear is listed
    // as missing here.
    EXPECT_EQ(PhysicalDiskDetails::missingValues(disk),
              QStringList({"температура", "наработка", "износ", "записанные данные", "прочитанные данные"}));
    QStringList tiles;
    for (const auto& tile : PhysicalDiskDetails::summary(disk)) tiles.append(tile.value.source());
    EXPECT_EQ(tiles, QStringList({"Исправен", "Нет данных", "Нет данных", "Нет данных"}));
    // Missing values alone must not raise a warning: the one recommendation carries the check mark
    // icon.
    ASSERT_EQ(PhysicalDiskDetails::recommendations(disk).size(), 1);
    EXPECT_EQ(PhysicalDiskDetails::recommendations(disk).first().icon, "check_circle");
    EXPECT_EQ(PhysicalDiskDetails::smartRows(disk).size(), 11);
}

TEST(PhysicalDiskDetails, AnEnglishReaderSeesHoursSizesAndWarningsInEnglish) {
    PhysicalDiskItemResult disk = usbHdd();
    disk.mediaType = "NVMe";
    disk.wearPercent = 12;
    // This is 1.5 times 1,073,741,824, hence "1.50 GB" below.
    disk.totalBytesWritten = 1610612736;
    disk.availableSparePercent = 9;
    disk.spareThresholdPercent = 10;
    disk.criticalWarning = 9;
    QWidget window;
    auto* scope = new AppLocaleScope(&window);
    auto* view = new PhysicalDiskView(disk, &window);
    // The language is changed after the view was built, so the texts must follow the scope and not
    // stay as they were first written.
    scope->setLanguage("English");
    QStringList shown;
    for (const AppText* text : view->findChildren<AppText*>()) shown.append(text->displayedText());
    for (const char* expected :
         {"12000 h", "12% used", "1.50 GB", "9% · threshold 10%",
          "The NVMe controller reported a critical warning: spare below threshold, read-only media. Save "
          "important data immediately."}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    }
}

TEST(PhysicalDiskDetails, CriticalWarningWords) {
    EXPECT_EQ(PhysicalDiskDetails::nvmeCriticalWarning(0), "Нет");
    EXPECT_EQ(PhysicalDiskDetails::nvmeCriticalWarning(16), "потеря энергонезависимой памяти");
    // The value is a set of bits: 9 is 8 + 1, so the words of bit 0 and bit 3 are joined with a
    // comma.
    EXPECT_EQ(PhysicalDiskDetails::nvmeCriticalWarning(9), "резерв ниже порога, носитель только для чтения");
    // 129 is 128 + 1. Bit 0 has its words; bit 7 has none, so the whole value is added in
    // hexadecimal.
    EXPECT_EQ(PhysicalDiskDetails::nvmeCriticalWarning(129),
              "резерв ниже порога, зарезервированные биты 0x81");
    // 256 does not fit in one byte and gives no text at all.
    EXPECT_EQ(PhysicalDiskDetails::nvmeCriticalWarning(256), "");
}

TEST(PhysicalDiskDetails, MountsMatchWithoutTrailingSlashesOrBackslashes) {
    PhysicalDiskItemResult disk;
    disk.volumes = {"/Volumes/Data", "D:/"};
    // The index is the disk's place in the given list, and -1 means that no disk holds the mount.
    EXPECT_EQ(PhysicalDiskDetails::physicalIndexForMount("/Volumes/Data/", {disk}), 0);
    EXPECT_EQ(PhysicalDiskDetails::physicalIndexForMount("D:\\", {disk}), 0);
    EXPECT_EQ(PhysicalDiskDetails::physicalIndexForMount("/", {disk}), -1);
}

}  // namespace
