/*
 * Runs the journal page against a real activity log in a temporary home and checks the widgets it
 * shows. A test writes entries with append, then calls openPage, which builds the page under a
 * locale scope and waits for its first load; later steps go through page calls, buttons or the
 * session. The journal and the page read the same clock, and append moves it, so the order of the
 * calls is the order in time. Entries appended once the page is open need a refresh before the
 * rows are compared again.
 */
#include "ui/pages/journal/journal_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <functional>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "event_loop_wait.h"
#include "l10n/app_locale_scope.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "shown_texts.h"
#include "temporary_home.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/status_pill.h"
#include "ui/pages/journal/journal_views.h"

namespace {

using namespace std::chrono;

// Widgets a render adds are shown once control returns to the event loop.
class JournalPageTest : public ::testing::Test {
  protected:
    // Waits for the write to end before returning. The assertion leaves only this helper: after a
    // failed write the clock stays where it was and the calling test goes on.
    void append(const QString& operation, const QString& status, const QString& details = QString()) {
        ASSERT_TRUE(blockingWait(journal_.append(operation, status, details)));
        // Gives each entry a minute of its own, so newest first is well defined. From noon, even
        // the 151 entries of the longest test move the clock only to 14:31, which is still today.
        now_ += 1min;
    }

    // The fixture owns the page; the reference holds until the fixture goes or openPage is called
    // again, which replaces the page.
    JournalPage& openPage(int width = 1200) {
        page_ = std::make_unique<JournalPage>(journal_, [this] { return now_; });
        // Attached before show(), so the page is never on screen without a scope. A test that
        // changes the language fetches it again with AppLocaleScope::of.
        new AppLocaleScope(page_.get());
        page_->resize(width, 800);
        page_->show();
        // Loading ends in the event loop, not in show(). Without this wait a test could count rows
        // before the entries arrive.
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().loading; }));
        return *page_;
    }

    // Finds the label by its object name. A card without that label gives an empty string, so a
    // comparison fails with a readable text instead of a null access.
    QString detailOperation() const {
        const auto* text = page_->detail()->findChild<AppText*>(QStringLiteral("detailOperation"));
        return text != nullptr ? text->displayedText() : QString();
    }

    // Empty while no bar lies over the page, which lets a test poll it until a message appears.
    QString message() const {
        const MessageBar* bar = MessageBar::shownOver(page_.get());
        return bar != nullptr ? bar->text() : QString();
    }

    // Members are built in this order and destroyed in reverse: the page goes first, then the
    // journal it was given, then the settings the journal was given, and the home last.
    TemporaryHome home_;
    AppSettingsService settings_;
    // Noon today, so that every entry of a test falls on today's date.
    system_clock::time_point now_ = system_clock::time_point(
        milliseconds(QDateTime(QDate::currentDate(), QTime(12, 0)).toMSecsSinceEpoch()));
    // The lambda reads the member at the time of the call, not a copy, so every step made by
    // append is seen here.
    ActivityLogService journal_{settings_, [this] { return now_; }};
    std::unique_ptr<JournalPage> page_;
};

TEST_F(JournalPageTest, AnEmptyJournalShowsEmptyStatesAndDisablesExportAndClear) {
    JournalPage& page = openPage();
    // The second text inside a metric box is taken as its number. A new text placed ahead of it in
    // the box would shift this index here and in the other tests.
    EXPECT_EQ(page.totalMetric()->findChildren<AppText*>().at(1)->displayedText(), "0");
    EXPECT_EQ(page.todayMetric()->findChildren<AppText*>().at(1)->displayedText(), "0");
    EXPECT_TRUE(shownTexts(&page).contains("Журнал пока пуст"));
    EXPECT_TRUE(shownTexts(page.detail()).contains("Выберите событие"));
    EXPECT_FALSE(page.exportButton()->isEnabled());
    EXPECT_FALSE(page.clearButton()->isEnabled());
    EXPECT_TRUE(page.refreshButton()->isEnabled());
}

// While the journal is a link nothing is written: the page says so, and stops
// saying it once the link is gone.
TEST_F(JournalPageTest, AJournalThatIsALinkIsToldOnThePage) {
    append("disks", "read_only");
    JournalPage& page = openPage();
    EXPECT_FALSE(shownTexts(&page).contains(JournalNotices::linkedJournalText()));

    const QString journalFile = ActivityLogService::journalPath();
    // The entries stay readable through the link, so the notice can only come from the link
    // itself, not from a lost or damaged journal.
    ASSERT_TRUE(QFile::rename(journalFile, home_.path() + "/kept.jsonl"));
    ASSERT_TRUE(QFile::link(home_.path() + "/kept.jsonl", journalFile));
    blockingWait(page.refresh());
    EXPECT_TRUE(shownTexts(&page).contains(JournalNotices::linkedJournalText()));

    // Removes the link and leaves the file it points to. No journal exists at the path now, and
    // the notice has to go all the same.
    ASSERT_TRUE(QFile::remove(journalFile));
    blockingWait(page.refresh());
    EXPECT_FALSE(shownTexts(&page).contains(JournalNotices::linkedJournalText()));
}

TEST_F(JournalPageTest, RowsShowLabelsAndColoursNewestFirst) {
    // Appended oldest first, so the expected table runs the other way: row 0 is read_smart, the
    // last call, and row 3 is install_monitor:baseline, the first.
    append("install_monitor:baseline", "completed", "core baseline");
    append("dry_run", "dry_run");
    append("scan:user_temp", "read_only");
    append("system_tool:read_smart", "validated", "fixture");
    JournalPage& page = openPage();
    ASSERT_EQ(page.rows().size(), 4);
    // An operation without a label of its own is shown by its raw name with underscores turned
    // into spaces, as in "dry run". The colour goes with the status, and two statuses may share
    // one: dry_run and completed are both 0xFFB23D here.
    const struct {
        const char* operation;
        const char* status;
        QColor colour;
    } expected[] = {
        {"Чтение показателей SMART", "Проверено", QColor(0x25, 0xC7, 0x7A)},
        {"Проверка временных файлов", "Только чтение", QColor(0x25, 0x8F, 0xFF)},
        {"dry run", "Предпросмотр", QColor(0xFF, 0xB2, 0x3D)},
        // A status of the engine's own is shown as its text, in the user's language.
        {"install monitor:baseline", "завершено", QColor(0xFF, 0xB2, 0x3D)},
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(page.rows().at(row)->operationText(), QString::fromUtf8(expected[row].operation));
        EXPECT_EQ(page.rows().at(row)->statusPill()->displayedText(),
                  QString::fromUtf8(expected[row].status));
        EXPECT_EQ(page.rows().at(row)->statusPill()->colour(), expected[row].colour);
    }
    EXPECT_EQ(page.todayMetric()->findChildren<AppText*>().at(1)->displayedText(), "4");
    // No row has been picked yet, so the card shows the newest entry. Its details, "fixture", are
    // translated for display.
    EXPECT_TRUE(shownTexts(page.detail()).contains("резервные данные"));
    page.selectRow(3);
    EXPECT_TRUE(page.rows().at(3)->isSelected());
    EXPECT_FALSE(page.rows().at(0)->isSelected());
    // Details are translated by the words that are known: in "core baseline" the first is replaced
    // and the second stays as written.
    EXPECT_TRUE(shownTexts(page.detail()).contains("нативный модуль baseline"));
}

TEST_F(JournalPageTest, TheDetailCardFollowsTheFilteredSelection) {
    // Newest first, the tools take rows 0 to 2 (read_smart, permissions_audit, run_sfc) and the
    // six cleanup plans rows 3 to 8, so row 7 below is a cleanup plan.
    for (int index = 0; index < 6; ++index) append(QStringLiteral("cleanup_plan"), "completed");
    append("system_tool:run_sfc", "read_only");
    append("system_tool:permissions_audit", "read_only");
    append("system_tool:read_smart", "read_only");
    JournalPage& page = openPage();
    page.selectRow(7);
    EXPECT_EQ(detailOperation(), "План очистки");
    page.setFilter(JournalFilter::Tools);
    EXPECT_EQ(page.rows().size(), 3);
    // The stored index stays 7 although only three rows are left. The card falls back to the last
    // of them, run_sfc at row 2, and no row is marked as selected.
    EXPECT_EQ(page.state().selected, 7);
    EXPECT_EQ(detailOperation(), "Проверка системных файлов");
    for (const JournalRow* row : page.rows()) EXPECT_FALSE(row->isSelected());

    // The six plans are alike and stand or fall together, so three rows can only be the read-only
    // tools: one entry may match more than one filter.
    page.setFilter(JournalFilter::Checks);
    EXPECT_EQ(page.rows().size(), 3);
    page.filterBox()->setCurrentIndex(0);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it to take the path of a real choice.
    emit page.filterBox()->activated(0);
    EXPECT_EQ(page.state().filter, JournalFilter::All);
    // With nine rows back, the kept index 7 is in range again and the earlier choice returns.
    EXPECT_TRUE(page.rows().at(7)->isSelected());
}

TEST_F(JournalPageTest, AFilterWithoutMatchesKeepsTheTotalsAndActions) {
    append("cleanup_plan", "completed");
    append("scan:browser_cache", "completed");
    JournalPage& page = openPage();
    // Neither entry is a tool, so the list and the card look empty, while the total and the
    // buttons still go by the two loaded entries.
    page.setFilter(JournalFilter::Tools);
    EXPECT_TRUE(shownTexts(&page).contains("Журнал пока пуст"));
    EXPECT_TRUE(shownTexts(page.detail()).contains("Выберите событие"));
    EXPECT_EQ(page.totalMetric()->findChildren<AppText*>().at(1)->displayedText(), "2");
    EXPECT_TRUE(page.exportButton()->isEnabled());
    EXPECT_TRUE(page.clearButton()->isEnabled());
}

TEST_F(JournalPageTest, ExportWritesTheReportToDownloadsAndSaysWhere) {
    append("cleanup_plan", "completed");
    JournalPage& page = openPage();
    page.exportButton()->click();
    // A click hands back no task to wait for, so the message is the sign that the export has
    // ended. Looking for the report earlier could find an empty folder.
    ASSERT_TRUE(runEventLoopUntil([this] { return !message().isEmpty(); }));
    const QStringList reports =
        QDir(home_.path() + "/Downloads").entryList({"Kalvor-Ravirov-report-*.json"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(message(),
              "Отчёт сохранён в папке «Загрузки».\n" + home_.path() + "/Downloads/" + reports.first());
    EXPECT_EQ(MessageBar::shownOver(&page)->background(), QColor(0x19, 0x72, 0x4A));
}

TEST_F(JournalPageTest, AFailedExportShowsTheRedMessage) {
    append("cleanup_plan", "completed");
    // A plain file at this path keeps the folder from being created, so the export fails without
    // any change of permissions.
    writeTestFile(home_.path() + "/Downloads", "a file where the folder belongs");
    JournalPage& page = openPage();
    blockingWait(page.exportReport());
    EXPECT_EQ(message(), "Не удалось сохранить отчёт.");
    EXPECT_EQ(MessageBar::shownOver(&page)->background(), QColor(0xB3, 0x3A, 0x3A));
}

TEST_F(JournalPageTest, ClearingAsksFirstAndThenShowsTheEmptyJournal) {
    append("cleanup_plan", "completed");
    JournalPage& page = openPage();
    // Must run between the call of clearJournal and the wait for its task: waiting first would
    // block on a dialog that nobody answers.
    const auto answer = [&page](const QString& button) {
        ChoiceDialog* dialog = nullptr;
        EXPECT_TRUE(runEventLoopUntil([&] {
            for (ChoiceDialog* candidate : page.findChildren<ChoiceDialog*>()) {
                // A dialog answered earlier may still be a child of the page, so the second round
                // has to pick the one on screen.
                if (candidate->isVisible()) dialog = candidate;
            }
            return dialog != nullptr;
        }));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(shownTexts(dialog).contains("Очистить журнал?"));
        dialog->button(button)->click();
    };
    // A QCoro task starts running when it is called, so the dialog can open before anything waits
    // for the task.
    QCoro::Task<> kept = page.clearJournal();
    answer("Отмена");
    blockingWait(std::move(kept));
    EXPECT_EQ(blockingWait(journal_.readRecent()).size(), 1);

    QCoro::Task<> cleared = page.clearJournal();
    answer("Очистить");
    blockingWait(std::move(cleared));
    // Clearing removes the file itself instead of leaving an empty one.
    EXPECT_FALSE(QFile::exists(ActivityLogService::journalPath()));
    EXPECT_TRUE(page.state().entries.isEmpty());
    EXPECT_TRUE(shownTexts(&page).contains("Журнал пока пуст"));
}

TEST_F(JournalPageTest, ARefreshKeepsTheScrollPositionTheSelectionAndTheFocus) {
    // The number in the details makes each entry distinct. Newest first, row 20 holds number 39,
    // which lets the test tell the same entry from a neighbour.
    for (int index = 0; index < 60; ++index) append("cleanup:user_temp", "completed", QString::number(index));
    JournalPage& page = openPage();
    QApplication::setActiveWindow(&page);
    QScrollArea* scroll = page.rowScroll();
    // A scroll bar cuts setValue down to its maximum, so the position 600 means something only if
    // the list is long enough.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 600);
    scroll->verticalScrollBar()->setValue(600);
    page.selectRow(20);
    // A copy of the entry, to compare with the card after the rows have moved.
    const std::optional<ActivityLogEntry> selected = page.detail()->entry();
    ASSERT_TRUE(selected);
    scroll->setFocus();
    ASSERT_EQ(page.focusWidget(), scroll);
    const QList<JournalRow*> rows = page.rows();
    JournalDetail* detail = page.detail();

    // The button and the session are two ways into a refresh, and both must keep the state.
    const std::function<void()> refreshes[] = {
        [&page] { page.refreshButton()->click(); },
        [&page] { page.session().refresh(); },
    };
    // Each round puts one new entry on top, so the selected one moves from row 20 to 21 and then
    // to 22, while the scroll value stays the same.
    for (const auto& refresh : refreshes) {
        append("disks", "read_only");
        refresh();
        ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().loading; }));
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 600);
        EXPECT_EQ(page.detail()->entry(), selected) << "the same entry, one row further down";
        EXPECT_TRUE(page.rows().at(page.state().selected)->isSelected());
        EXPECT_EQ(page.focusWidget(), scroll);
        // Row widgets are reused by position: the 60 old ones stay in front and take the shifted
        // entries, and widgets for added rows come after them.
        EXPECT_EQ(page.rows().mid(0, rows.size()), rows);
        EXPECT_EQ(page.detail(), detail);
    }
    EXPECT_EQ(page.state().selected, 22);
}

TEST_F(JournalPageTest, ThePersonsOwnChangesStayListedBehindTheApplicationsOwnChecks) {
    append("cleanup:user_temp", "completed", "3 перемещено · 1,50 ГБ; 0 пропущено; 0 ошибок");
    for (int index = 0; index < 150; ++index) append("disks", "read_only");
    JournalPage& page = openPage();
    // Of 151 entries 101 are loaded: 100 of the checks and the one cleanup, which is older than
    // all of them and so comes last. The total below counts the loaded entries, not the appended
    // ones.
    ASSERT_EQ(page.state().entries.size(), 101);
    EXPECT_EQ(page.state().entries.last().operation, "cleanup:user_temp");
    EXPECT_EQ(page.totalMetric()->findChildren<AppText*>().at(1)->displayedText(), "101");
}

TEST_F(JournalPageTest, TextsFollowTheLanguage) {
    append("system_tool:read_smart", "dry_run");
    JournalPage& page = openPage(700);
    // Nothing is refreshed after this call, so the rows and the filter box have to change their
    // texts in place.
    AppLocaleScope::of(&page)->setLanguage("English");
    EXPECT_EQ(page.rows().at(0)->statusPill()->displayedText(),
              AppLocaleScope::translateForLanguage("English", "Предпросмотр"));
    EXPECT_EQ(page.filterBox()->itemText(2), AppLocaleScope::translateForLanguage("English", "Инструменты"));
    // Only tells that the Russian label is gone; the English wording is not fixed here.
    EXPECT_NE(page.rows().at(0)->operationText(), "Чтение показателей SMART");
}

}  // namespace
