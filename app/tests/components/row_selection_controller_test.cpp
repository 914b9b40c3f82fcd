/*
 * Checks the rules for selecting rows by plain click, shift-click and whole-list actions. Each
 * call is given the keys listed at that moment, while the selection and its anchor live on in the
 * controller between calls. The anchor is the row that a shift-click measures its range from.
 */
#include "domain/cleanup/row_selection_controller.h"

#include <gtest/gtest.h>

namespace {

const QStringList kRows{"row1", "row2", "row3", "row4", "row5", "row6"};

TEST(RowSelectionController, ShiftClickSelectsAndClearsRangesFromTheAnchor) {
    RowSelectionController selection;
    selection.toggle(kRows, "row2", true, false);
    selection.toggle(kRows, "row5", true, true);
    EXPECT_EQ(selection.selectedKeys(), QStringList({"row2", "row3", "row4", "row5"}));
    EXPECT_EQ(selection.anchor(), "row2");

    // Shift-click off: the range is measured from row 2 again.
    selection.toggle(kRows, "row3", false, true);
    EXPECT_EQ(selection.selectedKeys(), QStringList({"row4", "row5"}));
    EXPECT_EQ(selection.anchor(), "row2");

    // Ranges work upwards from the anchor too.
    selection.toggle(kRows, "row6", true, false);
    selection.toggle(kRows, "row4", false, true);
    EXPECT_EQ(selection.selectedKeys(), QStringList());
}

TEST(RowSelectionController, ShiftClickAfterTheAnchorWasFilteredAwayActsAsAPlainClick) {
    RowSelectionController selection;
    selection.toggle(kRows, "row2", true, false);
    const QStringList filtered{"row3", "row4", "row5"};
    // row2 is not in the filtered list, so no range can be measured: only row5 is added and
    // becomes the anchor. The hidden row2 stays selected.
    selection.toggle(filtered, "row5", true, true);
    EXPECT_EQ(selection.selectedKeys(), QStringList({"row2", "row5"}));
    EXPECT_EQ(selection.anchor(), "row5");
    selection.toggle(filtered, "row3", true, true);
    // row5 keeps its earlier place; row3 and row4 are appended in list order although the range
    // was drawn upwards.
    EXPECT_EQ(selection.selectedKeys(), QStringList({"row2", "row5", "row3", "row4"}));
}

TEST(RowSelectionController, SelectAllToggleAllAndTheAnchor) {
    RowSelectionController selection;
    // An empty list has no first row to serve as anchor.
    selection.selectAll({});
    EXPECT_EQ(selection.anchor(), std::nullopt);
    selection.toggle(kRows, "row3", true, false);
    selection.selectAll(kRows);
    EXPECT_EQ(selection.anchor(), "row3");  // an existing anchor stays
    EXPECT_TRUE(selection.allSelected(kRows));
    selection.deselectAll({"row1"});
    EXPECT_EQ(selection.anchor(), "row3");
    EXPECT_TRUE(selection.someSelected(kRows));
    selection.toggleAll(kRows, false);
    EXPECT_EQ(selection.selectedCount(), 0);
    EXPECT_EQ(selection.anchor(), std::nullopt);
    // With no anchor left, selecting everything takes the first row as the new one.
    selection.toggleAll(kRows, true);
    EXPECT_EQ(selection.anchor(), "row1");
    selection.clear();
    EXPECT_EQ(selection.selectedCount(), 0);
    EXPECT_EQ(selection.anchor(), std::nullopt);
}

TEST(RowSelectionController, AllAndSomeSelected) {
    RowSelectionController selection;
    // An empty list counts as neither fully nor partly selected.
    EXPECT_FALSE(selection.allSelected({}));
    EXPECT_FALSE(selection.someSelected({}));
    EXPECT_FALSE(selection.someSelected(kRows));
    selection.toggle(kRows, "row1", true, false);
    EXPECT_TRUE(selection.someSelected(kRows));
    EXPECT_FALSE(selection.allSelected(kRows));
    EXPECT_TRUE(selection.allSelected({"row1"}));
    // someSelected means some but not all, so a list whose single row is selected gives false.
    EXPECT_FALSE(selection.someSelected({"row1"}));
}

TEST(RowSelectionController, RetainKeepsOnlyRowsStillListed) {
    RowSelectionController selection;
    selection.selectAll({"a", "b", "c"});
    // The order of selection wins over the order of the argument, and the unselected z is not
    // added. The anchor survives for as long as its row is kept.
    selection.retain({"c", "a", "z"});
    EXPECT_EQ(selection.selectedKeys(), QStringList({"a", "c"}));
    EXPECT_EQ(selection.anchor(), "a");
    selection.retain({"c"});
    EXPECT_EQ(selection.selectedKeys(), QStringList({"c"}));
    EXPECT_EQ(selection.anchor(), std::nullopt);
}

TEST(RowSelectionController, SelectedKeysKeepTheOrderOfSelection) {
    RowSelectionController selection;
    selection.toggle(kRows, "row4", true, false);
    selection.toggle(kRows, "row1", true, false);
    // Clearing row4 gives up its place, so selecting it again puts it after row1.
    selection.toggle(kRows, "row4", false, false);
    selection.toggle(kRows, "row4", true, false);
    EXPECT_EQ(selection.selectedKeys(), QStringList({"row1", "row4"}));
}

}  // namespace
