/*
 * Drives the uninstaller page against a bridge held in memory and checks its state, its widgets,
 * the dialogs it raises and the exact commands it sends. A request passes from the page through
 * the application service and the runner to the fixture's answer function, which builds the reply
 * from the fixture's fields when the command arrives. A test therefore fills those fields first,
 * starts the page, and may change them again between steps to alter the next reply. Dialogs are
 * answered from a script in the order they appear. Since the page works asynchronously, its state
 * is checked after it has gone idle, except where a test is about work still in flight.
 */
#include "ui/pages/applications/uninstaller_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <ctime>
#include <nlohmann/json.hpp>

#include "bridge/bridge_runner.h"
#include "bridge_client_test.h"
#include "domain/journal/journal_recorder.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "scripted_dialogs.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/message_bar.h"
#include "ui/components/tick_box.h"
#include "ui/pages/applications/uninstaller_texts.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Repeats one character 64 times, so 'a' gives "aaa…a" and ids differ at a glance. The parentheses
// matter: with braces the string would hold just two characters, the one with code 64 and DIGIT.
std::string appId(char digit) { return std::string(64, digit); }

// An application that is not eligible differs in its protected flag alone; can_uninstall stays
// true, so a disabled button in a test is due to the protection.
json uninstallerApplication(char digit, const char* name, bool eligible = true) {
    return {{"id", appId(digit)}, {"name", name},          {"publisher", "Example Lab"},
            {"version", "1.0"},   {"can_uninstall", true}, {"protected", !eligible}};
}

// The residuals differ only in id and in whether they start out ticked; location and size are
// shared, so tests tell them apart by id.
json uninstallerResidual(const char* id, bool preselected = true) {
    return {{"id", id},
            {"category", "Кэш"},
            {"location", "/Users/a/Library/Caches/x"},
            {"size_bytes", 100},
            {"selected_by_default", preselected}};
}

// A bridge with three applications (the third protected); each plan comes from PLANS by application id.
class UninstallerPageTest : public BridgeClientTest {
  protected:
    void SetUp() override {
        // Tests reach these by position as well as by id: 0 is Alpha, 1 is Beta, 2 is Gamma. The
        // first one is what the page selects on its own.
        applications_ = {uninstallerApplication('a', "Alpha"), uninstallerApplication('b', "Beta"),
                         uninstallerApplication('c', "Gamma", false)};
        // The bridge holds on to this fixture rather than to a copy of the data, so a field
        // changed in the middle of a test shows in the next reply.
        bridge_ =
            InMemoryBridge::answering([this](const QStringList& arguments) { return answer(arguments); });
        runner_ = std::make_unique<BridgeRunner>(journalRecorder(journal_), bridge_);
    }

    InMemoryReply answer(const QStringList& arguments) {
        const QString command = arguments.value(0);
        // For a command without --id, indexOf gives -1 and the sum is 0, so id becomes the
        // command's own name, which matches no application.
        const QString id = arguments.value(arguments.indexOf("--id") + 1);
        json reply = {{"protocol_version", 1}, {"source", "core"}};
        if (command == "installed-applications") {
            reply.update({{"status", "ok"}, {"items", applications_}});
            // Replies that can be slow return from their own branch with a delay set; the other
            // successful ones leave through the common return at the end.
            InMemoryReply result = InMemoryReply::answer(reply);
            result.delay = scanDelay_;
            return result;
        } else if (command == "application-signature") {
            // Signed by the application's own id, slow when its plan is.
            reply.update({{"status", "completed"},
                          {"signature",
                           {{"status", "valid"}, {"source", "codesign"}, {"team_id", id.toStdString()}}}});
            InMemoryReply result = InMemoryReply::answer(reply);
            result.delay = planDelays_.value(id.toStdString(), 0ms);
            return result;
        } else if (command == "application-uninstall-plan") {
            // Looked up with find so that an unknown id adds no entry to plans_; such an
            // application gets a plan with nothing in it but the application itself.
            const auto known = plans_.find(id.toStdString());
            json plan = known == plans_.end() ? json::object() : known->second;
            for (const json& application : applications_) {
                // The application is taken from the current list, so a plan always agrees with
                // what a scan would report at that moment.
                if (application["id"] == id.toStdString()) plan["application"] = application;
            }
            reply.update({{"status", "validated"}, {"digest_sha256", std::string(64, 'd')}});
            // Merged last, so a key given in plans_ replaces the default of the same name set just
            // above.
            reply.update(plan);
            InMemoryReply result = InMemoryReply::answer(reply);
            result.delay = planDelays_.value(id.toStdString(), 0ms);
            return result;
        } else if (command == "execute-application-uninstall") {
            if (failingUninstalls_.contains(id)) return InMemoryReply::error("application_changed");
            reply.update({{"status", "completed"}, {"removed", 1}, {"removed_size", "1 КБ"}});
        } else if (command == "application-cleanup-plan") {
            // The cleanup plan describes the first application whatever id was asked for, so cache
            // tests leave Alpha selected.
            reply.update({{"status", "validated"},
                          {"application", applications_.first()},
                          {"profile_id", "alpha"},
                          {"profile_title", "Alpha cache"},
                          {"digest_sha256", std::string(64, 'd')},
                          {"items", cacheItems_},
                          {"busy_objects", cacheBusy_}});
        } else if (command == "execute-application-cleanup") {
            reply.update({{"status", cacheFailures_ > 0 ? "partial" : "completed"},
                          {"moved", 2},
                          {"failed", cacheFailures_},
                          {"moved_size", "2 КБ"}});
        } else if (command == "close-application-busy") {
            // Closing removes all busy objects of the plan, whichever --item-id values were sent,
            // so the plan asked for next is free of them. The contains check keeps the index
            // operator from creating an empty plan for an unknown id.
            if (plans_.contains(id.toStdString())) plans_[id.toStdString()].erase("busy_objects");
            cacheBusy_ = json::array();
            reply.update({{"status", "completed"}});
        } else {
            return InMemoryReply::error("not_implemented");
        }
        return InMemoryReply::answer(reply);
    }

    // Works on the fixture's own lists, which lets a test set new answers after the page has
    // started and read the dialogs seen so far.
    DialogPresenter presenter() { return scriptedDialogPresenter(dialogAnswers_, dialogs_); }

    // Runs the first scan to its end, so data meant for that scan has to be in the fields before
    // the call. The page is sized and shown because the scroll ranges and the focus depend on a
    // real layout.
    void startPage() {
        page_ =
            std::make_unique<UninstallerPage>(std::make_shared<ApplicationService>(*runner_), presenter());
        page_->resize(1200, 800);
        page_->show();
        page_->start();
        waitUntilIdle();
    }

    void waitUntilIdle() {
        // The assertion returns from this helper only; after a timeout the calling test is marked
        // as failed but carries on.
        ASSERT_TRUE(runEventLoopUntil([this] {
            const UninstallerPageState& state = page_->state();
            return !state.scanning && !state.planning && !state.signatureLoading && !state.busy;
        }));
        // The bodies replaced by later renders go now, so only the shown one is found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finds hidden widgets too and gives null when there is none of that name.
    QWidget* named(const char* name) const { return page_->findChild<QWidget*>(name); }
    // The widgets of NAME the page shows now; hidden ones wait for other data.
    QList<QWidget*> shownNamed(const char* name) const {
        QList<QWidget*> shown;
        for (QWidget* widget : page_->findChildren<QWidget*>(name)) {
            // Asks whether the widget would be seen if the page itself were, so the answer does
            // not depend on the state of the page's window.
            if (widget->isVisibleTo(page_.get())) shown.append(widget);
        }
        return shown;
    }

    QList<json> applications_;
    // Holds, by application id, the parts of a plan that differ from the default reply, such as
    // residuals or busy objects.
    std::map<std::string, json> plans_;
    // Slows both the plan and the signature of an application; an id not listed is answered with
    // no delay.
    QMap<std::string, std::chrono::milliseconds> planDelays_;
    std::chrono::milliseconds scanDelay_{0};
    QStringList failingUninstalls_;
    json cacheItems_ = json::array();
    json cacheBusy_ = json::array();
    int cacheFailures_ = 0;
    // Members are destroyed in reverse order, so the page goes before the runner it uses and the
    // runner before this bridge.
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeRunner> runner_;
    std::unique_ptr<UninstallerPage> page_;
    QStringList dialogs_;
    QStringList dialogAnswers_;
};

TEST_F(UninstallerPageTest, SelectsTheFirstApplicationAndLoadsItsPlanAndSignature) {
    startPage();
    page_->session().setSearchText("BETA");
    EXPECT_EQ(page_->state().filteredApplications().size(), 1);
    // The search matches Beta in spite of the capitals and hides Alpha, yet the selection stays on
    // Alpha and nothing is loaded again.
    EXPECT_EQ(page_->state().selected->name, QString("Alpha"));
    EXPECT_EQ(bridge_->callsOf("application-uninstall-plan").size(), 1);
    EXPECT_EQ(bridge_->callsOf("application-signature").size(), 1);
    EXPECT_TRUE(page_->state().signature.has_value());

    page_->session().setSearchText("");
    blockingWait(page_->session().selectApplication(InstalledApplication::fromJson(applications_[2])));
    waitUntilIdle();
    // Gamma is protected: its signature is fetched, raising that count to 2, but no plan is
    // requested, so this one stays at 1.
    EXPECT_EQ(bridge_->callsOf("application-uninstall-plan").size(), 1);
    EXPECT_EQ(bridge_->callsOf("application-signature").size(), 2);
    EXPECT_TRUE(page_->state().signature.has_value());
    EXPECT_EQ(shownNamed("protectedLock").size(), 1);
    EXPECT_FALSE(named("uninstallButton")->isEnabled());
    EXPECT_FALSE(named("removeAllTracesButton")->isEnabled());
}

TEST_F(UninstallerPageTest, APlanForAnApplicationNoLongerSelectedIsDropped) {
    plans_[appId('a')] = {{"residuals", {uninstallerResidual("ra")}}};
    plans_[appId('b')] = {{"residuals", {uninstallerResidual("rb")}}};
    startPage();
    // Set after the start, so only the selection below is slow and not the page's first load.
    planDelays_[appId('a')] = 300ms;
    // Left unawaited on purpose: Alpha's replies are still on their way when Beta is selected.
    page_->session().selectApplication(InstalledApplication::fromJson(applications_[0]));
    blockingWait(page_->session().selectApplication(InstalledApplication::fromJson(applications_[1])));
    // Longer than the 300 ms delay, so Alpha's late replies do arrive within the test and have
    // their chance to overwrite Beta's.
    runEventLoopFor(500ms);
    waitUntilIdle();
    EXPECT_EQ(page_->state().selected->name, QString("Beta"));
    ASSERT_TRUE(page_->state().plan.has_value());
    EXPECT_EQ(page_->state().plan->residuals.first().id, QString("rb"));
    ASSERT_TRUE(page_->state().signature.has_value());
    // The bridge signs with the application's own id, so the team id shows whose signature was
    // kept.
    EXPECT_EQ(page_->state().signature->teamId, QString::fromStdString(appId('b')));
}

TEST_F(UninstallerPageTest, AScanOutlivesItsPageAndTheServicesThatMadeIt) {
    scanDelay_ = 200ms;
    // A journal and a runner of the test's own, since the fixture's have to survive to the end
    // while these are destroyed in the middle of a scan.
    auto sharedJournal = std::make_unique<ActivityLogService>(settings_);
    auto runner = std::make_unique<BridgeRunner>(journalRecorder(*sharedJournal), bridge_);
    page_ = std::make_unique<UninstallerPage>(std::make_shared<ApplicationService>(*runner), presenter());
    page_->start();
    // Without a scan under way here, the rest of the test would prove nothing.
    ASSERT_TRUE(page_->state().scanning);
    // The window closes mid-scan: the page goes, then the shared runner and journal.
    page_.reset();
    runner.reset();
    sharedJournal.reset();
    // The answer arrives afterwards; the scan ends without touching what is gone.
    ASSERT_TRUE(runEventLoopUntil([this] { return !journal().isEmpty(); }));
    // The scan is still journalled with its full result: 3 counts the applications from SetUp, the
    // protected one included.
    EXPECT_EQ(journal(), QStringList{"applications:scan|read_only|3 приложений"});
}

TEST(UninstallerTexts, LastUsedTimeAndCategories) {
    const ScopedEnvironment zone("TZ", QString("Asia/Tokyo"));
    // Makes the C library read the changed TZ; otherwise it could go on using the zone it had
    // loaded before.
    tzset();
    // The argument is in milliseconds: 1,600,000,000 seconds is 12:26:40 UTC on 13 September 2020,
    // and Tokyo is nine hours ahead, hence 21:26.
    EXPECT_EQ(lastUsedText(1'600'000'000'000).source(), QString("13.09.2020 21:26"));
    EXPECT_EQ(lastUsedText(std::nullopt).source(), QString("Нет данных"));
    QList<ApplicationResidual> residuals(3);
    residuals[0].category = "Настройки";
    residuals[1].category = "Кэш";
    residuals[2].category = "Кэш";
    // Three residuals fall into two categories, as the repeated one counts once: one is named and
    // the other becomes the "ещё 1".
    EXPECT_EQ(categoriesText(residualCategories(residuals), nullptr), QString("Кэш и ещё 1"));
}

// Both residuals ask to be selected by default, but the impact analysis blocks r2, and the block
// wins.
TEST_F(UninstallerPageTest, ABlockedResidualIsNeverSelected) {
    plans_[appId('a')] = {{"residuals", {uninstallerResidual("r1"), uninstallerResidual("r2")}},
                          {"impact_analysis", {{"blocked_residual_ids", {"r2"}}}}};
    startPage();
    const QList<TickBox*> boxes = page_->findChildren<TickBox*>("residualBox");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0]->isEnabled());
    EXPECT_EQ(boxes[0]->checkState(), Qt::Checked);
    EXPECT_FALSE(boxes[1]->isEnabled());
    EXPECT_EQ(boxes[1]->checkState(), Qt::Unchecked);
    // One of two is ticked. The header counts the blocked residual as well, so it stays partial
    // although nothing more can be selected.
    EXPECT_EQ(page_->state().residualSelectionValue(), Qt::PartiallyChecked);
    // From the partial state the first click clears the selection; the second selects again, but
    // only r1, so the size is 1 and not 2.
    page_->session().clickResidualHeader();
    EXPECT_TRUE(page_->state().selectedResiduals().isEmpty());
    page_->session().clickResidualHeader();
    EXPECT_EQ(page_->state().selectedResiduals().size(), 1);
}

TEST_F(UninstallerPageTest, BusyObjectsAreIgnoredOrClosedBeforeTheConfirmation) {
    // The middle object cannot be closed, which shows below in the ids sent to the bridge.
    const json busy = {{{"id", appId('1')}, {"name", "Alpha"}, {"close_supported", true}},
                       {{"id", appId('2')}, {"name", "Helper"}, {"close_supported", false}},
                       {{"id", appId('3')}, {"name", "Agent"}, {"close_supported", true}}};
    plans_[appId('a')] = {{"residuals", json::array()}, {"busy_objects", busy}};
    startPage();
    dialogAnswers_ = {"Игнорировать"};
    blockingWait(page_->uninstall());
    EXPECT_EQ(
        page_->state().errorMessage,
        QString("Удаление отложено: сначала закройте занятые процессы или выберите их для завершения."));
    EXPECT_TRUE(bridge_->callsOf("execute-application-uninstall").isEmpty());

    // The first answer is for the busy dialog, the second cancels the confirmation that follows
    // once the objects are closed.
    dialogAnswers_ = {"Завершить всё", "Отмена"};
    const qsizetype before = bridge_->calls().size();
    blockingWait(page_->uninstall());
    const QList<QStringList> after = bridge_->calls().mid(before);
    ASSERT_GE(after.size(), 2);
    // Only ids 1 and 3 are sent; the helper is left out because it does not support closing.
    EXPECT_EQ(after[0], (QStringList{"close-application-busy", "--id", QString::fromStdString(appId('a')),
                                     "--item-id", QString::fromStdString(appId('1')), "--item-id",
                                     QString::fromStdString(appId('3'))}));
    // After the closing the plan is requested anew, since the old one still lists the busy
    // objects.
    EXPECT_TRUE(after.mid(1).contains(QStringList{"application-uninstall-plan", "--id",
                                                  QString::fromStdString(appId('a')), "--limit", "300"}));
    // One dialog from the ignored attempt and two from this one.
    EXPECT_EQ(dialogs_.size(), 3);
    EXPECT_TRUE(dialogs_.last().contains("Файлы перемещаются в системную Корзину"));
    EXPECT_TRUE(bridge_->callsOf("execute-application-uninstall").isEmpty());
}

// Two of the three residuals start unticked, so sending all of them shows that the full removal
// does not depend on the ticks.
TEST_F(UninstallerPageTest, RemovingAllTracesSendsEverySelectableResidual) {
    plans_[appId('a')] = {
        {"residuals",
         {uninstallerResidual("r1"), uninstallerResidual("r2", false), uninstallerResidual("r3", false)}}};
    startPage();
    dialogAnswers_ = {"Удалить все следы"};
    blockingWait(page_->uninstall(true));
    waitUntilIdle();
    const QList<QStringList> executions = bridge_->callsOf("execute-application-uninstall");
    ASSERT_EQ(executions.size(), 1);
    // Arguments are checked by position: 7 and 8 hold this option, and from 15 on there is nothing
    // but residual ids. An argument added earlier in the command shifts both.
    EXPECT_EQ(executions[0].mid(7, 2), (QStringList{"--official", "false"}));
    EXPECT_EQ(executions[0].mid(15), (QStringList{"--item-id", "r1", "--item-id", "r2", "--item-id", "r3"}));
    EXPECT_TRUE(dialogs_.first().contains("3 подтверждённых объекта"));
    ASSERT_NE(MessageBar::shownOver(page_.get()), nullptr);
    // One scan from the start of the page and one after the uninstall.
    EXPECT_EQ(bridge_->callsOf("installed-applications").size(), 2);
}

TEST_F(UninstallerPageTest, ABatchSkipsARunningApplicationAndSummarises) {
    // Gamma loses its protection here, so all three can join the batch and Beta's busy object is
    // the only obstacle.
    applications_[2] = uninstallerApplication('c', "Gamma");
    plans_[appId('b')] = {
        {"busy_objects", {{{"id", appId('9')}, {"name", "Beta"}, {"close_supported", true}}}}};
    startPage();
    for (char digit : {'a', 'b', 'c'})
        page_->session().toggleBatch(QString::fromStdString(appId(digit)), true, false);
    dialogAnswers_ = {"Запустить очередь", "Закрыть"};
    blockingWait(page_->uninstallSelected());
    waitUntilIdle();
    // Alpha and Gamma are removed and Beta is skipped without stopping the queue, which is why the
    // summary speaks of a partial result with 2 removed.
    EXPECT_EQ(bridge_->callsOf("execute-application-uninstall").size(), 2);
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_TRUE(dialogs_[1].contains("Пакетное удаление завершено частично"));
    EXPECT_TRUE(dialogs_[1].contains("Удалено: 2"));
    const QString failure("Beta: приложение запущено — закройте его и повторите удаление.");
    EXPECT_EQ(page_->state().errorMessage, failure);
    EXPECT_EQ(bridge_->callsOf("installed-applications").size(), 2);
    // The batch selection is emptied entirely, the skipped Beta included.
    EXPECT_EQ(page_->state().batchSelection.selectedCount(), 0);
}

TEST_F(UninstallerPageTest, CacheCleanupOfEveryItemNamesNone) {
    startPage();
    // The cleanup plan has no items yet, so the page reports that in its message bar and sends no
    // cleanup.
    blockingWait(page_->cleanApplicationCache());
    ASSERT_NE(MessageBar::shownOver(page_.get()), nullptr);
    EXPECT_EQ(MessageBar::shownOver(page_.get())->text(), QString("Кэш приложений не найден."));
    EXPECT_TRUE(bridge_->callsOf("execute-application-cleanup").isEmpty());

    cacheItems_ = {{{"id", appId('1')}, {"path", "/Users/a/Library/Caches/alpha"}, {"size_bytes", 10}},
                   {{"id", appId('2')}, {"path", "/Users/a/Library/Logs/alpha"}, {"size_bytes", 20}}};
    // One failure turns the reply's status into partial, which the page must show as a warning and
    // not as a success.
    cacheFailures_ = 1;
    dialogAnswers_ = {"Очистить"};
    blockingWait(page_->cleanApplicationCache());
    const QList<QStringList> cleanups = bridge_->callsOf("execute-application-cleanup");
    ASSERT_EQ(cleanups.size(), 1);
    // Both items are to be cleaned, and in that case the command carries no item ids at all.
    EXPECT_FALSE(cleanups[0].contains("--item-id"));
    ASSERT_NE(MessageBar::shownOver(page_.get()), nullptr);
    EXPECT_EQ(MessageBar::shownOver(page_.get())->kind(), MessageBar::Kind::Warning);
    EXPECT_EQ(MessageBar::shownOver(page_.get())->background(), QColor(0xB3, 0x6A, 0x22));
    EXPECT_FALSE(page_->state().busy);
}

TEST_F(UninstallerPageTest, BusyObjectsAreClosedBeforeACacheCleanup) {
    cacheItems_ = {{{"id", appId('1')}, {"path", "/Users/a/Library/Caches/alpha"}, {"size_bytes", 10}}};
    cacheBusy_ = {{{"id", appId('7')}, {"name", "Alpha"}, {"close_supported", true}}};
    startPage();
    // Cancelling at the busy dialog ends the cleanup: nothing is closed and nothing is moved.
    dialogAnswers_ = {"Отмена"};
    blockingWait(page_->cleanApplicationCache());
    EXPECT_TRUE(bridge_->callsOf("close-application-busy").isEmpty());
    EXPECT_TRUE(bridge_->callsOf("execute-application-cleanup").isEmpty());

    dialogAnswers_ = {"Завершить всё", "Очистить"};
    blockingWait(page_->cleanApplicationCache());
    waitUntilIdle();
    const QList<QStringList> closings = bridge_->callsOf("close-application-busy");
    ASSERT_EQ(closings.size(), 1);
    EXPECT_TRUE(closings[0].contains(QString::fromStdString(appId('7'))));
    EXPECT_EQ(bridge_->callsOf("execute-application-cleanup").size(), 1);
    // One dialog from the cancelled attempt, then the busy dialog and the confirmation of the
    // second.
    EXPECT_EQ(dialogs_.size(), 3);
    EXPECT_FALSE(page_->state().busy);
}

// What a refresh must leave as it was: where the lists stand, what is
// selected and focused, and the widgets themselves.
struct UninstallerViewMark {
    int listScroll = 0;
    int residualScroll = 0;
    QString selectedId;
    QWidget* focused = nullptr;
    // Compared as pointers, so equality means the very same widgets in the same order, not rebuilt
    // ones that look alike.
    QList<QWidget*> rows;
};

TEST_F(UninstallerPageTest, ARefreshKeepsTheScrollTheSelectionTheFocusAndTheWidgets) {
    applications_.clear();
    // 26 applications, and 30 residuals below, make both lists taller than their views; position
    // 23 is 'x', counting 'a' as 0.
    for (char digit = 'a'; digit <= 'z'; ++digit) {
        applications_.append(uninstallerApplication(digit, (std::string("App ") + digit).c_str()));
    }
    json residuals = json::array();
    for (int index = 0; index < 30; ++index)
        residuals.push_back(uninstallerResidual(std::to_string(index).c_str()));
    plans_[appId('x')] = {{"residuals", residuals}};
    startPage();
    // Qt reports a focus widget only for the active window, so the focus checks need the page to
    // be active.
    QApplication::setActiveWindow(page_.get());
    blockingWait(page_->session().selectApplication(InstalledApplication::fromJson(applications_[23])));
    waitUntilIdle();
    auto* list = page_->findChild<QScrollArea*>("applicationScroll");
    auto* plan = page_->findChild<QScrollArea*>("residualScroll");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(plan, nullptr);
    // With a range of 0 the scroll positions would be equal before and after whatever the page
    // did.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    ASSERT_GT(plan->verticalScrollBar()->maximum(), 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // Halfway down, so a jump to either end would be noticed.
    plan->verticalScrollBar()->setValue(plan->verticalScrollBar()->maximum() / 2);
    QList<TickBox*> batchBoxes = list->findChildren<TickBox*>("batchBox");
    ASSERT_EQ(batchBoxes.size(), 26);
    // The focus is set before the first mark is taken, so any scrolling it causes is already part
    // of the recorded state.
    batchBoxes[23]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), batchBoxes[23]);
    const auto mark = [&] {
        UninstallerViewMark seen;
        seen.listScroll = list->verticalScrollBar()->value();
        seen.residualScroll = plan->verticalScrollBar()->value();
        seen.selectedId = page_->state().selected ? page_->state().selected->id : QString();
        seen.focused = QApplication::focusWidget();
        for (QWidget* row : page_->findChildren<QWidget*>("applicationRow")) seen.rows.append(row);
        for (QWidget* row : page_->findChildren<QWidget*>("residualRow")) seen.rows.append(row);
        return seen;
    };
    const UninstallerViewMark before = mark();

    // The page's own refresh, with a changed plan from the bridge.
    plans_[appId('x')]["residuals"][0]["size_bytes"] = 4096;
    static_cast<ActionButton*>(named("refreshButton"))->click();
    waitUntilIdle();
    EXPECT_EQ(bridge_->callsOf("installed-applications").size(), 2);
    // The new size replaces the 100 from before, so the refresh did bring in new data while the
    // rows stayed the same.
    EXPECT_EQ(page_->state().plan->residuals.first().sizeBytes, 4096);
    const UninstallerViewMark refreshed = mark();
    EXPECT_EQ(refreshed.listScroll, before.listScroll);
    EXPECT_EQ(refreshed.residualScroll, before.residualScroll);
    // The page starts on the first application, so finding 'x' here means the refresh kept the
    // later choice.
    EXPECT_EQ(refreshed.selectedId, QString::fromStdString(appId('x')));
    EXPECT_EQ(refreshed.focused, before.focused);
    EXPECT_EQ(refreshed.rows, before.rows);

    // A change of the session: a batch tick.
    page_->session().toggleBatch(QString::fromStdString(appId('b')), true, false);
    const UninstallerViewMark ticked = mark();
    EXPECT_EQ(ticked.listScroll, before.listScroll);
    EXPECT_EQ(ticked.residualScroll, before.residualScroll);
    EXPECT_EQ(ticked.selectedId, before.selectedId);
    EXPECT_EQ(ticked.focused, before.focused);
    EXPECT_EQ(ticked.rows, before.rows);
    // This pointer was taken before the refresh; it can still be read because the rows were kept,
    // and position 1 is 'b'.
    EXPECT_EQ(batchBoxes[1]->checkState(), Qt::Checked);
}

}  // namespace
