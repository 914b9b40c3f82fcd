/*
 * Checks the large-files page, its dialogs and the texts they show. The page tests build on the
 * session fixture and add a presenter that looks into each dialog before answering it, since the
 * dialog is gone afterwards. They go from marking rows to the removal request, and compare what
 * the dialog listed with what reached the bridge. The remaining tests build the dialogs and texts
 * directly, without a page.
 */
#include "ui/pages/storage/large_files_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

#include "l10n/app_locale_scope.h"
#include "large_files_fixture.h"
#include "qt_printers.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/tick_box.h"
#include "ui/pages/storage/connected_storage_dialog.h"
#include "ui/pages/storage/large_file_list.h"
#include "ui/pages/storage/large_file_removal_dialog.h"
#include "ui/pages/storage/large_file_texts.h"

namespace {

using namespace large_files_fixture;

// What a shown dialog held, answered as the test says.
struct SeenDialog {
    QString name;
    qsizetype rows = 0;
    bool cloudNotice = false;
};

class LargeFilesPageTest : public LargeFilesSessionTest {
  protected:
    // The answer is fixed for the whole page: each dialog it shows gets the same result.
    void openPage(int answer, bool deletePermanently = false) {
        // The presenter is kept by the page and runs after this method has returned, so the answer
        // is captured by value.
        const DialogPresenter presenter = [this, answer](QDialog* dialog) -> QCoro::Task<int> {
            SeenDialog seen{dialog->objectName()};
            // Dialogs without this widget keep a row count of 0. Only direct children count, so
            // the labels inside a row do not raise the number.
            if (QWidget* rows = dialog->findChild<QWidget*>("removalRows")) {
                seen.rows = rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
            }
            // The notice exists as a widget only when it applies, so finding it is the whole test.
            seen.cloudNotice = dialog->findChild<AppText*>("cloudNotice") != nullptr;
            seen_.append(seen);
            dialog->deleteLater();
            co_return answer;
        };
        page_ = std::make_unique<LargeFilesPage>(clients_.plans, clients_.inspections, exclusions_, scanner_,
                                                 deletePermanently, presenter, systemWallClock(), 1h);
        page_->resize(1100, 900);
        page_->show();
        page_->start();
        // Waits for the first scan, so the rows are there when a test starts to mark them.
        ASSERT_TRUE(runEventLoopUntil([this] { return !page_->session().state().busy; }));
    }

    std::unique_ptr<LargeFilesPage> page_;
    QList<SeenDialog> seen_;
};

// On a page narrower than the row of filters, the menus go on to further
// lines with their whole choices instead of being cut.
TEST_F(LargeFilesPageTest, NarrowTheFilterMenusShowTheirWholeChoices) {
    openPage(QDialog::Rejected);
    page_->resize(600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(page_->width(), 600);
    const QList<QComboBox*> menus = page_->findChildren<QComboBox*>();
    ASSERT_EQ(menus.size(), 4);
    for (const QComboBox* menu : menus) {
        // A menu at least as wide as its size hint has room for its choice.
        EXPECT_GE(menu->width(), menu->sizeHint().width()) << menu->currentText().toStdString();
        // Takes the visible part away from the menu's full area. Nothing may remain, or a parent's
        // edge would be cutting the menu off.
        EXPECT_TRUE(QRegion(menu->rect()).subtracted(menu->visibleRegion()).isEmpty());
    }
}

TEST_F(LargeFilesPageTest, TheConfirmationListsEveryCheckedFileAndOnlyItsButtonRemoves) {
    items_ = json::array({bridge_answers::planItem(1, 200 * kMebibyte),
                          bridge_answers::planItem(2, 300 * kMebibyte),
                          bridge_answers::planItem(3, 900 * kMebibyte)});
    openPage(QDialog::Rejected);
    // All three files are marked before the filter goes on. The minimum of 500 then leaves the 900
    // MiB file alone in the list.
    page_->findChild<TickBox*>("selectAll")->click();
    page_->session().setFilters({500, 0, 0, LargeFileSort::size});
    EXPECT_EQ(page_->findChild<RecordList*>("largeFileRows")->records().size(), 1);

    blockingWait(page_->moveSelectedToTrash());
    ASSERT_EQ(seen_.size(), 1);
    EXPECT_EQ(seen_.first().name, QString("largeFileRemoval"));
    // The dialog must list the two hidden files as well, because they are still marked and would
    // be removed with the visible one.
    EXPECT_EQ(seen_.first().rows, 3);
    EXPECT_FALSE(seen_.first().cloudNotice);
    EXPECT_TRUE(bridge_->callsOf("execute-cleanup").isEmpty());
    // A refused dialog leaves the marks as they were, so the reader can go on from there.
    EXPECT_EQ(page_->session().checkedItems().size(), 3);
}

TEST_F(LargeFilesPageTest, AFileInAChosenCloudStorageAddsTheNotice) {
    storages_ = json::array({storage(kStorageA, home_.path() + "/Cloud", true)});
    // The file lies below the mount point of the cloud storage listed above.
    items_ = json::array({bridge_answers::planItem(1, 200 * kMebibyte, home_.path() + "/Cloud/a.mov")});
    openPage(QDialog::Accepted);
    // The storage has to be part of the search first; the notice is about files in a storage that
    // was chosen.
    blockingWait(page_->session().searchStorages({kStorageA}));
    page_->session().toggleVisibleRows();
    blockingWait(page_->moveSelectedToTrash());
    ASSERT_EQ(seen_.size(), 1);
    EXPECT_TRUE(seen_.first().cloudNotice);
    // The notice informs but does not block: the accepted dialog still leads to one execution.
    EXPECT_EQ(bridge_->callsOf("execute-cleanup").size(), 1);
}

TEST_F(LargeFilesPageTest, ARemovalIsToldInTheReadersLanguage) {
    items_ = json::array({bridge_answers::planItem(1, 200 * kMebibyte)});
    openPage(QDialog::Accepted);
    // Set before the removal so that the message is worded in English, while the texts checked
    // further down are the Russian sources.
    new AppLocaleScope(page_.get(), QStringLiteral("English"));
    page_->session().toggleVisibleRows();
    blockingWait(page_->moveSelectedToTrash());
    const MessageBar* bar = MessageBar::shownOver(page_.get());
    ASSERT_NE(bar, nullptr);
    // The planned file has 200 MiB, so the 100 B told here is not taken from that byte count.
    EXPECT_EQ(bar->text(), QString("1 file (100 B) moved to the Trash."));
}

TEST(LargeFileRemovalDialogTest, IsTallerWithTheCloudNoticeAndWordedByDestination) {
    const QList<CleanupPlanItemResult> items{{"", "/home/me/a.mov", {}, {}, "1 ГБ", 1 << 30, "trash"}};
    // The same file is shown with and without the notice. The notice makes the content 58 pixels
    // taller, from 380 to 438, while the title and the button stay the same.
    for (const bool cloud : {false, true}) {
        LargeFileRemovalDialog dialog(items, true, cloud);
        EXPECT_EQ(dialog.windowTitle(), QString("Удалить выбранные файлы навсегда?"));
        EXPECT_EQ(dialog.findChild<AppText*>("cloudNotice") != nullptr, cloud);
        const QWidget* content = dialog.findChild<AppText*>("removalSummary")->parentWidget();
        EXPECT_EQ(content->height(), cloud ? 438 : 380);
        EXPECT_EQ(dialog.findChild<QPushButton*>("confirmButton")->text(), QString("Удалить навсегда"));
    }
    // The second argument chooses between permanent removal and the trash, and the button's text
    // must follow it.
    LargeFileRemovalDialog toTrash(items, false, false);
    EXPECT_EQ(toTrash.findChild<QPushButton*>("confirmButton")->text(), QString("Переместить в Корзину"));
}

TEST(ConnectedStorageDialogTest, GrowsWithItsStoragesAndNamesItsAction) {
    // A third storage adds 105 pixels. A fourth would lead to 508 at that rate, but the height
    // stops at 460.
    EXPECT_EQ(ConnectedStorageDialog::contentHeight(2), 298);
    EXPECT_EQ(ConnectedStorageDialog::contentHeight(3), 403);
    EXPECT_EQ(ConnectedStorageDialog::contentHeight(4), 460);
    const QList<ConnectedStorageItem> storages{
        {QString(64, 'a'), "Cloud", "/home/me/Cloud", "", "", 0, 0, true},
        {QString(64, 'b'), "NAS", "/mnt/nas", "cifs", "//nas/media", 1000, 4000, false}};
    // Nothing is chosen at first, so the button offers a local search. Once storages are chosen it
    // shows their number instead.
    ConnectedStorageDialog dialog(storages, {});
    const auto* confirm = dialog.findChild<QPushButton*>("confirmButton");
    EXPECT_EQ(confirm->text(), QString("Искать локально"));
    dialog.chooseAll();
    EXPECT_EQ(confirm->text(), QString("Сканировать (2)"));
    // Taking one storage back after choosing all leaves the other one chosen.
    dialog.setChosen(QString(64, 'a'), false);
    EXPECT_EQ(dialog.choice(), QSet<QString>{QString(64, 'b')});
    // A total size of 0 reads as unavailable, and the empty file system and source add no lines of
    // their own.
    EXPECT_EQ(large_file_texts::storageDetails(storages.at(0)).source(),
              QString("Синхронизируемое облачное хранилище\nРазмер тома недоступен\n/home/me/Cloud"));
    // The free space of 4000 exceeds the total of 1000, so the used part would be negative; it is
    // shown as 0.
    EXPECT_EQ(large_file_texts::storageDetails(storages.at(1)).source(),
              QString("Подключённый сетевой том\ncifs\n0 Б из 1000 Б\n/mnt/nas\n//nas/media"));
}

TEST(LargeFileTextsTest, StageAndElapsedTime) {
    const LargeFileScanProgress second{"/Users/me", 2, 3, 10};
    EXPECT_EQ(large_file_texts::scanStage(second, {}).source(), QString("Том 2 из 3 · Сканируем /Users/me"));
    // With no number of roots the volume part is left out and only the folder is named.
    const LargeFileScanProgress uncounted{"/r", 0, 0, 0};
    EXPECT_EQ(large_file_texts::scanStage(uncounted, {}).source(), QString("Сканируем /r"));
    EXPECT_EQ(large_file_texts::scanStage({}, {}).source(),
              QString("Ищем крупные файлы на всех подключённых локальных дисках"));
    const ConnectedStorageItem nas{QString(64, 'b'), "NAS", "/mnt/nas"};
    // A single storage is called by its name; with two, the text gives their number instead.
    EXPECT_EQ(large_file_texts::scanStage({}, {nas}).source(), QString("Ищем крупные файлы, включая NAS"));
    EXPECT_EQ(large_file_texts::scanStage({}, {nas, nas}).source(),
              QString("Ищем крупные файлы, включая 2 выбранных хранилища"));
    // Below a minute only seconds appear. From then on they are padded to two digits: 125 seconds
    // are 2 minutes and a rest of 5, shown as 05.
    const QList<std::pair<qint64, QString>> elapsed{
        {0, "0 с"}, {59, "59 с"}, {75, "1 мин 15 с"}, {125, "2 мин 05 с"}, {600, "10 мин 00 с"}};
    for (const auto& [seconds, text] : elapsed)
        EXPECT_EQ(large_file_texts::scanElapsedLabel(seconds).source(), text);
}

}  // namespace
