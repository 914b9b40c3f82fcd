/*
 * Operates the extensions page as a user would, over a real scan of manifests in a temporary home.
 * The set-up shows the page and waits for its first scan; tests then act through the session or
 * the widgets and read the result from the page state and the named child widgets. Scans run
 * asynchronously, so a test that starts another one has to wait for loading to end before it looks
 * at the list.
 */
#include "ui/pages/browsers/browser_extensions_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "event_loop_wait.h"
#include "gallery/layout_requests.h"
#include "inside_scroll_area.h"
#include "platform/app_storage.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"
#include "ui/components/app_text.h"
#include "ui/components/z_card.h"

namespace {

// The page is built from the service and declared after it, so it is destroyed first.
class BrowserExtensionsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString extensions =
            home_.path() + "/Library/Application Support/Google/Chrome/Default/Extensions/";
        // One Chrome extension, which has an official store, and one from Opera, which has none:
        // the store button depends on that difference.
        writeTestFile(extensions + "abcdefghij/1_0/manifest.json",
                      R"({"name": "Ad Shield", "version": "1"})");
        writeTestFile(
            home_.path() +
                "/Library/Application Support/com.operasoftware.Opera/Extensions/op/1_0/manifest.json",
            R"({"name": "Opera Tabs"})");
        page_.resize(1200, 800);
        page_.show();
        page_.start();
        ASSERT_TRUE(runEventLoopUntil([this] { return !page_.state().loading; }));
    }

    // Ids in the order shown, so comparing them checks the sorting as well as the filter.
    QStringList shownIds() const {
        QStringList ids;
        for (const BrowserExtension& extension : page_.state().filtered()) ids.append(extension.extensionId);
        return ids;
    }

    TemporaryHome home_;
    const BrowserExtensionService service_{};
    BrowserExtensionsPage page_{service_};
};

TEST_F(BrowserExtensionsPageTest, SearchMatchesIdsAndIgnoresSpaces) {
    ASSERT_EQ(shownIds(), QStringList({"abcdefghij", "op"}));
    // The first entry is selected once the scan ends, without any click.
    EXPECT_EQ(page_.state().selected->extensionId, QString("abcdefghij"));
    // "Ad Shield" doesn't contain this text, so the match can only come from the id, and without
    // regard to case.
    page_.session().setQuery("ABCDEF");
    EXPECT_EQ(shownIds(), QStringList({"abcdefghij"}));
    page_.session().setQuery("   ");
    EXPECT_EQ(shownIds(), QStringList({"abcdefghij", "op"}));
    // Filtering leaves the selection alone.
    page_.session().setQuery("opera");
    EXPECT_EQ(page_.state().selected->extensionId, QString("abcdefghij"));
}

TEST_F(BrowserExtensionsPageTest, StoreButtonOnlyForOfficialStores) {
    auto* store = page_.findChild<QWidget*>("storeButton");
    ASSERT_NE(store, nullptr);
    // isVisibleTo asks whether the button would show if the page did, so the state of the window
    // itself doesn't matter.
    EXPECT_TRUE(store->isVisibleTo(&page_));
    page_.session().select(page_.state().filtered().at(1));
    EXPECT_FALSE(store->isVisibleTo(&page_));
    page_.session().select(page_.state().filtered().at(0));
    EXPECT_TRUE(store->isVisibleTo(&page_));
}

TEST_F(BrowserExtensionsPageTest, ExportWritesOneFileEvenWhenPressedTwice) {
    // The task runs at once up to its first suspension, so the exporting flag is already set when
    // the call returns. The second call then meets that flag and has to end without a file of its
    // own.
    QCoro::Task<> first = page_.exportList();
    EXPECT_TRUE(page_.state().exporting);
    blockingWait(page_.exportList());
    blockingWait(std::move(first));
    EXPECT_FALSE(page_.state().exporting);
    const QStringList files = QDir(AppStorage::dataPath("exports")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^browser-extensions-\\d{13}\\.json$").match(files.first()).hasMatch());
    EXPECT_TRUE(readTestFile(AppStorage::dataPath("exports/" + files.first()))
                    .contains(R"("source": "filesystem-read-only")"));
}

TEST_F(BrowserExtensionsPageTest, WidthsOnEitherSideOfTheBreakpointDiffer) {
    auto* list = page_.findChild<ZCard*>("extensionListCard");
    // 939 is the last narrow width, where the list card lies inside a scroll area. From 940 on it
    // stands outside one and is at most 390 wide.
    page_.resize(939, 800);
    EXPECT_TRUE(insideScrollArea(list));
    page_.resize(940, 800);
    EXPECT_EQ(list->maximumWidth(), 390);
    EXPECT_FALSE(insideScrollArea(list));
}

// The scroll area holding WIDGET.
QScrollArea* extensionsScrollOf(const QWidget* widget) {
    // Starts at the parent, so a scroll area passed in is not its own answer. The nearest one
    // wins, and null means there is none.
    for (QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) return scroll;
    }
    return nullptr;
}

// A new scan with a new extension updates the same widgets in place: the list
// stays scrolled where it was, the selected extension stays selected, and the
// search keeps the focus.
TEST_F(BrowserExtensionsPageTest, ARescanKeepsScrollSelectionAndFocus) {
    const QString extensions =
        home_.path() + "/Library/Application Support/Google/Chrome/Default/Extensions/";
    // 30 extensions on top of the two from the set-up give the 32 rows expected below, enough for
    // the list to scroll.
    for (int number = 10; number < 40; ++number) {
        writeTestFile(extensions + QString("tab%1/1_0/manifest.json").arg(number),
                      QString(R"({"name": "Tab tool %1", "version": "1"})").arg(number).toUtf8());
    }
    page_.session().load();
    ASSERT_TRUE(runEventLoopUntil([this] { return !page_.state().loading; }));
    // Qt reports a focus widget only for the active window, so the focus check at the end depends
    // on this.
    page_.activateWindow();
    ASSERT_TRUE(runEventLoopUntil([this] { return QApplication::activeWindow() == &page_; }));
    // The scroll bar gets its range from the layout and clamps values to it, so pending layout
    // requests must be delivered before 300 can be set.
    deliverLayoutRequests();
    const QList<QWidget*> rows = page_.findChildren<QWidget*>("extensionRow");
    ASSERT_GE(rows.size(), 32);
    QScrollArea* scroll = extensionsScrollOf(rows.first());
    ASSERT_NE(scroll, nullptr);
    // An entry far from the first, so that falling back to the default selection would be noticed.
    page_.session().select(page_.state().filtered().at(25));
    const QString selectedId = page_.state().selected->extensionId;
    scroll->verticalScrollBar()->setValue(300);
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 300);
    auto* search = page_.findChild<QLineEdit*>("extensionSearch");
    search->setFocus(Qt::TabFocusReason);
    auto* name = page_.findChild<AppText*>("extensionName");

    // "A first tool" sorts before "Ad Shield", because a space comes before 'd'. The new entry
    // therefore goes to the top and shifts all the others, the hardest case for keeping the
    // position.
    writeTestFile(extensions + "aaa/1_0/manifest.json", R"({"name": "A first tool", "version": "1"})");
    page_.findChild<QAbstractButton*>("scanButton")->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return !page_.state().loading; }));

    EXPECT_EQ(page_.state().filtered().first().extensionId, QString("aaa"));
    EXPECT_EQ(page_.state().selected->extensionId, selectedId);
    EXPECT_EQ(name->displayedText(), page_.state().selected->name);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
    EXPECT_EQ(QApplication::focusWidget(), search);
    const QList<QWidget*> after = page_.findChildren<QWidget*>("extensionRow");
    // Compares pointers: the old row widgets must still be there in the same order, with any new
    // row after them.
    EXPECT_EQ(after.mid(0, rows.size()), rows);
    EXPECT_EQ(page_.findChild<AppText*>("extensionName"), name);
}

}  // namespace
