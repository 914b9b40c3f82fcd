/*
 * Drives the installation monitor page through its buttons and checks the texts, button states,
 * scroll position and focus that result. The fixture puts a real monitor service on an in-memory
 * bridge, so a click travels from the page to a bridge call and the answer comes back as labels.
 * Tests steer it by changing the listed applications, the answer delay and the clock, which the
 * fixture's lambdas read afresh on each call. Checks end asynchronously, so a test runs the event
 * loop until the state is no longer busy before it reads results.
 */
#include "ui/pages/applications/installation_monitor_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <nlohmann/json.hpp>

#include "bridge/bridge_runner.h"
#include "bridge_client_test.h"
#include "domain/applications/installation_monitor_service.h"
#include "domain/journal/journal_recorder.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "qt_printers.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/pages/applications/installation_monitor_cards.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr std::chrono::sys_seconds kNoon{std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 12h};

// The monitor page over a bridge that lists the applications in INSTALLED_,
// each answer after DELAY_.
class InstallationMonitorPageTest : public BridgeClientTest {
  protected:
    // The default interval of an hour keeps live ticks out of tests that don't ask for them. With
    // a stored baseline, opening also runs a check, so the wait covers that scan too.
    InstallationMonitorPage& openPage(std::chrono::milliseconds liveInterval = 1h) {
        page_ = std::make_unique<InstallationMonitorPage>(service_, liveInterval);
        page_->start();
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().busy; }));
        return *page_;
    }

    // Goes straight to the service, before any page exists, and costs one scan that later counts
    // include.
    void writeBaseline() { blockingWait(service_->createBaseline()); }

    // A call counts as soon as it is made, even while its delayed answer is still pending.
    qsizetype scans() const { return bridge_->callsOf("installed-applications").size(); }

    // The texts of the content on show; replaced content waits for its deletion hidden.
    QStringList texts(const QString& name = {}) const {
        QStringList shown;
        // A null name matches children of every name.
        for (const AppText* text : page_->findChildren<AppText*>(name)) {
            // Most tests never show the page, so isVisible() would be false throughout;
            // isVisibleTo() asks whether the text would appear if the page did.
            if (text->isVisibleTo(page_.get())) shown.append(text->displayedText());
        }
        return shown;
    }

    QString errorText() const { return texts("monitorError").join('\n'); }

    // Which of the three buttons can be pressed: new baseline, check, live.
    std::vector<bool> enabledButtons() const {
        return {page_->baselineButton()->isEnabled(), page_->checkButton()->isEnabled(),
                page_->liveButton()->isEnabled()};
    }

    json installed_ = json::array({{{"id", std::string(64, 'a')}, {"name", "Alpha"}, {"version", "1.0"}},
                                   {{"id", std::string(64, 'b')}, {"name", "Beta"}, {"version", "3"}}});
    std::chrono::milliseconds delay_{0};
    std::chrono::system_clock::time_point now_{kNoon + 7s + 123ms};
    // The lambda captures this, so a test can change the list or the delay between two scans
    // without building a new bridge.
    std::shared_ptr<InMemoryBridge> bridge_ = InMemoryBridge::answering([this](const QStringList&) {
        InMemoryReply reply = InMemoryReply::answer(
            {{"protocol_version", 1}, {"status", "ok"}, {"source", "core"}, {"items", installed_}});
        reply.delay = delay_;
        return reply;
    });
    BridgeRunner runner_{journalRecorder(journal_), bridge_};
    // Shared ownership lets a running check keep the service alive after the page and the fixture
    // have let go of it.
    std::shared_ptr<InstallationMonitorService> service_ = std::make_shared<InstallationMonitorService>(
        ApplicationService(runner_), journal_, [this] { return now_; });
    // Declared last and so destroyed first, while the service, runner and bridge still exist.
    std::unique_ptr<InstallationMonitorPage> page_;
};

TEST_F(InstallationMonitorPageTest, WithoutAFileOnlyANewBaselineIsOffered) {
    InstallationMonitorPage& page = openPage();

    // Without a stored file, opening the page doesn't ask the bridge for anything.
    EXPECT_EQ(scans(), 0);
    EXPECT_TRUE(texts().contains("Исходная точка ещё не создана"));
    EXPECT_TRUE(texts().contains("После исходной точки изменений не обнаружено."));
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, false}));

    page.baselineButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().busy; }));
    EXPECT_EQ(scans(), 1);
    EXPECT_TRUE(texts().contains("Мониторинг готов"));
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, true, true}));
}

TEST_F(InstallationMonitorPageTest, WithAFileAChangeIsShownAtOnceWithTheCountAndTime) {
    writeBaseline();
    installed_[0]["version"] = "1.1";
    // Moves the clock so that the time on show can only come from the check at opening, not from
    // the baseline.
    now_ += 1s;

    openPage();

    // One scan wrote the baseline and one came from opening the page.
    EXPECT_EQ(scans(), 2);
    const QString time = installationMonitorTimeText(std::chrono::floor<std::chrono::microseconds>(now_));
    EXPECT_TRUE(texts().contains("Приложений: 2 · Последняя проверка: " + time))
        << texts().join('\n').toStdString();
    EXPECT_TRUE(texts().contains("Alpha"));
    EXPECT_TRUE(texts().contains("1.0 → 1.1"));
    EXPECT_TRUE(texts().contains("Обновлено"));
}

TEST(InstallationMonitorTimeText, ShowsMillisecondsAndMicrosecondsOnlyWhenThereAreAny) {
    // The fraction has three digits or six, nothing in between.
    const QRegularExpression form(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}([0-9]{3})?$");
    const std::chrono::sys_time<std::chrono::microseconds> noon{kNoon};
    // Only the end of the text is compared: 123456us must give .123456, while a whole second still
    // shows .000.
    for (const auto& [time, ending] : std::vector<std::pair<InstallationMonitorTime, QString>>{
             {noon + 7s + 123ms, ":07.123"}, {noon + 7s + 123456us, ":07.123456"}, {noon, ":00.000"}}) {
        const QString text = installationMonitorTimeText(time);
        EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        EXPECT_TRUE(text.endsWith(ending)) << text.toStdString();
    }
}

TEST_F(InstallationMonitorPageTest, LiveChecksAtOnceThenOnEveryTickUntilStopped) {
    writeBaseline();
    InstallationMonitorPage& page = openPage(30ms);
    ASSERT_EQ(scans(), 2);

    page.liveButton()->click();
    // Both flags are set within the click itself, since the event loop hasn't run again yet.
    EXPECT_TRUE(page.state().live);
    EXPECT_TRUE(page.state().busy);
    EXPECT_TRUE(texts().contains("Мониторинг активен"));
    EXPECT_EQ(page.liveButton()->sourceText(), "Остановить");
    // Two scans precede the click and the immediate check makes three, so reaching five takes at
    // least two ticks.
    ASSERT_TRUE(runEventLoopUntil([this] { return scans() >= 5; }));

    page.liveButton()->click();
    // Stopping doesn't cancel a check in progress, so its end is awaited before the count is
    // taken. The 150ms that follow would hold five ticks of 30ms.
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().busy; }));
    const qsizetype stopped = scans();
    runEventLoopFor(150ms);
    EXPECT_EQ(scans(), stopped);
    EXPECT_EQ(page.liveButton()->sourceText(), "Наблюдать");
}

TEST_F(InstallationMonitorPageTest, ATickDuringARunningCheckIsSkipped) {
    writeBaseline();
    InstallationMonitorPage& page = openPage(20ms);
    // Set only after opening, so that just the next check is slow.
    delay_ = 300ms;

    page.checkButton()->click();
    page.liveButton()->click();
    runEventLoopFor(200ms);
    // Baseline, opening and the clicked check make three. Neither the immediate live check nor the
    // ticks every 20ms add a scan while the 300ms answer is pending.
    EXPECT_EQ(scans(), 3);
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, false, true}));

    // Live is switched off before the wait, or a later tick could make the page busy again.
    page.liveButton()->click();
    EXPECT_TRUE(runEventLoopUntil([&page] { return !page.state().busy; }));
}

TEST_F(InstallationMonitorPageTest, AFailedSaveEndsTheCheckWithItsMessage) {
    writeBaseline();
    InstallationMonitorPage& page = openPage();
    // A folder with something in it occupies the path of the temporary copy, so the save can't
    // write there.
    ASSERT_TRUE(QDir().mkpath(InstallationMonitorService::snapshotPath() + ".tmp/in-the-way"));

    page.checkButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().busy; }));

    EXPECT_EQ(errorText(),
              "Не удалось сохранить историю мониторинга установок. Проверьте доступ к папке "
              "данных Kalvor Ravirov и повторите.");
    // The page holds a result beside the error, and all buttons work again for another try.
    EXPECT_TRUE(page.state().result.has_value());
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, true, true}));
}

TEST_F(InstallationMonitorPageTest, ADamagedFileAsksForANewBaselineThatReplacesIt) {
    writeTestFile(InstallationMonitorService::snapshotPath(), "{\"schema\": 3}");
    InstallationMonitorPage& page = openPage();

    EXPECT_EQ(errorText(),
              "История мониторинга повреждена или имеет неизвестный формат. Создайте новую "
              "исходную точку.");
    // A damaged file leaves the same choice as a missing one: only a new baseline.
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, false}));

    page.baselineButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().busy; }));
    EXPECT_EQ(errorText(), QString());
    EXPECT_TRUE(texts().contains("После исходной точки изменений не обнаружено."));
}

TEST_F(InstallationMonitorPageTest, AClosedPageLetsItsCheckFinish) {
    writeBaseline();
    installed_[1]["version"] = "4";
    delay_ = 100ms;
    // openPage() would wait for the check to end, but this test must close the page while it is
    // running.
    page_ = std::make_unique<InstallationMonitorPage>(service_);
    page_->start();
    const std::weak_ptr<InstallationMonitorService> held = service_;

    page_.reset();
    service_.reset();
    // The page and the fixture's pointer are gone, so whatever still holds the service belongs to
    // the running check.
    ASSERT_FALSE(held.expired());
    ASSERT_TRUE(runEventLoopUntil([&held] { return held.expired(); }));

    // The journal line proves that the check ran through to its comparison and didn't merely
    // release the service.
    EXPECT_TRUE(journal().contains("install_monitor:updated|detected|Beta · 3 → 4"));
}

TEST_F(InstallationMonitorPageTest, ACheckKeepsTheScrollTheFocusAndTheRows) {
    writeBaseline();
    for (int index = 0; index < 40; ++index) {
        installed_.push_back(
            {{"id", std::string(60, 'c') + QString::number(index).rightJustified(4, '0').toStdString()},
             {"name", "Added " + std::to_string(index)},
             {"version", "1"}});
    }
    InstallationMonitorPage& page = openPage();
    page.resize(1000, 700);
    page.show();
    QApplication::setActiveWindow(&page);
    auto* scroll = page.findChild<QScrollArea*>("monitorScroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(runEventLoopUntil([scroll] { return scroll->verticalScrollBar()->maximum() > 0; }));
    // From the middle, a jump to either end would be noticed.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const int position = scroll->verticalScrollBar()->value();
    // The live button stays enabled during a check; a button that gets disabled would lose the
    // focus for that reason alone.
    page.liveButton()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page.liveButton());
    const QList<QWidget*> rows = scroll->widget()->findChildren<QWidget*>();

    installed_[0]["version"] = "2.0";
    now_ += 1s;
    page.checkButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().busy; }));
    EXPECT_TRUE(texts().contains("1.0 → 2.0"));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), position);
    EXPECT_EQ(QApplication::focusWidget(), page.liveButton());
    const QList<QWidget*> after = scroll->widget()->findChildren<QWidget*>();
    // Compares widget pointers: a row for the new change may be added, but each earlier widget
    // must still be there.
    EXPECT_TRUE(
        QSet<QWidget*>(after.begin(), after.end()).contains(QSet<QWidget*>(rows.begin(), rows.end())));
}

}  // namespace
