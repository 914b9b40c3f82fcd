#include "ui/pages/browsers/browser_extensions_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QScrollArea>

#include "event_loop_wait.h"
#include "platform/app_storage.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"
#include "ui/components/z_card.h"

namespace {

bool insideExtensionsScroll(const QWidget* widget) {
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(parent) != nullptr) return true;
    }
    return false;
}

class BrowserExtensionsPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString extensions =
            home_.path() + "/Library/Application Support/Google/Chrome/Default/Extensions/";
        writeTestFile(extensions + "abcdefghij/1_0/manifest.json",
                      R"({"name": "Ad Shield", "version": "1"})");
        writeTestFile(
            home_.path() +
                "/Library/Application Support/com.operasoftware.Opera/Extensions/op/1_0/manifest.json",
            R"({"name": "Opera Tabs"})");
        page_.resize(1200, 800);
        page_.show();
        page_.start();
        ASSERT_TRUE(runEventLoopUntil([this] { return !page_.loading(); }));
    }

    QStringList shownIds() const {
        QStringList ids;
        for (const BrowserExtension& extension : page_.filtered()) ids.append(extension.extensionId);
        return ids;
    }

    TemporaryHome home_;
    const BrowserExtensionService service_{};
    BrowserExtensionsPage page_{service_};
};

TEST_F(BrowserExtensionsPageTest, SearchMatchesIdsAndIgnoresSpaces) {
    ASSERT_EQ(shownIds(), QStringList({"abcdefghij", "op"}));
    EXPECT_EQ(page_.selected()->extensionId, QString("abcdefghij"));
    page_.setQuery("ABCDEF");
    EXPECT_EQ(shownIds(), QStringList({"abcdefghij"}));
    page_.setQuery("   ");
    EXPECT_EQ(shownIds(), QStringList({"abcdefghij", "op"}));
    // Filtering leaves the selection alone.
    page_.setQuery("opera");
    EXPECT_EQ(page_.selected()->extensionId, QString("abcdefghij"));
}

TEST_F(BrowserExtensionsPageTest, StoreButtonOnlyForOfficialStores) {
    EXPECT_NE(page_.findChild<QWidget*>("storeButton"), nullptr);
    page_.select(page_.filtered().at(1));
    runEventLoopFor(std::chrono::milliseconds(20));
    EXPECT_EQ(page_.findChild<QWidget*>("storeButton"), nullptr);
}

TEST_F(BrowserExtensionsPageTest, ExportWritesOneFileEvenWhenPressedTwice) {
    QCoro::Task<> first = page_.exportList();
    EXPECT_TRUE(page_.exporting());
    blockingWait(page_.exportList());
    blockingWait(std::move(first));
    EXPECT_FALSE(page_.exporting());
    const QStringList files = QDir(AppStorage::dataPath("exports")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^browser-extensions-\\d{13}\\.json$").match(files.first()).hasMatch());
    EXPECT_TRUE(readTestFile(AppStorage::dataPath("exports/" + files.first()))
                    .contains(R"("source": "filesystem-read-only")"));
}

TEST_F(BrowserExtensionsPageTest, WidthsOnEitherSideOfTheBreakpointDiffer) {
    auto* list = page_.findChild<ZCard*>("extensionListCard");
    page_.resize(939, 800);
    EXPECT_TRUE(insideExtensionsScroll(list));
    page_.resize(940, 800);
    EXPECT_EQ(list->maximumWidth(), 390);
    EXPECT_FALSE(insideExtensionsScroll(list));
}

}  // namespace
