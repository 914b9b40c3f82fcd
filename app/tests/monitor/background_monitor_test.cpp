/*
 * Runs the background monitor against a scripted bridge and a fake host. A test writes a reading
 * to a file, poll() fetches it through the bridge, and the monitor either sends a Trash hint or
 * counts hits for its system hints, which go to the host after enough hits. The fake host records
 * what arrives, so tests look at its calls and at the hit counts. Time is a variable moved by
 * hand; the last test alone uses a running timer.
 */
#include "domain/monitor/background_monitor.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "fake_host.h"
#include "l10n/app_locale_scope.h"
#include "platform/blocking_wait.h"
#include "platform/method_channel.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using namespace std::chrono_literals;

// Answers the system monitor with the reading the test left in
// $HOME/reading.json, or fails when there is none.
const char* const readingBridge = R"(
path = os.path.join(HOME, "reading.json")
if args[0] == "system-monitor" and os.path.exists(path):
    emit({"protocol_version": 1, "status": "ok", "source": "core", "snapshot": json.load(open(path))})
else: fail("unavailable"))";

class BackgroundMonitorTest : public BridgeClientTest {
  protected:
    // A reading of a healthy machine with CHANGES applied.
    void setReading(const nlohmann::json& changes) {
        // 500LL << 30 is 500 GiB; the LL is needed because the shift would overflow an int. Each
        // call starts from these values again, so changes from an earlier call do not carry over.
        nlohmann::json reading = {{"disk_total_bytes", 500LL << 30},
                                  {"disk_available_bytes", 200LL << 30},
                                  {"memory_total_bytes", 16LL << 30},
                                  {"memory_available_bytes", 8LL << 30},
                                  {"cpu_percent", 10.0},
                                  {"cpu_temperature_celsius", 50},
                                  {"storage_temperature_celsius", 40},
                                  {"trash_bytes", 0}};
        reading.update(changes);
        writeTestFile(home_.path() + "/reading.json", QByteArray::fromStdString(reading.dump()));
    }

    void poll() { blockingWait(monitor_.poll()); }

    QList<std::pair<QString, QVariant>> hints() const { return host_.calls; }

    // Members are built from top to bottom and monitor_ uses those above it, so it has to stay
    // last; it is then also destroyed first.
    FakeBridge bridge_{readingBridge};
    BridgeClients clients_{journal_, exclusions_, candidatesOf({bridge_.path()})};
    MethodChannel channel_{trayChannelName()};
    FakeHost host_{channel_.hostEnd()};
    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::from_time_t(1'700'000'000);
    QString language_ = QStringLiteral("Русский");
    std::unique_ptr<QTimer> timer_;
    // The two lambdas read language_ and now_ at each call, so a test switches language or time by
    // assigning to the member.
    BackgroundMonitor monitor_{
        clients_.inspections,         channel_.appEnd(), timer_,
        [this] { return language_; }, nullptr,           MonitorPollTiming{15s, [this] { return now_; }}};
};

TEST_F(BackgroundMonitorTest, TrashHintFromTwoGibibytesAndNoSystemHintInThatPoll) {
    // 2147483647 is one byte short of 2 GiB (2³¹), so no Trash hint is sent and the 99% load is
    // counted.
    setReading({{"trash_bytes", 2'147'483'647LL}, {"cpu_percent", 99.0}});
    poll();
    EXPECT_TRUE(hints().isEmpty());
    EXPECT_EQ(monitor_.suggestions().hits("cpu_load"), 1);

    setReading({{"trash_bytes", 2'147'483'648LL}, {"cpu_percent", 99.0}});
    now_ += 15s;
    poll();
    ASSERT_EQ(hints().size(), 1);
    EXPECT_EQ(hints()[0].first, "showTrashSuggestion");
    // The whole amount counts as added, not the one byte gained since the poll before, which sent
    // no hint.
    const QVariantMap expected{{"added_bytes", qint64{2'147'483'648}},
                               {"trash_bytes", qint64{2'147'483'648}}};
    EXPECT_EQ(hints()[0].second, QVariant(expected));
    // The system hints were not looked at in that poll.
    EXPECT_EQ(monitor_.suggestions().hits("cpu_load"), 1);

    // Exactly two hours later: no second Trash hint, so the system hints are looked at.
    now_ += 2h;
    poll();
    EXPECT_EQ(host_.argumentsOf("showTrashSuggestion").size(), 1);
    EXPECT_EQ(monitor_.suggestions().hits("cpu_load"), 2);
}

// The panel reads every five seconds; a poll that soon after takes that
// reading instead of starting the bridge again, and a staler one is not used.
TEST_F(BackgroundMonitorTest, APollUsesThePanelsRecentReadingInsteadOfItsOwn) {
    // The file holds an empty Trash and the panel's reading 3 GiB, so a Trash hint can come from
    // the panel's reading alone.
    setReading(nlohmann::json::object());
    const nlohmann::json fullTrash = {{"disk_total_bytes", 500LL << 30}, {"disk_available_bytes", 200LL << 30},
                                      {"memory_total_bytes", 16LL << 30}, {"memory_available_bytes", 8LL << 30},
                                      {"trash_bytes", 3LL << 30}};
    monitor_.noteReading(SystemMonitorSnapshot::fromJson(fullTrash, QStringLiteral("core")));
    now_ += 5s;
    poll();
    EXPECT_TRUE(bridge_.calls().isEmpty());
    EXPECT_EQ(host_.argumentsOf("showTrashSuggestion").size(), 1);

    // At exactly 5 s the reading was still used; 1 ms more makes it too old, and the bridge is
    // started.
    now_ += 1ms;
    poll();
    EXPECT_EQ(bridge_.calls().size(), 1);
}

TEST_F(BackgroundMonitorTest, TemperatureHintAtTheThirdPollInTheSettingsLanguage) {
    language_ = QStringLiteral("English");
    setReading({{"cpu_temperature_celsius", 93}});
    for (int poll_ = 1; poll_ <= 2; ++poll_) {
        poll();
        now_ += 15s;
    }
    EXPECT_TRUE(hints().isEmpty());
    poll();
    ASSERT_EQ(hints().size(), 1);
    EXPECT_EQ(hints()[0].first, "showSystemSuggestion");
    const QVariantMap notice = hints()[0].second.toMap();
    EXPECT_EQ(notice.value("action"), "main");
    EXPECT_EQ(notice.value("title"),
              AppLocaleScope::translateForLanguage("English", "Высокая температура процессора"));
    // Guards the check above: an untranslated title would be equal on both sides there.
    EXPECT_NE(notice.value("title"), "Высокая температура процессора");
    EXPECT_EQ(notice.value("message"), "Temperature 93°C stays above the safe operating range.");

    for (int poll_ = 1; poll_ <= 3; ++poll_) {
        now_ += 15s;
        poll();
    }
    EXPECT_EQ(hints().size(), 1);
}

TEST_F(BackgroundMonitorTest, AShownHintIsSentAgainInTheNewLanguageAndATrashHintEndsThat) {
    blockingWait(monitor_.retranslateShownSuggestion());
    EXPECT_TRUE(hints().isEmpty()) << "nothing shown yet";

    // 5 GiB free of 500 GiB is 1%; two polls are enough for this hint, where the temperature takes
    // three.
    setReading({{"disk_available_bytes", 5LL << 30}});
    for (int poll_ = 1; poll_ <= 2; ++poll_) {
        poll();
        now_ += 15s;
    }
    ASSERT_EQ(host_.argumentsOf("showSystemSuggestion").size(), 1);
    EXPECT_EQ(host_.argumentsOf("showSystemSuggestion")[0].value("message"),
              "Свободно 5,00 ГБ. Проверьте безопасный план очистки.");

    // Changing the language sends nothing by itself; the caller has to ask for the shown hint
    // again, which goes out as an update rather than a new hint, with the amount rewritten as
    // "5.00 GB".
    language_ = QStringLiteral("English");
    blockingWait(monitor_.retranslateShownSuggestion());
    const QList<QVariantMap> updates = host_.argumentsOf("updateSystemSuggestion");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].value("action"), "cleanup");
    EXPECT_EQ(updates[0].value("title"),
              AppLocaleScope::translateForLanguage("English", "На диске заканчивается место"));
    EXPECT_TRUE(updates[0].value("message").toString().contains("5.00 GB")) << updates[0].value("message").toString().toStdString();

    setReading({{"trash_bytes", 3LL << 30}});
    now_ += 15s;
    poll();
    ASSERT_EQ(host_.argumentsOf("showTrashSuggestion").size(), 1);
    blockingWait(monitor_.retranslateShownSuggestion());
    EXPECT_EQ(host_.argumentsOf("updateSystemSuggestion").size(), 1) << "the Trash hint replaced it";
}

TEST_F(BackgroundMonitorTest, UnavailableReadingChangesNoCount) {
    setReading({{"cpu_percent", 99.0}});
    poll();
    ASSERT_EQ(monitor_.suggestions().hits("cpu_load"), 1);
    // Without the file the script answers with a failure. The poll then ends quietly: the count
    // stays at 1 instead of rising or starting again.
    QFile::remove(home_.path() + "/reading.json");
    poll();
    EXPECT_EQ(monitor_.suggestions().hits("cpu_load"), 1);
    EXPECT_TRUE(hints().isEmpty());
    EXPECT_FALSE(monitor_.pollRunning());
}

TEST_F(BackgroundMonitorTest, HostWithoutHandlerStillGetsTheSystemHintsConsidered) {
    // With no handler the Trash hint reaches nobody, and the poll goes on to the system hints; an
    // error reply, in the next test, ends it instead.
    channel_.hostEnd().clearHandler();
    setReading({{"trash_bytes", 3LL << 30}, {"cpu_percent", 99.0}});
    poll();
    EXPECT_EQ(monitor_.suggestions().hits("cpu_load"), 1);
    EXPECT_FALSE(monitor_.pollRunning());
}

TEST_F(BackgroundMonitorTest, HostErrorEndsThePollWithTheError) {
    FakeHost failing(channel_.hostEnd(), [](const QString&, const QVariant&) {
        return ChannelReply::error("broken", "no panel");
    });
    setReading({{"trash_bytes", 3LL << 30}, {"cpu_percent", 99.0}});
    EXPECT_THROW(poll(), std::runtime_error);
    // The running mark has to be cleared on the error path too, or later polls would be taken for
    // overlapping ones and do nothing.
    EXPECT_FALSE(monitor_.pollRunning());
    EXPECT_EQ(monitor_.suggestions().hits("cpu_load"), 0);
}

TEST_F(BackgroundMonitorTest, TickWhilePollWaitsDoesNothing) {
    setReading(nlohmann::json::object());
    bool first = false;
    bool second = false;
    // The first poll is left waiting for the bridge, so the second starts while it runs and
    // finishes without a call of its own: two polls, one bridge call.
    QCoro::connect(monitor_.poll(), &monitor_, [&first] { first = true; });
    QCoro::connect(monitor_.poll(), &monitor_, [&second] { second = true; });
    EXPECT_TRUE(runEventLoopUntil([&first, &second] { return first && second; }));
    EXPECT_EQ(bridge_.calls().size(), 1);
}

TEST_F(BackgroundMonitorTest, PollsAtOnceThenEveryIntervalWhileNotificationsAreOn) {
    // Declared before the monitor that fills and clears it, so it outlives that monitor.
    std::unique_ptr<QTimer> timer;
    BackgroundMonitor quick(
        clients_.inspections, channel_.appEnd(), timer, [] { return QStringLiteral("Русский"); }, nullptr,
        MonitorPollTiming{50ms, [this] { return now_; }});
    setReading(nlohmann::json::object());
    quick.restart(true);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
    // True before the event loop has run: restart() itself starts the first poll, so the second
    // bridge call below comes from the timer.
    EXPECT_TRUE(quick.pollRunning());
    EXPECT_TRUE(runEventLoopUntil([this] { return bridge_.calls().size() >= 2; }));

    quick.restart(false);
    EXPECT_EQ(timer, nullptr);
    // Switching off removes the timer but lets a running poll end, so calls are counted only after
    // that.
    EXPECT_TRUE(runEventLoopUntil([&quick] { return !quick.pollRunning(); }));
    const qsizetype calls = bridge_.calls().size();
    // 200 ms is four intervals of 50 ms, long enough for a leftover timer to show itself.
    runEventLoopFor(200ms);
    EXPECT_EQ(bridge_.calls().size(), calls);
}

}  // namespace
