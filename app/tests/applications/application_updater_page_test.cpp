/*
 * Runs the updater page over an in-memory bridge and checks what it asks for, what it shows and
 * what it reports. openPage builds and starts the page, which begins a check; answer() serves each
 * request, first from queued_ and then from centerItems_ and casks_. The ticker, the retry pause
 * and the dialogs are replaced through timing() and presenter(), so a test steps the progress
 * itself and reads the dialog texts from dialogs_. After an action a test calls waitUntilIdle
 * before it looks at widgets, because results arrive through the event loop and replaced widgets
 * linger until they are deleted. The tests at the end cover the status texts and the icon without
 * this fixture.
 */
#include "ui/pages/applications/application_updater_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <map>
#include <nlohmann/json.hpp>

#include "bridge/bridge_runner.h"
#include "bridge_client_test.h"
#include "domain/journal/journal_recorder.h"
#include "event_loop_wait.h"
#include "gallery/layout_requests.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "partly_shown.h"
#include "qt_printers.h"
#include "scripted_dialogs.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/message_bar.h"
#include "ui/components/source_badge.h"
#include "ui/pages/applications/application_icon.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string digitId(char digit) { return std::string(64, digit); }

// The extra keys are merged last, so they can replace a default as well as add to it. The versions
// are 1.0 and 2.0 whatever the status says, so rows in different states differ by their status and
// not by their numbers.
json centerItem(char digit, const char* name, const char* status, json extra = json::object()) {
    json item = {{"id", digitId(digit)},        {"name", name},
                 {"bundle_id", "org.test.app"}, {"installed_version", "1.0"},
                 {"latest_version", "2.0"},     {"status", status},
                 {"backend", "sparkle"},        {"source", "core"}};
    item.update(extra);
    return item;
}

// can_update is set, so each cask made here gets an update button and counts towards updating
// everything.
json caskItem(char digit, const char* name) {
    return {{"id", digitId(digit)},       {"name", name},      {"installed_version", "3.1"},
            {"available_version", "3.2"}, {"manager", "brew"}, {"package_id", name},
            {"can_update", true}};
}

json okAnswer(json extra) {
    json answer = {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}};
    answer.update(extra);
    return answer;
}

// The answer to a command that changes something. Checks answer "ok" instead, and the service
// tells the two apart.
json completed(json extra = json::object()) {
    json answer = {{"protocol_version", 1}, {"status", "completed"}, {"source", "core"}};
    answer.update(extra);
    return answer;
}

// The updater page over an in-memory bridge, with a ticker and a retry pause
// the test drives itself and dialogs answered from a list.
class ApplicationUpdaterPageTest : public BridgeClientTest {
  protected:
    void SetUp() override {
        // Bridge and runner are made once per test, not per page: a test that opens several pages
        // keeps one call log and one journal.
        bridge_ =
            InMemoryBridge::answering([this](const QStringList& arguments) { return answer(arguments); });
        runner_ = std::make_unique<BridgeRunner>(journalRecorder(journal_), bridge_);
    }

    InMemoryReply answer(const QStringList& arguments) {
        const QString command = arguments.value(0);
        // A queued reply takes precedence and is used once; when the queue is empty the command
        // goes back to its standing answer. So a test can make the first call fail and the next
        // succeed. The lookup adds an empty queue for a command seen for the first time.
        QList<InMemoryReply>& queued = queued_[command];
        if (!queued.isEmpty()) return queued.takeFirst();
        if (command == "app-update-check") return InMemoryReply::answer(okAnswer({{"items", centerItems_}}));
        if (command == "application-updates") {
            return InMemoryReply::answer(okAnswer({{"manager", "brew"}, {"items", casks_}}));
        }
        if (command == "app-update-inspect")
            return InMemoryReply::answer(okAnswer({{"items", json::array()}}));
        if (command == "execute-verified-app-update") {
            return InMemoryReply::answer(
                completed({{"latest_version", "2.0"}, {"rollback_available", true}}));
        }
        if (command == "execute-application-update" || command == "open-app-store-updates") {
            return InMemoryReply::answer(completed());
        }
        // A command the fixture does not know fails visibly instead of looking like a success.
        return InMemoryReply::error("not_implemented");
    }

    ApplicationUpdaterTiming timing() {
        ApplicationUpdaterTiming timing;
        // The page side owns the ticker object, and the fixture keeps just the callback and a
        // QPointer. Destroying the object is how ticking stops, which the tests see as ticker_
        // turning null. The callback is not cleared then, so call tick_ only while ticker_ is set.
        timing.ticker = [this](std::function<void()> onTick) {
            tick_ = std::move(onTick);
            auto ticker = std::make_unique<QObject>();
            ticker_ = ticker.get();
            return ticker;
        };
        // Returns at once, so a retry costs no time. Along with the duration it notes how many
        // update commands had gone out, which places the pause between the first try and the
        // second.
        timing.pause = [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
            pauses_.append({duration, bridge_->callsOf("execute-application-update").size()});
            co_return;
        };
        return timing;
    }

    // With no answer listed in dialogAnswers_ the dialog is still recorded in dialogs_, but the
    // action it asks about is not carried out.
    DialogPresenter presenter() { return scriptedDialogPresenter(dialogAnswers_, dialogs_); }

    void openPage() {
        page_ = std::make_unique<ApplicationUpdaterPage>(std::make_shared<ApplicationService>(*runner_),
                                                         presenter(), timing());
        // The scrolling and whole-row tests depend on this size: a taller page could show every
        // row and leave nothing to scroll.
        page_->resize(1100, 800);
        page_->show();
        page_->start();
    }

    void waitUntilIdle() {
        // The three flags are watched together, because an update is followed by a check of its
        // own. If the wait runs out, ASSERT_TRUE leaves just this helper: the test is marked as
        // failed but goes on.
        ASSERT_TRUE(runEventLoopUntil([this] {
            const ApplicationUpdaterState& state = page_->state();
            return !state.scanning && !state.updating && !state.openingStore;
        }));
        dropReplacedBodies();
    }

    // The bodies replaced by later renders go now, so only the shown one is found.
    void dropReplacedBodies() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The widgets of NAME the page shows now: it keeps the others hidden for other data.
    template <typename Widget = QWidget>
    QList<Widget*> named(const char* name) const {
        QList<Widget*> shown;
        for (Widget* widget : page_->findChildren<Widget*>(name)) {
            // Visibility is asked relative to the page, so a widget counts as shown unless it, or
            // a parent below the page, is hidden.
            if (widget->isVisibleTo(page_.get())) shown.append(widget);
        }
        return shown;
    }

    QStringList textsOf(const QWidget* widget) const {
        QStringList texts;
        for (const AppText* text : widget->findChildren<AppText*>()) {
            // Takes the text as displayed, after translation, whereas the button checks in this
            // file compare sourceText.
            if (text->isVisibleTo(page_.get())) texts.append(text->displayedText());
        }
        return texts;
    }

    // The update center row showing NAME.
    QWidget* centerRow(const QString& name) const {
        for (QWidget* row : named("updateCenterRow")) {
            // The match is on a whole text, so "Mail" does not find the row of "Mail Pro". The
            // result is null when no row fits, and callers that go on to use the row have to check
            // it.
            if (textsOf(row).contains(name)) return row;
        }
        return nullptr;
    }

    QString bannerText() const {
        const QList<AppText*> banner = named<AppText>("errorText");
        // No visible banner reads as an empty string, so a test can check for its absence by
        // comparing with QString().
        return banner.isEmpty() ? QString() : banner.first()->displayedText();
    }

    // Needs the button to be on show, as first() must not be called on an empty list.
    QString updateAllLabel() const { return named<ActionButton>("updateAllButton").first()->sourceText(); }

    struct Pause {
        std::chrono::milliseconds duration;
        // The number of update commands the bridge had received when the pause began.
        qsizetype callsBefore;
    };

    json centerItems_ = json::array();
    json casks_ = json::array();
    std::map<QString, QList<InMemoryReply>> queued_;
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeRunner> runner_;
    std::unique_ptr<ApplicationUpdaterPage> page_;
    std::function<void()> tick_;
    QPointer<QObject> ticker_;
    QList<Pause> pauses_;
    QStringList dialogs_;
    QStringList dialogAnswers_;
};

TEST_F(ApplicationUpdaterPageTest, ACheckAsksAllThreeAtOnceAndTicksUpTo88UntilTheAnswer) {
    centerItems_ = {centerItem('a', "Editor", "current")};
    openPage();
    const QList<QStringList> calls = bridge_->calls();
    // The event loop has not been run since start(), so three calls here mean that none of them
    // waits for the answer of another.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringList({"application-updates", "--limit", "300"}));
    EXPECT_EQ(calls[1], QStringList({"app-update-inspect", "--limit", "300"}));
    EXPECT_EQ(calls[2], QStringList({"app-update-check", "--limit", "300"}));
    EXPECT_EQ(page_->state().progress, 8);
    EXPECT_EQ(page_->state().stageText, QString("Проверяем системный менеджер"));

    QList<int> progress;
    QStringList stages;
    // Progress starts at 8 and gains 7 a tick: eleven ticks give 8 + 77 = 85. The twelfth would
    // give 92 and is held at 88, where the thirteenth stays, since just the answer may take it to
    // 100.
    for (int tick = 0; tick < 13; ++tick) {
        tick_();
        progress.append(page_->state().progress);
        stages.append(page_->state().stageText);
    }
    EXPECT_EQ(progress, QList<int>({15, 22, 29, 36, 43, 50, 57, 64, 71, 78, 85, 88, 88}));
    // The ticks have re-rendered the page while the check is still open, so the old widgets are
    // removed directly here; waitUntilIdle would end the check.
    dropReplacedBodies();
    // The entries are counted from zero: stages[4] belongs to 43 percent and stages[5] to 50, so
    // the last text sets in between these two.
    EXPECT_EQ(stages[4], QString("Проверяем доступные источники"));
    EXPECT_EQ(stages[5], QString("Получаем список обновлений"));
    EXPECT_EQ(named<AppText>("checkPercent").first()->displayedText(), QString("88%"));
    EXPECT_EQ(named<AppText>("checkStage").first()->displayedText(), QString("Получаем список обновлений"));

    waitUntilIdle();
    EXPECT_EQ(page_->state().progress, 100);
    // The end of the check has to destroy the ticker, or it would go on moving a finished
    // progress.
    EXPECT_TRUE(ticker_.isNull());
    EXPECT_NE(centerRow("Editor"), nullptr);
    EXPECT_TRUE(named("checkProgress").isEmpty());
}

// The folders are names of the system: the sentence around them is translated,
// they are not.
TEST_F(ApplicationUpdaterPageTest, TheEmptyListNamesTheApplicationFoldersInEveryLanguage) {
    // With all three requests left without a bridge there is no list to fall back on, so the card
    // shows its empty state with the hint.
    for (const char* command : {"app-update-check", "application-updates", "app-update-inspect"}) {
        queued_[command].append(InMemoryReply{});
    }
    openPage();
    waitUntilIdle();
    // The scope belongs to the page through its Qt parent. One scope is switched through all the
    // languages, so the text already on show has to change in place.
    auto* scope = new AppLocaleScope(page_.get());
    const struct {
        const char* language;
        const char* hint;
    } cases[] = {
        {"Русский", "Проверьте папки /Applications и ~/Applications."},
        {"English", "Check the /Applications and ~/Applications folders."},
        {"Deutsch", "Prüfen Sie die Ordner /Applications und ~/Applications."},
        {"Polski", "Sprawdź foldery /Applications i ~/Applications."},
    };
    for (const auto& [language, hint] : cases) {
        scope->setLanguage(QString::fromUtf8(language));
        // filter matches part of a text, so the hint may stand within a longer sentence, but in
        // exactly one.
        EXPECT_EQ(textsOf(named("updateCenterCard").first()).filter(QString::fromUtf8(hint)).size(), 1)
            << language;
    }
}

TEST_F(ApplicationUpdaterPageTest, AFailedUpdateCenterKeepsTheListButTakesThisChecksCasks) {
    // No bridge answers the first check: the module is missing.
    for (const char* command : {"app-update-check", "application-updates", "app-update-inspect"}) {
        queued_[command].append(InMemoryReply{});
    }
    openPage();
    waitUntilIdle();
    EXPECT_EQ(bannerText(), QString("Системный модуль Kalvor Ravirov не найден. Переустановите приложение."));
    EXPECT_EQ(page_->findChild<SourceBadge*>()->displayedText(), SourceBadge::textFor("unavailable", true));
    EXPECT_EQ(textsOf(page_.get()).filter("Приложения не найдены").size(), 1);
    EXPECT_TRUE(named("homebrewCard").isEmpty());

    centerItems_ = {centerItem('a', "Editor", "current")};
    casks_ = {caskItem('c', "Firefox")};
    blockingWait(page_->check());
    waitUntilIdle();
    // A check that succeeds also clears the banner of the one before.
    EXPECT_EQ(bannerText(), QString());
    ASSERT_NE(centerRow("Editor"), nullptr);

    // Just the update center fails this time. Its list keeps the Editor row of the last good
    // check, while the cask list moves from Firefox to Slack: each list follows its own answer.
    queued_["app-update-check"].append(InMemoryReply::error("application_update_scan_failed"));
    casks_ = {caskItem('d', "Slack")};
    blockingWait(page_->check());
    waitUntilIdle();
    EXPECT_EQ(bannerText(), QString("Не удалось получить достоверный список обновлений."));
    EXPECT_NE(centerRow("Editor"), nullptr);
    const QList<QWidget*> casks = named("caskRow");
    ASSERT_EQ(casks.size(), 1);
    EXPECT_TRUE(textsOf(casks.first()).contains("Slack"));
}

// Three casks are shown whole; from four on the first three are and the rest scroll.
TEST_F(ApplicationUpdaterPageTest, TheCaskCardShowsThreeRowsWhole) {
    const char* const names[] = {"Firefox", "Slack", "VLC", "Zoom"};
    for (const int count : {3, 4}) {
        casks_ = json::array();
        for (int index = 0; index < count; ++index)
            casks_.push_back(caskItem(char('c' + index), names[index]));
        openPage();
        waitUntilIdle();
        // Geometry is compared below, so pending events and layout requests have to be worked off
        // first. Before that the buttons may still have the positions of an unfinished layout.
        QCoreApplication::processEvents();
        deliverLayoutRequests();
        const QList<ActionButton*> buttons = named<ActionButton>("caskUpdateButton");
        ASSERT_EQ(buttons.size(), count);
        // Just the first three are checked for both counts; with four casks the last one may lie
        // outside the visible part.
        for (int index = 0; index < 3; ++index) EXPECT_TRUE(isWhole(buttons[index])) << count << " " << index;
    }
}

// The cards and the closing message count in the reader's language, in the
// singular for one; Russian in the form for the count's last digits.
TEST_F(ApplicationUpdaterPageTest, CountsAreWholeSentencesInTheReadersLanguage) {
    // 21 is the telling case: Russian uses the singular again and drops "Все", while English keeps
    // the plural and "All". 2 and 5 cover the two other Russian forms.
    const struct {
        int count;
        const char* language;
        const char* applications;
        const char* updates;
        const char* finished;
    } cases[] = {
        {1, "Русский", "1 приложение", "1 обновление", "1 приложение обновлено."},
        {2, "Русский", "2 приложения", "2 обновления", "Все 2 приложения обновлены."},
        {5, "Русский", "5 приложений", "5 обновлений", "Все 5 приложений обновлены."},
        {21, "Русский", "21 приложение", "21 обновление", "21 приложение обновлено."},
        {1, "English", "1 application", "1 update", "1 application updated."},
        {2, "English", "2 applications", "2 updates", "All 2 applications updated."},
        {5, "English", "5 applications", "5 updates", "All 5 applications updated."},
        {21, "English", "21 applications", "21 updates", "All 21 applications updated."},
    };
    // The helpers above repeat one digit, which would give every item the same id. This makes 61
    // zeros, the kind and two hex digits, 64 in all: index 20 of kind 'a' ends in "a14". The kind
    // keeps applications and casks apart.
    const auto numberedId = [](char kind, int index) {
        return std::string(61, '0') + kind + QString::number(index, 16).rightJustified(2, '0').toStdString();
    };
    for (const auto& [count, language, applications, updates, finished] : cases) {
        SCOPED_TRACE(std::to_string(count) + ' ' + language);
        centerItems_ = json::array();
        casks_ = json::array();
        for (int index = 0; index < count; ++index) {
            const std::string name = "App " + std::to_string(index);
            centerItems_.push_back(centerItem('a', name.c_str(), "update_available"));
            centerItems_.back()["id"] = numberedId('a', index);
            casks_.push_back(caskItem('c', name.c_str()));
            casks_.back()["id"] = numberedId('c', index);
        }
        openPage();
        waitUntilIdle();
        (new AppLocaleScope(page_.get()))->setLanguage(QString::fromUtf8(language));
        EXPECT_TRUE(textsOf(named("updateCenterCard").first()).contains(QString::fromUtf8(applications)));
        EXPECT_TRUE(textsOf(named("homebrewCard").first()).contains(QString::fromUtf8(updates)));

        // The casks are taken away and the page checks again, so that updating everything covers
        // the applications alone. With them the closing message would count twice as many.
        casks_ = json::array();
        blockingWait(page_->check());
        waitUntilIdle();
        dialogAnswers_ = {"Начать обновление"};
        blockingWait(page_->updateAll());
        waitUntilIdle();
        ASSERT_NE(MessageBar::shownOver(page_.get()), nullptr);
        EXPECT_EQ(MessageBar::shownOver(page_.get())->text(), QString::fromUtf8(finished));
    }
}

TEST_F(ApplicationUpdaterPageTest, AnItemNeedingAnAdministratorCountsNowhereAndTheSearchSparesTheCasks) {
    // One item for each way out of the total. Mail Pro needs an administrator, Pages goes through
    // the store, and Viewer and Notes failed their check. That leaves Editor and the Firefox cask,
    // the 2 on the button.
    centerItems_ = {
        centerItem('a', "Mail Pro", "update_available",
                   {{"requires_admin", true}, {"publisher", "Example Lab"}}),
        centerItem('b', "Editor", "update_available", {{"requires_app_close", true}}),
        centerItem('e', "Pages", "app_store"),
        centerItem('f', "Viewer", "check_failed", {{"update_error", "sparkle_feed_moved"}}),
        centerItem('9', "Notes", "check_failed", {{"publisher", "Notes Lab"}}),
    };
    casks_ = {caskItem('c', "Firefox")};
    openPage();
    waitUntilIdle();

    QWidget* admin = centerRow("Mail Pro");
    ASSERT_NE(admin, nullptr);
    EXPECT_TRUE(textsOf(admin).filter("Требуется администратор").size() == 1)
        << textsOf(admin).join(" | ").toStdString();
    const QList<ActionButton*> rights = admin->findChildren<ActionButton*>("administratorButton");
    ASSERT_EQ(rights.size(), 1);
    EXPECT_EQ(rights.first()->sourceText(), QString("Нужны права"));
    EXPECT_FALSE(rights.first()->isEnabled());
    EXPECT_TRUE(rights.first()->toolTip().endsWith("ещё нужен проверенный системный помощник macOS."));
    // A failed check that came with a code shows it in its row. Notes failed without one, and its
    // row names the publisher.
    EXPECT_TRUE(textsOf(centerRow("Viewer"))
                    .contains("Проверка обновления остановлена для безопасности (sparkle_feed_moved)."));
    EXPECT_TRUE(textsOf(centerRow("Notes")).contains("Разработчик: Notes Lab"));
    EXPECT_EQ(centerRow("Pages")->findChildren<ActionButton*>("appStoreButton").size(), 1);
    EXPECT_EQ(updateAllLabel(), QString("Обновить всё (2)"));

    // No dialog answer is listed, so the confirmation is recorded and nothing is installed. Editor
    // appears in two of its lines, as available and as one that may have to close.
    blockingWait(page_->updateAll());
    ASSERT_EQ(dialogs_.size(), 1);
    for (const char* line : {"Доступно: 1", "Через Homebrew Cask: 1", "Может потребовать закрытия: 1",
                             "Требует администратора: 1", "Через App Store: 1"}) {
        EXPECT_TRUE(dialogs_.first().contains(line)) << line;
    }
    EXPECT_TRUE(bridge_->callsOf("execute-verified-app-update").isEmpty());

    // The field is trimmed and case is ignored. "Example Lab" is the publisher of Mail Pro, so the
    // search looks beyond names. The cask row and the 2 on the button stay, although Editor is now
    // hidden.
    page_->searchField()->setText("  EXAMPLE ");
    dropReplacedBodies();
    EXPECT_EQ(named("updateCenterRow").size(), 1);
    EXPECT_NE(centerRow("Mail Pro"), nullptr);
    EXPECT_EQ(named("caskRow").size(), 1);
    EXPECT_EQ(updateAllLabel(), QString("Обновить всё (2)"));
}

TEST_F(ApplicationUpdaterPageTest, AVerifiedUpdateConfirmsTheCloseThenChecksAgain) {
    // requires_app_close shows up twice: as the extra sentence in the dialog, and as
    // --confirm-close once the user has agreed.
    centerItems_ = {centerItem('b', "Editor", "update_available", {{"requires_app_close", true}})};
    openPage();
    waitUntilIdle();
    dialogAnswers_ = {"Обновить"};
    named<ActionButton>("verifiedUpdateButton").first()->click();
    waitUntilIdle();
    ASSERT_EQ(dialogs_.size(), 1);
    EXPECT_TRUE(dialogs_.first().contains("Обновить Editor?"));
    EXPECT_TRUE(dialogs_.first().contains("Приложение будет закрыто только после этого подтверждения."));
    EXPECT_EQ(
        bridge_->callsOf("execute-verified-app-update"),
        QList<QStringList>({{"execute-verified-app-update", "--id", QString(64, 'b'), "--confirm-close"}}));
    // One check from opening the page and one after the update, which refreshes the versions
    // shown.
    EXPECT_EQ(bridge_->callsOf("app-update-check").size(), 2);
    ASSERT_NE(MessageBar::shownOver(page_.get()), nullptr);
    // The installed version comes from the row; 2.0 and the sentence about the backup match
    // latest_version and rollback_available in the fixture's standing reply.
    EXPECT_EQ(MessageBar::shownOver(page_.get())->text(),
              QString("Editor: 1.0 → 2.0. Резервная копия сохранена до подтверждённой установки."));
}

TEST_F(ApplicationUpdaterPageTest, ACaskThatCannotStartIsTriedOnceMoreAfterAPause) {
    casks_ = {caskItem('c', "Firefox")};
    openPage();
    waitUntilIdle();
    // Exactly two failures are queued. A third try would find the queue empty and succeed, so the
    // banner and the call count both show that the page stops after the second.
    queued_["execute-application-update"] = {InMemoryReply::error("application_update_start_failed"),
                                             InMemoryReply::error("application_update_start_failed")};
    dialogAnswers_ = {"Обновить"};
    named<ActionButton>("caskUpdateButton").first()->click();
    waitUntilIdle();
    EXPECT_EQ(bridge_->callsOf("execute-application-update").size(), 2);
    ASSERT_EQ(pauses_.size(), 1);
    EXPECT_EQ(pauses_.first().duration, 1000ms);
    // One command had gone out when the pause began, so it lies between the two tries and not
    // after them.
    EXPECT_EQ(pauses_.first().callsBefore, 1);
    EXPECT_EQ(bannerText(), QString("Не удалось запустить установку обновления."));
    // Still just the check from opening: an update that failed is not followed by a new one, which
    // would also clear its banner.
    EXPECT_EQ(bridge_->callsOf("app-update-check").size(), 1);

    // A missing manager will not appear within a second, so this failure is reported at once: the
    // pause count stays at the 1 from the first part.
    queued_["execute-application-update"] = {InMemoryReply::error("application_manager_missing")};
    dialogAnswers_ = {"Обновить"};
    named<ActionButton>("caskUpdateButton").first()->click();
    waitUntilIdle();
    EXPECT_EQ(pauses_.size(), 1);
    EXPECT_EQ(bannerText(), QString("Системный менеджер обновлений недоступен."));
}

TEST_F(ApplicationUpdaterPageTest, UpdateAllGoesOnPastAFailureAndListsItAfterTheCheck) {
    centerItems_ = {centerItem('a', "Editor", "update_available"),
                    centerItem('b', "Mail", "update_available")};
    openPage();
    waitUntilIdle();
    // Replies are used in the order of the list, so Editor is updated and Mail fails. The command
    // count of 2 shows that Mail was tried after Editor.
    queued_["execute-verified-app-update"] = {InMemoryReply::answer(completed({{"latest_version", "2.0"}})),
                                              InMemoryReply::error("update_app_close_required")};
    // The first answer starts the run, the second closes the dialog that lists what was not
    // installed.
    dialogAnswers_ = {"Начать обновление", "Готово"};
    blockingWait(page_->updateAll());
    waitUntilIdle();
    EXPECT_EQ(bridge_->callsOf("execute-verified-app-update").size(), 2);
    ASSERT_NE(MessageBar::shownOver(page_.get()), nullptr);
    // The total counts the updates that were tried, the failed one included, and a partial success
    // is shown as a warning.
    EXPECT_EQ(MessageBar::shownOver(page_.get())->text(), QString("Обновлено 1 из 2."));
    EXPECT_EQ(MessageBar::shownOver(page_.get())->kind(), MessageBar::Kind::Warning);
    EXPECT_EQ(bridge_->callsOf("app-update-check").size(), 2);
    // The follow-up check clears the banner; the result dialog keeps the failure.
    EXPECT_EQ(bannerText(), QString());
    ASSERT_EQ(dialogs_.size(), 2);
    EXPECT_TRUE(dialogs_[1].contains("Обновления установлены не полностью"));
    EXPECT_TRUE(dialogs_[1].contains("Не установлено: 1"));
    EXPECT_TRUE(dialogs_[1].contains(
        "Mail: Закройте приложение и подтвердите обновление ещё раз. Файлы программы не изменены."));
}

TEST_F(ApplicationUpdaterPageTest, AClosedPageLetsItsCheckFinishAndStopsTheTicker) {
    // Just the update center is slow, by 200 ms, so its request is still open when the page is
    // destroyed below.
    queued_["app-update-check"].append(InMemoryReply{
        0, {QByteArray::fromStdString(okAnswer({{"items", json::array()}}).dump())}, false, false, 200ms});
    openPage();
    page_.reset();
    // The ticker outlives the page because the running check holds it. It goes when the check
    // ends, so the check must not touch the page after its wait.
    ASSERT_FALSE(ticker_.isNull());
    EXPECT_TRUE(runEventLoopUntil([this] { return ticker_.isNull(); }));
    // The service read and journaled the answer that came after the page was gone.
    EXPECT_TRUE(runEventLoopUntil([this] { return journal().filter("update_center:check").size() == 1; }));
}

// The administrator flag changes the label of an available update, but "current" and
// "check_failed" keep their own labels with it set. A status the page does not know reads as an
// available update.
TEST(ApplicationUpdaterTexts, StatusLabelsAndCheckFailures) {
    const auto item = [](const char* status, bool requiresAdmin) {
        return UpdateCenterApplication::fromJson(
            centerItem('a', "App", status, {{"requires_admin", requiresAdmin}}));
    };
    const struct {
        const char* status;
        bool requiresAdmin;
        const char* label;
    } labels[] = {
        {"current", true, "Актуально"},
        {"app_store", false, "Обновление через App Store"},
        {"unsupported", false, "Источник обновлений пока не поддерживается"},
        {"check_failed", true, "Не удалось проверить обновление"},
        {"update_available", true, "Требуется администратор"},
        {"update_available", false, "Доступно обновление"},
        {"something_new", false, "Доступно обновление"},
    };
    for (const auto& row : labels) {
        EXPECT_EQ(updateStatusLabel(item(row.status, row.requiresAdmin)), QString(row.label)) << row.status;
    }
    EXPECT_EQ(updateCheckFailureText("update_prepare_version_not_newer"),
              QString("Новой совместимой версии не найдено."));
    EXPECT_EQ(updateCheckFailureText("sparkle_signature_invalid"),
              QString("Подпись Sparkle не прошла проверку: обновление заблокировано."));
    // No code gives no text, rather than a general failure message.
    EXPECT_EQ(updateCheckFailureText(""), QString());
}

TEST_F(ApplicationUpdaterPageTest, ACheckKeepsTheScrollTheFocusAndTheRows) {
    // Thirty rows are more than the list can show at once, so it has a scroll position to lose.
    for (int index = 0; index < 30; ++index) {
        const std::string name = "App " + std::to_string(index);
        centerItems_.push_back(centerItem('a', name.c_str(), "current"));
        // Two decimal digits after 62 zeros make 64 characters. Each row needs its own id to be
        // recognised again in the next answer.
        centerItems_.back()["id"] =
            std::string(62, '0') + QString::number(index).rightJustified(2, '0').toStdString();
    }
    openPage();
    waitUntilIdle();
    // QApplication::focusWidget() reports a widget of the active window, so without this the focus
    // checks could not hold.
    QApplication::setActiveWindow(page_.get());
    auto* list = page_->findChild<QScrollArea*>("updateCenterScroll");
    ASSERT_NE(list, nullptr);
    // The scroll range exists only after the layout has run. With a maximum of 0 the middle would
    // be 0 too, and keeping it would prove nothing.
    ASSERT_TRUE(runEventLoopUntil([list] { return list->verticalScrollBar()->maximum() > 0; }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    const int position = list->verticalScrollBar()->value();
    page_->searchField()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page_->searchField());
    // Holds the widgets themselves. The comparison at the end is of pointers, so it passes only if
    // the rows were updated in place and not built again.
    const QList<QWidget*> rows = named("updateCenterRow");

    // One row changes its state, so exactly one update button has to appear while the other 29
    // rows stay as they are.
    centerItems_[29]["status"] = "update_available";
    named<ActionButton>("checkButton").first()->click();
    // Read before the event loop runs again: the button has to show the busy state within the
    // click itself.
    EXPECT_EQ(named<ActionButton>("checkButton").first()->sourceText(), QString("Проверка…"));
    EXPECT_TRUE(named<ActionButton>("checkButton").first()->isBusy());
    waitUntilIdle();
    EXPECT_EQ(named<ActionButton>("checkButton").first()->sourceText(), QString("Проверить"));
    EXPECT_EQ(named<ActionButton>("verifiedUpdateButton").size(), 1);
    EXPECT_EQ(list->verticalScrollBar()->value(), position);
    EXPECT_EQ(QApplication::focusWidget(), page_->searchField());
    EXPECT_EQ(named("updateCenterRow"), rows);
}

}  // namespace

// An application without an image of its own shows the symbol on a square
// tinted with the theme's primary colour, in the theme it is shown in.
TEST(InstalledApplicationIconTest, TheSymbolTakesTheThemeItIsShownIn) {
    // The icon is a child of this widget and is made once. The second colour therefore shows that
    // it follows a palette change of its parent and does not keep the colours it was built with.
    QWidget parent;
    parent.setPalette(AppTheme::light().palette());
    auto* icon = applicationIcon(QString(), 40, &parent);
    // The icon is 40 wide, so (20, 20) is its middle, where the symbol covers the tinted square.
    // grab() renders it without the widget being shown.
    const auto symbolCentre = [icon] { return icon->grab().toImage().pixelColor(20, 20); };
    EXPECT_EQ(symbolCentre(), AppTheme::light().primary);
    parent.setPalette(AppTheme::dark().palette());
    EXPECT_EQ(symbolCentre(), AppTheme::dark().primary);
}
