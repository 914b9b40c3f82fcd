/*
 * Drives the startup page against an in-memory bridge with a changeable list of entries, and
 * checks the page state, the shown widgets, the prompts and the calls sent. The fixture opens the
 * page and waits for the first listing; a test then starts an action, runs the event loop until
 * the page is idle and reads the outcome. The handler and the test can share the entry list, so a
 * change made by either shows in the next listing. Prompts and dialogs are answered by the test,
 * so nothing waits for a user. Two last tests do without the page: one for the add dialog's file
 * picker, one for an error text.
 */
#include "ui/pages/startup/startup_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "bridge_client_test.h"
#include "domain/startup/startup_failures.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scripted_prompts.h"
#include "shell/bridge_clients.h"
#include "shown_texts.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/cross_fade.h"
#include "ui/components/detail_line.h"
#include "ui/components/message_bar.h"
#include "ui/components/toggle_switch.h"
#include "ui/pages/startup/startup_add_dialog.h"
#include "ui/pages/startup/startup_table.h"

namespace {

using nlohmann::json;

// The id is the name padded with 'a' to 64 characters: "beta" becomes "beta" and 60 times 'a'. The
// tests and the bridge handler can therefore recognise an entry by the start of its id.
json item(const std::string& name, const std::string& source, bool enabled, bool isMutable = true) {
    std::string id = name;
    id.resize(64, 'a');
    return {{"id", id},
            {"name", name},
            {"source", source},
            {"path", "/Library/" + name + ".plist"},
            {"enabled", enabled},
            {"impact", "low"},
            {"mutable", isMutable}};
}

json listing(const json& items) {
    return {{"protocol_version", 1},
            {"status", "ok"},
            {"source", "core"},
            {"items", items},
            {"performance", nullptr}};
}

// Tests address these by position: 0 alpha and 1 beta are on, 2 gamma is off, 3 daemon is a system
// entry and 4 locked is not mutable. An entry inserted before the end shifts the row numbers used
// below.
const json kItems =
    json::array({item("alpha", "User LaunchAgents", true), item("beta", "User LaunchAgents", true),
                 item("gamma", "User LaunchAgents", false), item("daemon", "System LaunchDaemons", true),
                 item("locked", "System LaunchDaemons", true, false)});

// Lists ITEMS; set-startup changes an entry's state as asked, except for the
// id starting "beta", which fails.
InMemoryBridge::Handler startupBridge(std::shared_ptr<json> items) {
    // The handler holds its own share of the list, so the list lives as long as the bridge, and a
    // test that kept the pointer can edit entries between two calls.
    return [items](const QStringList& arguments) {
        const QString command = arguments.value(0);
        // add-startup answers with the list as it was; a test can check the call that was sent but
        // will not find a new row.
        if (command == "startup" || command == "add-startup") return InMemoryReply::answer(listing(*items));
        if (command != "set-startup") return InMemoryReply::error("unexpected");
        // Argument 2 is the id and argument 4 the wanted state. Failing before the loop leaves
        // beta's state untouched, so a later listing still shows it on.
        if (arguments.value(2).startsWith("beta")) return InMemoryReply::error("rename_failed");
        const bool enabled = arguments.value(4) == "true";
        for (json& entry : *items) {
            if (entry["id"] == arguments.value(2).toStdString()) entry["enabled"] = enabled;
        }
        return InMemoryReply::answer({{"protocol_version", 1},
                                      {"status", "completed"},
                                      {"source", "core"},
                                      {"id", arguments.value(2).toStdString()},
                                      {"enabled", enabled}});
    };
}

// The in-memory bridge with its set-startup answers held back until the test
// releases them, so a change stays busy as long as the test needs.
class HeldChanges : public BridgeTransport {
  public:
    explicit HeldChanges(std::shared_ptr<InMemoryBridge> bridge) : bridge_(std::move(bridge)) {}

    // There is no way back: after the release, later set-startup calls go straight through, which
    // the second click in the cross-fade test needs.
    void release() { holding_ = false; }

    QStringList programs() const override { return bridge_->programs(); }
    // Only set-startup waits; the other commands pass at once, so the page can finish its first
    // listing. The wait gives control back to the event loop every 5 ms, which keeps animations
    // and painting running. The request is taken by value so that it survives these suspensions.
    QCoro::Task<ProcessResult> run(ProcessRequest request) const override {
        if (request.arguments.value(0) == "set-startup") {
            while (holding_) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        QCoro::Task<ProcessResult> answer = bridge_->run(std::move(request));
        co_return co_await std::move(answer);
    }
    std::unique_ptr<BridgeStream> stream(const QString& program,
                                         const QStringList& arguments) const override {
        return bridge_->stream(program, arguments);
    }

  private:
    std::shared_ptr<InMemoryBridge> bridge_;
    bool holding_ = true;
};

// Waits for FADE's finished signal unless it has finished already.
void waitForFade(CrossFade& fade) {
    bool finished = !fade.isFading();
    QObject::connect(&fade, &CrossFade::finished, [&finished] { finished = true; });
    // On a timeout the ASSERT leaves only this helper, not the calling test, which goes on with
    // its own checks.
    ASSERT_TRUE(runEventLoopUntil([&finished] { return finished; }));
}

class StartupPageTest : public BridgeClientTest {
  protected:
    // Every page gets its own copy of kItems, so a state changed by one test does not reach
    // another.
    StartupPage& openPage(int width = 1200) {
        bridge_ = InMemoryBridge::answering(startupBridge(std::make_shared<json>(kItems)));
        return openPageOver(bridge_, width);
    }

    // The clients are built first because the page is handed clients_->startup. After start the
    // event loop runs until loading ends, so a test can read state().listing straight away.
    StartupPage& openPageOver(std::shared_ptr<const BridgeTransport> transport, int width = 1200) {
        clients_ = std::make_unique<BridgeClients>(journal_, exclusions_, std::move(transport));
        page_ = std::make_unique<StartupPage>(clients_->startup, prompts_, presenter());
        page_->resize(width, 800);
        page_->show();
        page_->start();
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().loading; }));
        return *page_;
    }

    // Answers the add dialog with typedPath_ (cancels when empty).
    DialogPresenter presenter() {
        // Captures the fixture and reads typedPath_ when a dialog appears, so a test may set the
        // path after the page is open. A dialog of another type is rejected. The result sits in a
        // local because the dialog is deleted before the coroutine returns.
        return [this](QDialog* dialog) -> QCoro::Task<int> {
            auto* add = qobject_cast<StartupAddDialog*>(dialog);
            int result = QDialog::Rejected;
            if (add != nullptr && !typedPath_.isEmpty()) {
                add->pathField()->setText(typedPath_);
                add->accept();
                result = QDialog::Accepted;
            }
            delete dialog;
            co_return result;
        };
    }

    // Waits for both flags: busyMarker stands for a running change, loading for a running listing,
    // and an action is over only when neither is set.
    void waitUntilIdle() {
        ASSERT_TRUE(
            runEventLoopUntil([this] { return !page_->state().busyMarker && !page_->state().loading; }));
    }

    // findChildren also returns hidden lines, so those not visible within the page are left out.
    // The order of the rest counts, since a test reads the last value.
    QStringList detailValues() const {
        QStringList values;
        for (const DetailLine* line : page_->findChildren<DetailLine*>()) {
            if (line->isVisibleTo(page_.get())) values.append(line->displayedValue());
        }
        return values;
    }

    // Records the calls the tests count. Behind HeldChanges it sees a set-startup only once that
    // call has been let through.
    std::shared_ptr<InMemoryBridge> bridge_;
    std::unique_ptr<BridgeClients> clients_;
    ScriptedPrompts prompts_;
    QString typedPath_;
    // Declared last so that it is destroyed first, while the clients, the prompts and the typed
    // path it works with still exist.
    std::unique_ptr<StartupPage> page_;
};

TEST_F(StartupPageTest, ABulkDisableSkipsEntriesAlreadyOffAndCountsFailures) {
    StartupPage& page = openPage();
    const QList<StartupItemResult> items = page.state().listing->items;
    // Ticks two entries that are on and one that is already off, to have a success, a failure and
    // a skipped entry in one run.
    for (int index : {0, 1, 2}) page.tickRow(startupItemKey(items.at(index)), true, false);
    page.changeSelectedStartup(false);
    waitUntilIdle();
    // gamma is already off: only alpha and beta are asked, beta fails.
    ASSERT_EQ(bridge_->callsOf("set-startup").size(), 2);
    EXPECT_TRUE(bridge_->callsOf("set-startup").at(0).at(2).startsWith("alpha"));
    const MessageBar* bar = MessageBar::shownOver(&page);
    ASSERT_NE(bar, nullptr);
    // The skipped gamma appears in neither number: 2 calls were sent, 1 succeeded and 1 failed.
    EXPECT_EQ(bar->text(), "Изменено записей: 1. Не удалось изменить: 1.");
    EXPECT_EQ(bar->kind(), MessageBar::Kind::Caution);
    EXPECT_EQ(bar->background(), QColor(0xFF, 0x8A, 0x3D));
    // The ticks are gone after the run, even that of beta, whose change failed.
    EXPECT_EQ(page.state().selection.selectedCount(), 0);
    // User entries are changed without a question; the system daemon further down is the one that
    // asks.
    EXPECT_TRUE(prompts_.dialogs.isEmpty());
}

TEST_F(StartupPageTest, AChangingEntrysSwitchAndSpinnerCrossFadeIntoEachOther) {
    bridge_ = InMemoryBridge::answering(startupBridge(std::make_shared<json>(kItems)));
    auto held = std::make_shared<HeldChanges>(bridge_);
    StartupPage& page = openPageOver(held);
    // Returns while the change is still under way, because the held bridge does not answer; the
    // page stays busy for as long as the first half of the test looks at it.
    page.changeStartup(page.state().listing->items.at(0), false);

    CrossFade* toSpinner = shown<CrossFade>(&page, "startupStateFade");
    ASSERT_NE(toSpinner, nullptr);
    ASSERT_NE(qobject_cast<ToggleSwitch*>(toSpinner->outgoing()), nullptr);
    // The fading switch must not take clicks, or a click during the animation could start a second
    // change of the same entry.
    EXPECT_TRUE(toSpinner->outgoing()->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_NE(qobject_cast<BusySpinner*>(toSpinner->incoming()), nullptr);
    waitForFade(*toSpinner);
    // Once the fade is over the old widget is let go, and only the incoming one remains.
    EXPECT_EQ(toSpinner->outgoing(), nullptr);
    EXPECT_EQ(toSpinner->incoming()->graphicsEffect(), nullptr) << "the spinner paints at full opacity";
    EXPECT_TRUE(page.state().busyMarker);

    held->release();
    waitUntilIdle();
    // Looked up again rather than reusing the first pointer. The fade back must still be running
    // here, because the next check needs its outgoing spinner, so don't add a longer wait before
    // it.
    CrossFade* toSwitch = shown<CrossFade>(&page, "startupStateFade");
    ASSERT_NE(toSwitch, nullptr);
    ASSERT_NE(qobject_cast<BusySpinner*>(toSwitch->outgoing()), nullptr);
    auto* toggle = qobject_cast<ToggleSwitch*>(toSwitch->incoming());
    ASSERT_NE(toggle, nullptr);
    waitForFade(*toSwitch);
    EXPECT_EQ(toSwitch->outgoing(), nullptr);
    // No opacity effect may be left on the switch after the fade, just as with the spinner.
    EXPECT_EQ(toggle->graphicsEffect(), nullptr);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(toggle->isEnabled());

    // At its end state the switch works again.
    toggle->click();
    // value_or("") makes an unset marker fail the comparison instead of reading an empty optional.
    // The marker is read right after the click, before the event loop can deliver the answer.
    EXPECT_EQ(page.state().busyMarker.value_or(""), page.state().listing->items.at(0).id);
    waitUntilIdle();
    // One call turned the entry off, the click sent the second.
    EXPECT_EQ(bridge_->callsOf("set-startup").size(), 2);
}

TEST_F(StartupPageTest, ASystemDaemonCannotBeRemovedAndAsksBeforeAChange) {
    StartupPage& page = openPage();
    page.selectRow(3);
    // Lets pending events run so that the details show the newly selected row before its widgets
    // are read.
    QCoreApplication::processEvents();
    const QPushButton* remove = shown<QPushButton>(&page, "removeButton");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Удаление недоступно");
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(detailValues().last(), "Доступно с правами администратора");

    // No answer is scripted yet, so the question counts as declined: the prompt is recorded but no
    // set-startup goes out.
    page.changeStartup(page.state().listing->items.at(3), false);
    waitUntilIdle();
    EXPECT_EQ(prompts_.titles(), QStringList{"Отключить системную запись?"});
    EXPECT_TRUE(bridge_->callsOf("set-startup").isEmpty());

    // With one yes scripted the same change goes through, and it is the only call the bridge has
    // seen.
    prompts_.answers = {true};
    page.changeStartup(page.state().listing->items.at(3), false);
    waitUntilIdle();
    EXPECT_EQ(bridge_->callsOf("set-startup").size(), 1);
    ASSERT_NE(MessageBar::shownOver(&page), nullptr);
    EXPECT_EQ(MessageBar::shownOver(&page)->text(), "«daemon» отключено из автозагрузки.");
}

TEST_F(StartupPageTest, AProtectedEntryShowsALockAndDisabledControls) {
    StartupPage& page = openPage();
    page.selectRow(4);
    QCoreApplication::processEvents();
    for (const char* name : {"revealButton", "switchStateButton", "removeButton"}) {
        const QPushButton* button = shown<QPushButton>(&page, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    // The refusal comes without a bridge call to wait for, so the message bar is read at once.
    page.changeStartup(page.state().listing->items.at(4), true);
    EXPECT_EQ(MessageBar::shownOver(&page)->kind(), MessageBar::Kind::Caution);
    // Of the five entries only the locked one can't be ticked; the system daemon still can.
    EXPECT_EQ(page.selectableKeys().size(), 4);
}

TEST_F(StartupPageTest, AQueryMatchingNothingEmptiesTableAndDetails) {
    StartupPage& page = openPage();
    // No entry contains this text, so both the table and the details must switch to their empty
    // views.
    page.setQuery("zzz");
    QCoreApplication::processEvents();
    ASSERT_NE(shown<QWidget>(&page, "startupEmpty"), nullptr);
    ASSERT_NE(shown<QWidget>(&page, "detailsEmpty"), nullptr);
    // Matches gamma alone. Clearing the query afterwards brings back all five and highlights the
    // first row again.
    page.setQuery("gam");
    EXPECT_EQ(page.visibleItems().size(), 1);
    page.setQuery("");
    EXPECT_EQ(page.visibleItems().size(), 5);
    EXPECT_EQ(page.state().selectedIndex, 0);
}

TEST_F(StartupPageTest, ATypedPathIsAddedTrimmedAndBlanksDoNothing) {
    StartupPage& page = openPage();
    // Spaces are not an empty string, so the presenter does accept the dialog here; what is tested
    // is that a blank path sends nothing, not that a cancelled dialog does.
    typedPath_ = "   ";
    page.addStartup();
    waitUntilIdle();
    EXPECT_TRUE(bridge_->callsOf("add-startup").isEmpty());
    // The spaces at both ends must be gone from the argument that reaches the bridge.
    typedPath_ = "  /Applications/Notes.app  ";
    page.addStartup();
    waitUntilIdle();
    ASSERT_EQ(bridge_->callsOf("add-startup").size(), 1);
    EXPECT_EQ(bridge_->callsOf("add-startup").first(),
              (QStringList{"add-startup", "--path", "/Applications/Notes.app"}));
    EXPECT_EQ(MessageBar::shownOver(&page)->text(), "Программа добавлена в автозагрузку.");
}

TEST_F(StartupPageTest, NarrowPagesStackTheTableAboveTheDetails) {
    // 700 is narrow enough for the stacked layout; the other tests use the default of 1200.
    StartupPage& page = openPage(700);
    QCoreApplication::processEvents();
    const QWidget* table = shown<QWidget>(&page, "startupTableCard");
    const QWidget* details = shown<QWidget>(&page, "startupDetailCard");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(table->height(), 500);
    // The two cards may have different parents, so their corners are mapped into page coordinates
    // before they are compared.
    EXPECT_GT(details->mapTo(&page, QPoint()).y(), table->mapTo(&page, QPoint()).y());
}

// Forty entries, enough for the rows to scroll; the names carry their number.
std::shared_ptr<json> manyStartupEntries() {
    auto items = std::make_shared<json>(json::array());
    for (int number = 0; number < 40; ++number)
        items->push_back(item("entry" + std::to_string(number), "User LaunchAgents", number % 2 == 0));
    return items;
}

TEST_F(StartupPageTest, ARefreshKeepsTheWidgetsTheScrollPositionAndTheFocus) {
    // The test keeps this pointer to change an entry behind the page's back before the refresh.
    const std::shared_ptr<json> items = manyStartupEntries();
    bridge_ = InMemoryBridge::answering(startupBridge(items));
    StartupPage& page = openPageOver(bridge_);
    // hasFocus is true only within the active window, so without this the focus check at the end
    // could not succeed.
    QApplication::setActiveWindow(&page);
    auto* table = page.findChild<StartupTable*>();
    ASSERT_NE(table, nullptr);
    QLineEdit* search = table->searchField();
    QScrollArea* rows = table->rowsScroll();
    search->setFocus();
    search->setText("entry");
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand. The query matches all forty entries and no row drops out.
    emit search->textEdited("entry");
    QCoreApplication::processEvents();
    // A scroll bar limits its value to the maximum; with a smaller one, setValue(300) would land
    // elsewhere and the later check for 300 would fail for the wrong reason.
    ASSERT_GT(rows->verticalScrollBar()->maximum(), 300);
    rows->verticalScrollBar()->setValue(300);
    const QList<QWidget*> rowViews = page.findChildren<QWidget*>("startupRow");
    ASSERT_EQ(rowViews.size(), 40);

    // A session change keeps the highlighted row and the ticks.
    const QString ticked = startupItemKey(page.visibleItems().at(31));
    // Row 30 is highlighted while 31 and 33 are ticked, so the highlight and the ticks can't be
    // confused with each other.
    page.selectRow(30);
    page.tickRow(ticked, true, false);
    page.tickRow(startupItemKey(page.visibleItems().at(33)), true, false);
    EXPECT_EQ(page.state().selectedIndex, 30);
    EXPECT_TRUE(page.state().selection.contains(ticked));

    // The refresh button lists again, with new data.
    (*items)[35]["name"] = "renamed";
    // Entry 35 has a new name but its old id and path. The path still contains the query "entry",
    // and the row stays in the table.
    page.findChild<QAbstractButton*>("refreshButton")->click();
    // The wait holds only if the click has already set loading; otherwise it would end at once on
    // the old listing.
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().loading; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(page.findChild<StartupTable*>(), table);
    EXPECT_EQ(table->rowsScroll(), rows);
    // Compares pointers: the refresh must put new data into the existing rows, since rebuilt ones
    // would lose the scroll position and the focus.
    EXPECT_EQ(page.findChildren<QWidget*>("startupRow"), rowViews) << "the same row widgets";
    EXPECT_EQ(rows->verticalScrollBar()->value(), 300);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->text(), "entry");
    EXPECT_TRUE(shownTexts(rows->widget()).contains("renamed"));
    // A fresh listing highlights its first row and ticks nothing, as every listing does.
    EXPECT_EQ(page.state().selectedIndex, 0);
    EXPECT_EQ(page.state().selection.selectedCount(), 0);
}

TEST(StartupAddDialogTest, OffersAMacPathAndFallsBackToTheFileDialog) {
    bool pickerAsked = false;
    QString offeredTitle;
    // Plays the user in the file dialog: it emits fileSelected as a real choice would, and copies
    // the title before the dialog is deleted.
    const DialogPresenter choosing = [&offeredTitle](QDialog* dialog) -> QCoro::Task<int> {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        int result = QDialog::Rejected;
        if (files != nullptr) {
            offeredTitle = files->windowTitle();
            emit files->fileSelected("/Applications/Notes.app");
            result = QDialog::Accepted;
        }
        delete dialog;
        co_return result;
    };
    StartupAddDialog dialog(
        [&pickerAsked]() -> QCoro::Task<std::optional<QString>> {
            pickerAsked = true;
            // The co_return below is not reached, but it makes the lambda a coroutine. The
            // exception is thus kept in the task and comes out where the dialog awaits it, not at
            // the call.
            throw startup_failure::fromBridge("startup_picker_unavailable");
            co_return std::nullopt;
        },
        choosing);
    EXPECT_EQ(dialog.pathField()->placeholderText(), "C:\\Program Files\\Example\\Example.exe");
    // Runs the whole chain: the first picker fails, the file dialog is presented instead, and its
    // choice lands in the path field.
    blockingWait(dialog.pickFile());
    EXPECT_TRUE(pickerAsked);
    EXPECT_EQ(offeredTitle, "Выберите программу или файл для автозагрузки");
    EXPECT_EQ(dialog.pathField()->text(), "/Applications/Notes.app");
    EXPECT_EQ(MessageBar::shownOver(&dialog), nullptr) << "nothing failed for the user";
}

TEST(StartupFailures, AnUnavailableChooserIsToldInWordsNotByItsCode) {
    const QString message = startupErrorMessage("startup_picker_unavailable");
    EXPECT_FALSE(message.contains("startup_picker_unavailable"));
    EXPECT_EQ(message, "Не удалось открыть окно выбора файла. Укажите путь к программе или файлу вручную.");
}

}  // namespace
