/*
 * Checks that a record list keeps its selection, scroll position, cut names and click targets
 * right when its data changes. The fixture's tests build numbered records, give them to a shown
 * list through setRecords, and read the result back from the list, its model or its signals. A
 * record's key ties old data to new, so a selection is found again by key and not by row. The last
 * test needs no widget: it checks how cleanup items are turned into the same records.
 */
#include "ui/components/record_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>

#include "qt_printers.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/storage/large_file_list.h"

namespace {

// Record NUMBER: key "kNUMBER", path "/data/fileNUMBER.bin", NUMBER kilobytes.
ListedRecord numberedRecord(int number) {
    const QString path = QStringLiteral("/data/file%1.bin").arg(number);
    return {QStringLiteral("k%1").arg(number),
            path,
            QStringLiteral("file%1.bin").arg(number),
            path,
            number * 1024,
            {}};
}

// Both ends are included, so 1 to 5 gives five records; a first number above the last gives an
// empty list.
QList<ListedRecord> numberedRecords(int first, int last) {
    QList<ListedRecord> records;
    for (int number = first; number <= last; ++number) records.append(numberedRecord(number));
    return records;
}

QStringList recordKeys(const RecordList& list) {
    QStringList keys;
    for (const ListedRecord& record : list.records()) keys.append(record.key);
    return keys;
}

// A press and a release of the left button at POINT of LIST's viewport.
void clickRecordListAt(RecordList& list, const QPoint& point) {
    // Item views take mouse input through their viewport, so the point is in viewport coordinates,
    // the same ones visualRect uses. sendEvent delivers at once, so a test can count signals right
    // after the call.
    const QPointF local(point);
    const QPointF global(list.viewport()->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    // The buttons argument is the state after the event, hence NoButton once the left button is
    // up.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
}

// The list is shown at a fixed size so that rows have real rectangles. A height of 300 also lets
// forty rows overflow, which the scroll test needs.
class RecordListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list_->resize(700, 300);
        list_->show();
    }

    std::unique_ptr<RecordList> list_{large_file_list::create()};
};

// Another order of the same records (another sort) keeps the selected record
// selected where it moved to.
TEST_F(RecordListTest, TheSelectionFollowsItsRecordThroughAnotherOrder) {
    list_->setRecords(numberedRecords(1, 5));
    // Row 1 holds k2. Sorted by falling size the order is k5, k4, k3, k2, k1, so k2 is expected at
    // row 3.
    list_->setSelectedRow(1);
    QList<ListedRecord> largestFirst = list_->records();
    std::sort(
        largestFirst.begin(), largestFirst.end(),
        [](const ListedRecord& left, const ListedRecord& right) { return left.sizeBytes > right.sizeBytes; });
    list_->setRecords(largestFirst);
    EXPECT_EQ(recordKeys(*list_), QStringList({"k5", "k4", "k3", "k2", "k1"}));
    EXPECT_EQ(list_->selectedRow(), 3);
    EXPECT_EQ(list_->model()->data(list_->model()->index(3, 0), Qt::DisplayRole).toString(),
              QString("file2.bin"));
}

TEST_F(RecordListTest, NewDataKeepsTheSelectionAndTheScrollPosition) {
    list_->setRecords(numberedRecords(1, 40));
    list_->setSelectedRow(20);
    list_->verticalScrollBar()->setValue(500);
    // A scroll bar clamps setValue to its maximum. Without this check a list too short to scroll
    // to 500 would make the later comparison mean little.
    ASSERT_EQ(list_->verticalScrollBar()->value(), 500);

    // Three new records go in front, so the selected k21 moves from row 20 to row 23. The scroll
    // bar keeps its value of 500 and does not shift along with the rows.
    QList<ListedRecord> more = numberedRecords(100, 102) + numberedRecords(1, 40);
    list_->setRecords(more);
    EXPECT_EQ(list_->selectedRow(), 23);
    EXPECT_EQ(list_->verticalScrollBar()->value(), 500);

    // The same records again leave the model alone.
    QSignalSpy resets(list_->model(), &QAbstractItemModel::modelReset);
    list_->setRecords(more);
    EXPECT_EQ(resets.count(), 0);

    // A selected record that is gone selects nothing, and nothing else.
    more.removeAt(23);
    list_->setRecords(more);
    EXPECT_EQ(list_->selectedRow(), -1);
}

// Names that differ only near their end stay apart when they are cut.
TEST_F(RecordListTest, CutNamesKeepTheirEnds) {
    const QStringList names{"Camera import 2024-05-01 18.42.11 final.mov",
                            "Camera import 2024-05-01 18.42.11 final (1).mov",
                            "Camera import 2024-05-01 18.42.11 final (2).mov"};
    QList<ListedRecord> records;
    for (const QString& name : names) records.append({name, "/Volumes/Media/" + name, name, name, 1, {}});
    list_->setRecords(records);
    QStringList shown;
    for (int row = 0; row < names.size(); ++row) shown.append(list_->shownName(row));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_NE(shown.at(0), shown.at(1));
    EXPECT_NE(shown.at(1), shown.at(2));
    EXPECT_NE(shown.at(0), shown.at(2));
    for (int row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(names.at(row).toStdString());
        // The ellipsis proves the name really was cut; names shown whole would differ without
        // testing anything. A cut in the middle keeps both the start and the part that tells the
        // three apart.
        EXPECT_TRUE(shown.at(row).contains(QChar(0x2026)));
        EXPECT_TRUE(shown.at(row).startsWith("Cam"));
        EXPECT_TRUE(shown.at(row).endsWith(".mov"));
    }
}

// A click on a row's tick ticks it, on its shield asks for its exclusion,
// elsewhere selects it.
TEST_F(RecordListTest, ClicksReachTheirRowParts) {
    // The set stays empty, so row 1 is drawn unticked and a click on its tick must report k2 with
    // true.
    QSet<QString> ticked;
    list_->setTicked([&ticked](const QString& key) { return ticked.contains(key); });
    list_->setRecords(numberedRecords(1, 3));
    QSignalSpy ticks(list_.get(), &RecordList::tickChanged);
    QSignalSpy exclusions(list_.get(), &RecordList::excludeRequested);
    QSignalSpy clicks(list_.get(), &RecordList::rowClicked);
    const QRect row = list_->visualRect(list_->model()->index(1, 0));
    clickRecordListAt(*list_, list_->look().tickArea(row).center());
    clickRecordListAt(*list_, list_->look().excludeArea(row).center());
    clickRecordListAt(*list_, list_->look().pathArea(row).center());
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toString(), QString("k2"));
    EXPECT_TRUE(ticks.at(0).at(1).toBool());
    ASSERT_EQ(exclusions.count(), 1);
    EXPECT_EQ(exclusions.at(0).at(0).toString(), QString("/data/file2.bin"));
    // Three clicks give one rowClicked: those on the tick and the shield must not count as row
    // clicks as well.
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
}

// The cleanup lists show the same records: an item's row key, path and size.
TEST(RecordListRecords, CleanupItemsKeepTheirKeysAndPaths) {
    CleanupPlanItemResult item;
    item.id = QString(64, 'a');
    item.path = "/home/u/.cache/x";
    item.sizeBytes = 5;
    const QList<ListedRecord> records = cleanup_item_list::records({item});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().key, item.id);
    EXPECT_EQ(records.first().path, item.path);
    EXPECT_EQ(records.first().sizeBytes, 5);
}

}  // namespace
