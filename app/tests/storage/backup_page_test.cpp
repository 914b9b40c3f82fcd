/*
 * Drives the backup page against an in-memory bridge and checks selection, the confirmed move, the
 * reveal, and what a refresh leaves in place. The tests fill a shared listing, open the page,
 * which scans at once, and may then change the listing so that the next scan or plan differs from
 * what the page shows. Before a move or a reveal the page asks for a fresh plan and stops when the
 * candidate is no longer in it. The fixture's presenter answers dialogs with a preset result and
 * records their titles and listed names.
 */
#include "ui/pages/storage/backup_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "bridge_client_test.h"
#include "domain/storage/backup_service.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "partly_shown.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "shown_texts.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/tick_box.h"
#include "ui/pages/storage/backup_candidate_card.h"
#include "ui/pages/storage/backup_move_dialog.h"

namespace {

using nlohmann::json;

// The id is the number padded with zeros to 64 digits, so 3 becomes 63 zeros and a 3. A
// modification time of 0 stands for an unknown date.
json pageBackupItem(int number, const std::string& kind = "zip", bool recoverable = true) {
    return {{"id", QString("%1").arg(number, 64, 10, QChar('0')).toStdString()},
            {"path", "/Users/a/Downloads/backup-" + std::to_string(number) + "." + kind},
            {"size_bytes", 1024 * 1024},
            {"modified_at_ms", 0},
            {"kind", kind},
            {"purpose", "Резервная копия"},
            {"risk", "medium"},
            {"recoverable", recoverable}};
}

// Must build the id in the same way as pageBackupItem, or selecting by it finds no candidate.
QString pageBackupId(int number) { return QString("%1").arg(number, 64, 10, QChar('0')); }

// What the in-memory bridge lists; tests change it between calls.
struct BackupListing {
    json items = json::array();
    // The fresh plan lists these instead of the items, when set.
    std::optional<json> planItems;
};

// The handler shares the listing with the test and reads it at each call, so a change made after
// openPage shows in the next scan or plan.
std::shared_ptr<InMemoryBridge> backupPageBridge(std::shared_ptr<BackupListing> listing) {
    return InMemoryBridge::answering([listing](const QStringList& arguments) {
        const QString command = arguments.value(0);
        json answer = {{"protocol_version", 1}, {"source", "core"}, {"digest_sha256", std::string(64, 'd')}};
        if (command == "backup-scan") {
            answer["status"] = "completed";
            answer["items"] = listing->items;
        } else if (command == "backup-cleanup-plan") {
            answer["status"] = "validated";
            // Without planItems the plan repeats the scan. An empty array counts as set and gives
            // a plan with no items, which is how a test lets everything disappear.
            answer["items"] = listing->planItems.value_or(listing->items);
        } else if (command == "execute-backup-cleanup") {
            // Replaces the whole answer. The numbers are fixed: the reply says 1 moved and 1048576
            // bytes, 1.0 МБ, however many ids were sent.
            answer = {{"protocol_version", 1},
                      {"status", "completed"},
                      {"moved", 1},
                      {"moved_size", "1.0 МБ"},
                      {"moved_bytes", 1048576}};
        } else if (command == "open-backup-location") {
            answer = {{"protocol_version", 1}, {"status", "completed"}};
        }
        return InMemoryReply::answer(answer);
    });
}

class BackupPageTest : public BridgeClientTest {
  protected:
    BackupPage& openPage() {
        bridge_ = backupPageBridge(listing_);
        // Reads answer_ when the dialog appears, so a test may change it after opening the page.
        // Names and title are copied before the dialog is deleted.
        const DialogPresenter presenter = [this](QDialog* dialog) -> QCoro::Task<int> {
            auto* move = qobject_cast<BackupMoveDialog*>(dialog);
            if (move != nullptr) listedNames_ = move->listedNames();
            dialogs_.append(dialog->windowTitle());
            delete dialog;
            co_return answer_;
        };
        page_ = std::make_unique<BackupPage>(std::make_shared<BackupService>(journal_, bridge_), presenter);
        page_->resize(1100, 800);
        page_->show();
        page_->start();
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().scanning; }));
        return *page_;
    }

    // Tests pick cards by position and expect them in the order of the candidates.
    QList<BackupCandidateCard*> cards() const { return page_->findChildren<BackupCandidateCard*>(); }

    // Exists before the page does, so a test can fill it first and the opening scan already finds
    // the items.
    std::shared_ptr<BackupListing> listing_ = std::make_shared<BackupListing>();
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BackupPage> page_;
    int answer_ = QDialog::Accepted;
    QStringList dialogs_;
    QStringList listedNames_;
};

TEST_F(BackupPageTest, SixSelectedListFiveNamesAndTheRestAsACount) {
    for (int number = 1; number <= 6; ++number) listing_->items.push_back(pageBackupItem(number));
    BackupPage& page = openPage();
    page.toggleAll();
    EXPECT_EQ(page.moveButton()->sourceText(), "В корзину (6)");
    // The dialog is cancelled, so the names are recorded but nothing may be moved.
    answer_ = QDialog::Rejected;

    blockingWait(page.moveSelectedToTrash());

    EXPECT_EQ(dialogs_, QStringList({"Переместить в корзину (6)?"}));
    EXPECT_EQ(listedNames_,
              QStringList({"backup-1.zip", "backup-2.zip", "backup-3.zip", "backup-4.zip", "backup-5.zip"}));
    // The presenter has deleted the page's dialog, so a second one is built to read its texts. Of
    // 6 candidates 5 are named, which leaves 1 for the last line.
    BackupMoveDialog dialog(QList<BackupCandidate>(6, BackupCandidate{}));
    QStringList texts;
    for (const AppText* text : dialog.findChildren<AppText*>()) texts.append(text->displayedText());
    EXPECT_TRUE(texts.contains("И ещё 1")) << texts.join(" | ").toStdString();
    EXPECT_EQ(bridge_->callsOf("execute-backup-cleanup").size(), 0) << "cancelled";
    EXPECT_FALSE(page.state().moving);
}

TEST_F(BackupPageTest, ACandidateGoneFromTheFreshPlanStopsTheMoveBeforeTheDialog) {
    listing_->items = {pageBackupItem(1), pageBackupItem(2)};
    BackupPage& page = openPage();
    page.selectCandidate(pageBackupId(2), true, false);
    // Set after the scan: the page still shows both, but the plan no longer holds the selected
    // number 2.
    listing_->planItems = json::array({pageBackupItem(1)});

    blockingWait(page.moveSelectedToTrash());

    // The stale selection is noticed before anything is asked, so the user never confirms a move
    // that can't happen.
    EXPECT_EQ(dialogs_, QStringList());
    EXPECT_EQ(shownMessage(&page), "Список резервных копий изменился. Выполните анализ заново.");
    EXPECT_EQ(bridge_->callsOf("execute-backup-cleanup").size(), 0);
}

TEST_F(BackupPageTest, AConfirmedMoveSendsTheSelectionInItsOrderAndScansAgain) {
    listing_->items = {pageBackupItem(1), pageBackupItem(2), pageBackupItem(3)};
    BackupPage& page = openPage();
    page.selectCandidate(pageBackupId(3), true, false);
    page.selectCandidate(pageBackupId(1), true, false);

    blockingWait(page.moveSelectedToTrash());

    const QStringList move = bridge_->callsOf("execute-backup-cleanup").value(0);
    // Skips the command and its first four arguments. The ids follow the order of selection, 3
    // before 1, not the order of the list.
    EXPECT_EQ(move.mid(5), QStringList({"--item-id", pageBackupId(3), "--item-id", pageBackupId(1)}));
    // The count comes from the bridge's reply, which says 1 although two ids were sent.
    EXPECT_EQ(shownMessage(&page), "В корзину перемещено: 1 · 1.0 МБ");
    // One scan from opening the page, one after the move.
    EXPECT_EQ(bridge_->callsOf("backup-scan").size(), 2);
    EXPECT_EQ(page.state().selection.selectedCount(), 0) << "the rescan clears the selection";
}

TEST_F(BackupPageTest, ShiftSelectsARangeOfRecoverableCandidatesOnly) {
    listing_->items = {pageBackupItem(1), pageBackupItem(2, "vmdk", false), pageBackupItem(3),
                       pageBackupItem(4)};
    BackupPage& page = openPage();
    page.selectCandidate(pageBackupId(1), true, false);
    // The last argument asks for a range, here from the previously selected 1 to 4. Number 2 lies
    // within it but is not recoverable and stays out.
    page.selectCandidate(pageBackupId(4), true, true);
    EXPECT_EQ(page.state().selection.selectedKeys(),
              QStringList({pageBackupId(1), pageBackupId(3), pageBackupId(4)}));
    ASSERT_EQ(cards().size(), 4);
    EXPECT_FALSE(cards().at(1)->tickBox()->isEnabled()) << "analysis only";
}

TEST_F(BackupPageTest, IconsFollowTheLowerCasedKind) {
    // Mixed spellings show that the case of the kind does not matter; the empty kind gets the
    // folder icon.
    const struct {
        const char* kind;
        const char* icon;
    } cases[] = {{"QCOW2", "memory"},
                 {"vdi", "memory"},
                 {"ISO", "album"},
                 {"dmg", "album"},
                 {"7z", "archive"},
                 {"Zip", "archive"},
                 {"directory", "folder_copy"},
                 {"", "folder_copy"}};
    for (const auto& each : cases) EXPECT_EQ(BackupCandidateCard::iconFor(each.kind), each.icon) << each.kind;
    EXPECT_EQ(BackupCandidateCard::dateLabel(0).source(), "Дата неизвестна");
}

TEST_F(BackupPageTest, OnlyAnalysisCandidatesLeaveNothingToSelect) {
    listing_->items = {pageBackupItem(1, "vmdk", false)};
    BackupPage& page = openPage();
    const auto* toggle = page.findChild<ActionButton*>("backupSelectAll");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    // With nothing that can be selected the button must not flip to its other label, although zero
    // of zero are selected.
    EXPECT_EQ(toggle->sourceText(), "Выбрать всё");
    EXPECT_FALSE(page.moveButton()->isEnabled());
}

TEST_F(BackupPageTest, ARevealAsksForAFreshPlanAndRevealsTheListedCandidate) {
    listing_->items = {pageBackupItem(1)};
    BackupPage& page = openPage();
    blockingWait(page.openCandidate(page.state().candidates().at(0)));
    // value returns an empty string when there was no call, so the comparison fails instead of
    // running past the end of a list.
    EXPECT_EQ(bridge_->callsOf("open-backup-location").value(0).value(4), pageBackupId(1));
    EXPECT_FALSE(page.state().opening);

    // The candidate is still in the page's list, but the new plan is empty; the reveal stops with
    // a message and the number of calls stays at 1.
    listing_->planItems = json::array();
    blockingWait(page.openCandidate(page.state().candidates().at(0)));
    EXPECT_EQ(shownMessage(&page), "Список резервных копий изменился. Выполните анализ заново.");
    EXPECT_EQ(bridge_->callsOf("open-backup-location").size(), 1);
}

TEST_F(BackupPageTest, ARefreshKeepsTheCardsTheScrollPositionAndTheFocus) {
    for (int number = 1; number <= 30; ++number) listing_->items.push_back(pageBackupItem(number));
    BackupPage& page = openPage();
    // The focus check at the end needs an active window.
    QApplication::setActiveWindow(&page);
    QCoreApplication::processEvents();
    const QList<BackupCandidateCard*> before = cards();
    ASSERT_EQ(before.size(), 30);

    // A session change (a selection, a reveal) keeps the selection.
    page.selectCandidate(pageBackupId(13), true, false);
    // Reveals another candidate, number 4, to show that this leaves the selection of number 13
    // alone.
    blockingWait(page.openCandidate(page.state().candidates().at(3)));
    EXPECT_EQ(page.state().selection.selectedKeys(), QStringList{pageBackupId(13)});
    EXPECT_EQ(before.at(12)->tickBox()->checkState(), Qt::Checked);
    EXPECT_EQ(cards(), before);

    QScrollArea* list = page.listScroll();
    // With a smaller maximum the scroll bar would cut 400 down, and the later comparison would
    // fail for that reason alone.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 400);
    list->verticalScrollBar()->setValue(400);
    TickBox* focused = before.at(12)->tickBox();
    focused->setFocus();

    // Index 20 is number 21. Only its purpose changes and the id stays, so the refresh has to
    // update the existing card.
    listing_->items[20]["purpose"] = "Образ диска";
    page.findChild<ActionButton*>("backupRefresh")->click();
    // Relies on the click having set scanning already; otherwise the wait would end before the new
    // scan.
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().scanning; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(page.listScroll(), list);
    // Compares pointers, because a rebuilt card would have lost the keyboard focus even with the
    // same content.
    EXPECT_EQ(cards(), before) << "the same card widgets";
    EXPECT_EQ(list->verticalScrollBar()->value(), 400);
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_TRUE(shownTexts(before.at(20)).contains("Образ диска"));
    // A fresh scan clears the selection, as every scan does.
    EXPECT_EQ(page.state().selection.selectedCount(), 0);
}

// The confirmation of one copy, in English, as the page shows it: every line whole.
TEST_F(BackupPageTest, TheConfirmationOfOneCopyShowsEveryLineWhole) {
    QWidget window;
    // Owned by the window through Qt's parent relation, so it is deleted along with it.
    new AppLocaleScope(&window, QStringLiteral("English"));
    window.resize(1000, 700);
    window.show();
    BackupCandidate candidate;
    candidate.path = QStringLiteral("/Users/a/Downloads/macos-backup-2024.dmg");
    // The LL suffix matters: 83 000 000 000 does not fit into a 32-bit int.
    candidate.sizeBytes = 83LL * 1000 * 1000 * 1000;
    auto* dialog = new BackupMoveDialog({candidate}, &window);
    // The task stays pending while the dialog is open, which gives the next line a dialog that is
    // laid out and shown. Rejecting it lets the task finish, and the test waits for that before
    // the window goes.
    QCoro::Task<int> shown = runWindowModal(dialog);
    EXPECT_EQ(partlyShownWidgets(dialog), QStringList());
    dialog->reject();
    blockingWait(std::move(shown));
}

}  // namespace
