/*
 * Checks the disk history page: how stored snapshots become period cards, growth alerts and trend
 * charts, and how a new snapshot is recorded. Tests write a history file first when they need one,
 * then open the page, which loads it on start. A detailed snapshot instead goes through the fake
 * bridge and into the history service. The last test calls the trend tile and the sparkline
 * geometry directly, without a page.
 */
#include "ui/pages/disks/disk_history_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

#include "bridge/bridge_runner.h"
#include "domain/journal/journal_recorder.h"
#include "domain/monitor/inspection_client.h"
#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/disks/disk_history_service.h"
#include "domain/disks/disk_history_trends.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "scripted_prompts.h"
#include "shown_texts.h"
#include "three_day_history.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/disk_history_disk_cards.h"
#include "ui/pages/disks/disk_history_views.h"

namespace {

using nlohmann::json;

using bridge_answers::withKeys;

// The answers are fixed, since these tests vary the stored history and not the machine. There is
// one volume, an empty list of physical disks and a map with a single folder, which is the path
// the recorded snapshot must contain.
std::shared_ptr<InMemoryBridge> captureBridge() {
    return InMemoryBridge::answering([](const QStringList& arguments) {
        const json ok = {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}};
        const QString command = arguments.value(0);
        if (command == "disks") {
            // The innermost pairs form one object, and the braces around it make "items" a list
            // holding that object.
            return InMemoryReply::answer(withKeys(ok, {{"items",
                                                        {{{"mount", "/"},
                                                          {"total", "100 ГБ"},
                                                          {"total_bytes", 100 * kGiB},
                                                          {"available", "40 ГБ"},
                                                          {"available_bytes", 40 * kGiB},
                                                          {"used_percent", 60},
                                                          {"smart_status", "Verified"}}}}}));
        }
        if (command == "physical-disks")
            return InMemoryReply::answer(withKeys(ok, {{"items", json::array()}}));
        if (command == "storage-map") {
            return InMemoryReply::answer(withKeys(ok, {{"scope", "home"},
                                                       {"root_path", "/Users/a"},
                                                       {"total_bytes", 10},
                                                       {"scanned_items", 1},
                                                       {"truncated", false},
                                                       {"nodes",
                                                        {{{"id", std::string(16, 'a')},
                                                          {"name", "a"},
                                                          {"path", "/Users/a/a"},
                                                          {"size_bytes", 10},
                                                          {"item_count", 1},
                                                          {"is_directory", true},
                                                          {"partial", false}}}}}));
        }
        return InMemoryReply::error("unknown");
    });
}

class DiskHistoryPageTest : public BridgeClientTest {
  protected:
    // The history file and size_ have to be in place before this call, because start() loads the
    // history. The order of creation matters too: the client works through the runner, and the
    // page through the client.
    DiskHistoryPage& openPage() {
        bridge_ = captureBridge();
        runner_ = std::make_unique<BridgeRunner>(journalRecorder(journal_), bridge_);
        inspections_ = std::make_unique<InspectionClient>(*runner_);
        page_ = std::make_unique<DiskHistoryPage>(history_, *inspections_, prompts_);
        page_->resize(size_);
        page_->show();
        page_->start();
        EXPECT_TRUE(loaded());
        return *page_;
    }

    // Loading and capturing are separate states, so both must be over; waiting for one alone could
    // return in the middle of a snapshot.
    bool loaded() {
        return runEventLoopUntil([this] { return !page_->state().loading && !page_->state().capturing; });
    }

    DiskHistoryService history_;
    ScriptedPrompts prompts_;
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeRunner> runner_;
    std::unique_ptr<InspectionClient> inspections_;
    QSize size_{1200, 1400};
    // Kept as the last member so that it is destroyed first, before the prompts, the client and
    // the history it was given.
    std::unique_ptr<DiskHistoryPage> page_;
};

TEST_F(DiskHistoryPageTest, PeriodsGrowthAndTheAlertOfThreeSnapshots) {
    writeThreeDayHistory();
    DiskHistoryPage& page = openPage();
    // The alert can appear after loading has ended, so the test waits for the message itself.
    ASSERT_TRUE(runEventLoopUntil([&page] { return !shownMessage(&page).isEmpty(); }));
    EXPECT_EQ(shownMessage(&page), "За 7 дней /Users/a/VMs занял дополнительно 2,00 ГБ.");

    const QStringList texts = shownTexts(&page);
    EXPECT_TRUE(texts.contains("Занято дополнительно 512 МБ"));
    EXPECT_TRUE(texts.contains("2 каталога выросло · 01.04.2025 — 09.04.2025"));
    EXPECT_TRUE(texts.contains("Освобождено 512 МБ"));
    EXPECT_TRUE(
        texts.contains("08.04.2025 — 09.04.2025 · подробная карта каталогов для этого периода не сохранена"));
    EXPECT_TRUE(
        texts.contains("Недостаточно снимков за этот период. История начинается с первого анализа Kalvor; "
                       "данные за время до установки восстановить нельзя."));
    EXPECT_TRUE(texts.contains("Каталог · /Users/a/VMs"));
    EXPECT_TRUE(texts.contains("+2,00 ГБ"));
    EXPECT_TRUE(texts.contains("Файл · /Users/a/new.iso"));
    EXPECT_TRUE(texts.contains("+1,00 ГБ"));
    // Several paths grew, but just one of them was absent from the earlier snapshot and gets the
    // badge for new paths.
    EXPECT_EQ(page.findChildren<QWidget*>("newPathBadge").size(), 1);

    // The old bar is removed so that whatever is found after the second load must be a new one.
    delete MessageBar::shownOver(&page);
    page.load();
    ASSERT_TRUE(loaded());
    // An absence cannot be waited for, so the loop runs a little longer to give a late message
    // time to appear.
    runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(MessageBar::shownOver(&page), nullptr) << "the same alert is shown once";
}

TEST_F(DiskHistoryPageTest, TheDetailedAnalysisReadsInOrderAndRecords) {
    DiskHistoryPage& page = openPage();
    page.captureDetailedSnapshot();
    ASSERT_TRUE(loaded());
    QStringList commands;
    // Keeps the first three arguments of each call: the command and, for the map, its scope.
    // Comparing the full log also shows that opening the page asks the bridge for nothing.
    for (const QStringList& call : bridge_->calls()) commands.append(call.mid(0, 3).join(' '));
    EXPECT_EQ(commands, QStringList({"disks", "physical-disks", "storage-map --scope home"}));
    EXPECT_EQ(shownMessage(&page),
              "Подробный снимок сохранён. Повторите анализ в другой день для сравнения роста.");
    EXPECT_EQ(page.state().snapshots.size(), 1);
    // The map's folder must be in the stored snapshot, as later growth is worked out by comparing
    // such paths.
    EXPECT_EQ(page.state().snapshots.first().largestPaths.first().path, "/Users/a/a");
}

TEST_F(DiskHistoryPageTest, ClearingAsksFirst) {
    writeThreeDayHistory();
    DiskHistoryPage& page = openPage();
    // The answers are used up in order: the first question is refused, the second accepted.
    prompts_.answers = {false, true};
    page.clearHistory();
    ASSERT_TRUE(loaded());
    // After the refusal the file must still be there, and the question must have been asked
    // exactly once.
    EXPECT_TRUE(QFile::exists(DiskHistoryService::historyPath()));
    EXPECT_EQ(prompts_.titles(), QStringList{"Очистить историю дисков?"});

    page.clearHistory();
    // Waits for the message and not for loaded(), which could already be true before the clearing
    // has begun.
    ASSERT_TRUE(runEventLoopUntil([&page] { return shownMessage(&page) == "История дисков очищена."; }));
    EXPECT_FALSE(QFile::exists(DiskHistoryService::historyPath()));
    EXPECT_TRUE(page.state().snapshots.isEmpty());
}

// The three-day history with two disks in every snapshot, the SSD's temperature rising.
void writeThreeDayHistoryWithDisks() {
    writeThreeDayHistory();
    // Adds the disks to the finished file as JSON, so the dates and paths of the three-day history
    // stay as they were written.
    json history = json::parse(readTestFile(DiskHistoryService::historyPath()).toStdString());
    // Goes up by one with each snapshot: 40, 41, 42. The hard disk stays at 30, so the caption of
    // the chart tells which disk is being shown.
    qint64 temperature = 40;
    for (json& snapshot : history["snapshots"]) {
        snapshot["physical_disks"] = {{{"name", "APPLE SSD"},
                                       {"media_type", "SSD"},
                                       {"health_status", "Verified"},
                                       {"temperature_celsius", temperature++},
                                       {"wear_percent", 3}},
                                      {{"name", "WD Elements"},
                                       {"media_type", "HDD"},
                                       {"health_status", "Verified"},
                                       {"temperature_celsius", 30},
                                       {"wear_percent", nullptr}}};
    }
    writeTestFile(DiskHistoryService::historyPath(), QByteArray::fromStdString(history.dump()));
}

TEST_F(DiskHistoryPageTest, ARefreshKeepsTheCardsTheScrollPositionTheChosenDiskAndTheFocus) {
    writeThreeDayHistoryWithDisks();
    // Small enough for the list to overflow by more than 300 pixels; the check of the maximum
    // below guards this.
    size_ = QSize(760, 520);
    DiskHistoryPage& page = openPage();
    QApplication::setActiveWindow(&page);
    QCoreApplication::processEvents();
    const QList<DiskHistoryPeriodCard*> periods = page.findChildren<DiskHistoryPeriodCard*>();
    ASSERT_EQ(periods.size(), 3);
    auto* chooser = page.findChild<QComboBox*>("chartDiskBox");
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->count(), 2);

    chooser->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand. The page takes it as the choice of the second disk.
    emit chooser->activated(1);
    // The choice is held as a key made from the disk and not as a row number, so it can be found
    // again after a reload.
    EXPECT_EQ(page.state().selectedDiskKey, DiskHistoryTrends::physicalDiskKey(page.state().snapshots.last().physicalDisks.at(1)));
    QScrollArea* list = page.listScroll();
    QCoreApplication::processEvents();
    ASSERT_GT(list->verticalScrollBar()->maximum(), 300);
    list->verticalScrollBar()->setValue(300);
    chooser->setFocus();

    page.findChild<QAbstractButton*>("refreshButton")->click();
    ASSERT_TRUE(loaded());
    // Pending layout work is done first, so the scroll position is compared in its final state.
    QCoreApplication::processEvents();

    EXPECT_EQ(page.listScroll(), list);
    // The same pointers mean that the cards were refilled and not built anew, which is also what
    // keeps the focus and the scroll position.
    EXPECT_EQ(page.findChildren<DiskHistoryPeriodCard*>(), periods) << "the same card widgets";
    EXPECT_EQ(page.findChild<QComboBox*>("chartDiskBox"), chooser);
    EXPECT_EQ(list->verticalScrollBar()->value(), 300);
    EXPECT_TRUE(chooser->hasFocus());
    EXPECT_EQ(chooser->currentIndex(), 1);
    // The chart stays on the hard disk, whose temperature did not change.
    EXPECT_EQ(page.findChild<AppText*>("trendCaption")->displayedText(), "Без заметных изменений за 3 снимка");
}

TEST(DiskHistoryTrends, TrendTileAndSparkline) {
    // The caption gives the lowest and highest value, not the first and last: those are both 40
    // here, yet the tile must not claim that nothing changed.
    DiskTrendTile tile("Температура", {40, 42, 40}, "°C", Qt::blue);
    EXPECT_EQ(tile.findChild<AppText*>("trendCaption")->displayedText(), "Диапазон: 40°C — 42°C · 3 снимка");
    DiskTrendTile flat("Температура", {40, 40}, "°C", Qt::blue);
    EXPECT_EQ(flat.findChild<AppText*>("trendCaption")->displayedText(),
              "Без заметных изменений за 2 снимка");

    // Equal values have no range to scale by, so the line runs at half the height, 20 of 40. Three
    // points spread over a width of 100 are 50 apart.
    EXPECT_EQ(DiskHistoryTrends::sparklinePoints({5, 5, 5}, 100, 40),
              (QList<QPointF>{{0, 20}, {50, 20}, {100, 20}}));
    // The y axis points down: the lowest value, 40, lies at the bottom edge and the highest, 42,
    // at 0.
    EXPECT_EQ(DiskHistoryTrends::sparklinePoints({40, 42, 40}, 100, 40),
              (QList<QPointF>{{0, 40}, {50, 0}, {100, 40}}));
    // One value makes no line, and neither does a chart without width; both give an empty list, so
    // there is nothing to draw.
    EXPECT_TRUE(DiskHistoryTrends::sparklinePoints({40}, 100, 40).isEmpty());
    EXPECT_TRUE(DiskHistoryTrends::sparklinePoints({40, 41}, 0, 40).isEmpty());
}

}  // namespace
