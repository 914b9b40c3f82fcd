/*
 * Drives the tray channel from the host's end against a running shell and checks the replies, the
 * shell's state and what the host was sent. The bridge script looks up its answers in files under
 * the temporary home on each run, so a test can change a reading or a refusal after the shell has
 * started. Tests that need many host answers, or a handler that outlives the shell, build their
 * own TrayCommandHandler and call it directly. Such a handler still reaches the host through the
 * channel's app end, where the fake host installed last answers.
 */
#include "shell/tray_command_handler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "bridge/cleanup_failures.h"
#include "domain/monitor/background_monitor.h"
#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "fake_host.h"
#include "l10n/native_monitor_strings.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"
#include "system_monitor_snapshot_keys.h"
#include "welcome_closing.h"

namespace {

using namespace std::chrono_literals;

// 1024 cubed. The 64-bit type matters: 64 * kGibibyte is 68,719,476,736, which does not fit a
// 32-bit int.
constexpr qint64 kGibibyte = 1'073'741'824;

// The system monitor answers the reading left in $HOME/reading.json, or fails
// when there is none. The Trash is already empty, unless $HOME/trash-refused
// names the code the bridge refuses with.
const char* const trayBridge = R"(
reading = os.path.join(HOME, "reading.json")
refused = os.path.join(HOME, "trash-refused")
if args[0] == "system-monitor" and os.path.exists(reading):
    emit({"protocol_version": 1, "status": "ok", "source": "core", "snapshot": json.load(open(reading))})
elif args[0] == "empty-trash" and os.path.exists(refused):
    fail(open(refused).read())
elif args[0] == "empty-trash":
    emit({"protocol_version": 1, "status": "completed", "source": "core", "removed_bytes": 0,
          "removed_size": "0 Б", "remaining_bytes": 0,
          "snapshot": {"memory_total_bytes": 8589934592, "trash_bytes": 0}})
elif args[0] == "set-automation": emit({"protocol_version": 1, "status": "completed", "source": "core"})
else: fail("not_implemented"))";

// Compared as a set with the result of keysOf(), so a missing key and an extra key both fail,
// whatever order the header lists them in.
const std::set<QString> kSnapshotKeys(kSystemMonitorSnapshotKeys.begin(), kSystemMonitorSnapshotKeys.end());

std::set<QString> keysOf(const QVariantMap& map) {
    // Held in a local because both iterators must come from the same list; two calls of map.keys()
    // would give iterators into different temporaries.
    const QStringList keys = map.keys();
    return {keys.cbegin(), keys.cend()};
}

// A started, shown shell whose host is a recording stand-in.
class TrayChannelTest : public ::testing::Test {
  protected:
    // The body runs before the members are destroyed, so the shell goes while its services, host
    // and bridge still exist, and bridge processes it started are waited for before the temporary
    // home goes.
    ~TrayChannelTest() override {
        closeShell();
        EXPECT_TRUE(settleChildProcesses());
    }

    // The first start's welcome dialog is closed first: nothing waits on it when the shell goes.
    void closeShell() {
        // Null when a test started no shell or has closed it already, which lets the destructor
        // repeat the call.
        if (shell_ == nullptr) return;
        closeWelcomeDialog(*shell_);
        shell_.reset();
    }

    // The reference is valid until closeShell() destroys the shell. Work begun here goes on in the
    // event loop, so tests wait for its effects instead of expecting them on return.
    KalvorRavirov& startShell() {
        shell_ = std::make_unique<KalvorRavirov>(services_, ShellStartFlags{});
        shell_->start();
        shell_->show();
        return *shell_;
    }

    MethodChannelEnd& hostEnd() { return services_.trayChannel->hostEnd(); }

    // Sends from the host's end and blocks until the reply is there. With no shell listening the
    // reply has the kind NoHandler, so this returns in that case too.
    ChannelReply call(const QString& method, const QVariant& argument = {}) {
        return blockingWait(hostEnd().invoke(method, argument));
    }

    // Takes effect at the next system-monitor call. Until a test calls this, that command falls
    // through to the script's last branch and fails.
    void setReading(const nlohmann::json& reading) {
        writeTestFile(home_.path() + "/reading.json", QByteArray::fromStdString(reading.dump()));
    }

    // The order of these members is needed: services_ takes the path of bridge_, and host_ takes
    // its channel end from services_. Destruction runs in reverse, so nothing outlives what it was
    // built from.
    TemporaryHome home_;
    FakeBridge bridge_{trayBridge};
    AppServices services_{candidatesOf({bridge_.path()})};
    FakeHost host_{hostEnd()};
    std::unique_ptr<KalvorRavirov> shell_;
};

// The settings are saved before the shell starts, so it finds them. The first labels go out in
// Russian, before the stored language has been applied, and the second set follows in English; the
// wait for exactly two covers both.
TEST_F(TrayChannelTest, LabelsGoToTheHostAtStartThenInTheStoredLanguage) {
    AppSettings english;
    english.language = "English";
    ASSERT_TRUE(blockingWait(services_.settings.save(english)));
    startShell();
    ASSERT_TRUE(runEventLoopUntil([this] { return host_.argumentsOf("setMonitorStrings").size() == 2; }));
    const QList<QVariantMap> sent = host_.argumentsOf("setMonitorStrings");
    EXPECT_EQ(sent[0].keys(), QStringList{"labels"});
    EXPECT_EQ(sent[0].value("labels"), QVariant(nativeMonitorStringsForLanguage("Русский")));
    EXPECT_EQ(sent[1].value("labels"), QVariant(nativeMonitorStringsForLanguage("English")));
    // The number of labels is part of what the host receives, so adding or removing one means
    // changing this count.
    EXPECT_EQ(sent[0].value("labels").toMap().size(), 68);
}

// A failed reading still answers a value with the full set of keys. Counters fall back to 0 and
// the consumers to an empty list, while the temperature is null, so the host can tell an unknown
// temperature from a measured zero.
TEST_F(TrayChannelTest, SnapshotFromAFailingBridgeIsTheEmptyReading) {
    startShell();
    const ChannelReply reply = call("getMonitorSnapshot");
    ASSERT_TRUE(reply.isValue());
    const QVariantMap snapshot = reply.value.toMap();
    EXPECT_EQ(keysOf(snapshot), kSnapshotKeys);
    EXPECT_EQ(snapshot.value("source"), "unavailable");
    for (const char* key : {"timestamp_ms", "disk_total_bytes", "disk_available_bytes", "memory_total_bytes",
                            "memory_free_bytes", "memory_available_bytes", "trash_bytes",
                            "network_received_bytes", "network_sent_bytes"}) {
        EXPECT_EQ(snapshot.value(key), QVariant(qint64{0})) << key;
    }
    EXPECT_EQ(snapshot.value("cpu_percent"), QVariant(0.0));
    EXPECT_EQ(snapshot.value("memory_consumers"), QVariant(QVariantList{}));
    EXPECT_TRUE(snapshot.value("cpu_temperature_celsius").isNull());
}

TEST_F(TrayChannelTest, SnapshotCarriesTheBridgeReading) {
    startShell();
    // Just three keys are given, yet the answer must hold the whole set: the ones the bridge
    // leaves out are filled in.
    setReading(
        {{"disk_name", "Macintosh HD"}, {"memory_total_bytes", 16 * kGibibyte}, {"cpu_percent", 12.5}});
    const QVariantMap snapshot = call("getMonitorSnapshot").value.toMap();
    EXPECT_EQ(keysOf(snapshot), kSnapshotKeys);
    EXPECT_EQ(snapshot.value("source"), "core");
    EXPECT_EQ(snapshot.value("disk_name"), "Macintosh HD");
    EXPECT_EQ(snapshot.value("memory_total_bytes"), QVariant(16 * kGibibyte));
    EXPECT_EQ(snapshot.value("cpu_percent"), QVariant(12.5));
}

TEST_F(TrayChannelTest, UnknownMethodsAndOpenMainAnswerNull) {
    KalvorRavirov& shell = startShell();
    for (const char* method : {"openMain", "hideWindow", "noSuchMethod"}) {
        // The argument is one that none of these methods uses. An unknown name gets a null value,
        // not an error or a "not implemented" reply.
        const ChannelReply reply = call(method, QVariantMap{{"x", 1}});
        EXPECT_TRUE(reply.isValue()) << method;
        EXPECT_TRUE(reply.value.isNull()) << method;
    }
    EXPECT_EQ(shell.state().selectedPage, Page::Overview);
}

TEST_F(TrayChannelTest, EveryDiskChangeRaisesTheRevision) {
    KalvorRavirov& shell = startShell();
    // Nothing waits between the two sends, so the revision reaches 2 only if each one is counted
    // and they are not merged.
    hostEnd().send("diskInventoryChanged");
    hostEnd().send("diskInventoryChanged");
    EXPECT_TRUE(runEventLoopUntil([&shell] { return shell.state().diskInventoryRevision == 2; }));
}

TEST_F(TrayChannelTest, PageCommandsSelectTheirPages) {
    KalvorRavirov& shell = startShell();
    const std::vector<std::pair<const char*, Page>> cases = {
        {"quickClean", Page::Cleanup},
        {"settings", Page::Settings},
        {"about", Page::About},
        {"quickScan", Page::SystemScan},
    };
    for (const auto& [method, page] : cases) {
        const ChannelReply reply = call(method);
        EXPECT_TRUE(reply.isValue() && reply.value.isNull()) << method;
        EXPECT_EQ(shell.state().selectedPage, page) << method;
    }
    // quickScan is among the cases, so this shows that it opens the scan page without starting a
    // scan.
    EXPECT_EQ(shell.state().scanCounter, 0);
}

TEST_F(TrayChannelTest, QuickScanKeepsTheCheckAlreadyShown) {
    KalvorRavirov& shell = startShell();
    shell.startScan();
    // The pointer is kept to show that the page is the same widget afterwards. A rebuilt page
    // would lose the check on display even if the counter stayed at 1.
    QWidget* const shown = shell.currentPage();
    call("quickScan");
    EXPECT_EQ(shell.state().selectedPage, Page::SystemScan);
    EXPECT_EQ(shell.state().scanCounter, 1);
    EXPECT_EQ(shell.currentPage(), shown);
}

TEST_F(TrayChannelTest, EmptyingAnEmptyTrash) {
    startShell();
    const ChannelReply reply = call("emptyTrash");
    ASSERT_TRUE(reply.isValue());
    const QVariantMap answer = reply.value.toMap();
    EXPECT_EQ(answer.value("success"), true);
    EXPECT_EQ(answer.value("message"), "Корзина уже пуста.");
    EXPECT_EQ(answer.value("removed_bytes"), QVariant(qint64{0}));
    EXPECT_EQ(answer.value("removed_size"), "0 Б");
    EXPECT_EQ(answer.value("remaining_bytes"), QVariant(qint64{0}));
    // The script's 8589934592 bytes are 8 * 1,073,741,824. They come from the snapshot inside the
    // empty-trash reply, since this test leaves no reading for the monitor.
    EXPECT_EQ(answer.value("memory_total_bytes"), QVariant(8 * kGibibyte));
    // A snapshot's 23 keys plus five about the cleanup: success, message, removed_bytes,
    // removed_size and remaining_bytes.
    EXPECT_EQ(answer.size(), 23 + 5);

    // The start page journals its own readings; only the Trash's entry matters here.
    QList<ActivityLogEntry> journal = blockingWait(services_.activityLog.readRecent());
    journal.removeIf([](const ActivityLogEntry& entry) { return entry.operation != "trash:empty"; });
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0].status, "completed");
    EXPECT_EQ(journal[0].details, "Удалено 0 Б; осталось 0 Б");
}

TEST_F(TrayChannelTest, RefusedTrashAnswersTheBridgeClientsMessage) {
    startShell();
    writeTestFile(home_.path() + "/trash-refused", "trash_cleanup_failed");
    const QVariantMap answer = call("emptyTrash").value.toMap();
    // The whole map is compared, so a refusal must carry these two keys and no snapshot.
    const QVariantMap expected{{"success", false},
                               {"message", executionErrorMessage("trash_cleanup_failed")}};
    EXPECT_EQ(answer, expected);
}

TEST_F(TrayChannelTest, ReleaseMemoryWaitsForAFreshReading) {
    // Answers the other methods with plain success, because the starting shell also sends its
    // labels to this host.
    FakeHost releasing(hostEnd(), [](const QString& method, const QVariant&) {
        if (method != u"releaseOwnMemory") return ChannelReply::success();
        return ChannelReply::success(QVariantMap{{"success", true}, {"released_bytes", 64 * kGibibyte}});
    });
    startShell();
    setReading({{"memory_total_bytes", 16 * kGibibyte}});
    const QVariantMap answer = call("releaseMemory").value.toMap();
    // A snapshot's 23 keys plus released_bytes and message.
    EXPECT_EQ(keysOf(answer).size(), 25u);
    // The host claims 64 GiB but the reading gives the machine 16 GiB, so the amount is capped at
    // the smaller of the two.
    EXPECT_EQ(answer.value("released_bytes"), QVariant(16 * kGibibyte));
    EXPECT_EQ(answer.value("message"), "Освобождено 16,00 ГБ");
    EXPECT_EQ(releasing.argumentsOf("releaseOwnMemory").size(), 1);
}

// One host answer and what must come of it. The released amount is what is left after dropping the
// fraction, raising negatives to 0 and capping at the memory total; at 0 the message names no
// amount.
struct ReleaseCase {
    const char* name;
    std::function<ChannelReply()> hostAnswer;
    qint64 released;
    const char* message;
};

TEST_F(TrayChannelTest, ReleasedBytesAsTheHostReportsThem) {
    KalvorRavirov& shell = startShell();
    setReading({{"memory_total_bytes", 16 * kGibibyte}});
    const auto released = [](QVariant bytes) {
        // Captures by value because the returned function is called long after the argument is
        // gone.
        return [bytes] {
            return ChannelReply::success(QVariantMap{{"success", true}, {"released_bytes", bytes}});
        };
    };
    // The message rounds where the number truncates: 1536.9 becomes 1536 bytes, and 1536 / 1024 =
    // 1.5 is shown as 2 КБ. Null, missing and non-map answers count as 0, as does a host that does
    // not implement the method.
    const std::vector<ReleaseCase> cases = {
        {"integer", released(qint64{2048}), 2048, "Освобождено 2 КБ"},
        {"fraction dropped", released(1536.9), 1536, "Освобождено 2 КБ"},
        {"negative", released(qint64{-5}), 0, "Кэши Kalvor Ravirov разгружены"},
        {"null", released(QVariant()), 0, "Кэши Kalvor Ravirov разгружены"},
        {"missing",
         [] {
             return ChannelReply::success(QVariantMap{{"success", true}});
         },
         0, "Кэши Kalvor Ravirov разгружены"},
        {"not a map", [] { return ChannelReply::success(QVariant(qint64{4096})); }, 0,
         "Кэши Kalvor Ravirov разгружены"},
        {"not implemented", [] { return ChannelReply::notImplemented(); }, 0,
         "Кэши Kalvor Ravirov разгружены"},
    };
    // The 0ms replaces the default delay, so the cases do not each sit through it. The 16 GiB
    // reading keeps the cap well above their amounts.
    const TrayCommandHandler handler(&shell, services_.bridge, services_.trayChannel->appEnd(), 0ms);
    for (const ReleaseCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Lives for one pass of the loop, so the captured reference to the case stays valid as
        // long as the host can be called.
        FakeHost host(hostEnd(), [&test](const QString&, const QVariant&) { return test.hostAnswer(); });
        const QVariantMap answer = blockingWait(handler.releaseMemory());
        EXPECT_EQ(answer.value("released_bytes"), QVariant(test.released));
        EXPECT_EQ(answer.value("message"), test.message);
    }
}

TEST_F(TrayChannelTest, ReleaseMemoryFailures) {
    KalvorRavirov& shell = startShell();
    const TrayCommandHandler handler(&shell, services_.bridge, services_.trayChannel->appEnd(), 0ms);

    // No host at all, and an unavailable reading: nothing is known to be released.
    hostEnd().clearHandler();
    QVariantMap answer = blockingWait(handler.releaseMemory());
    EXPECT_EQ(answer.value("source"), "unavailable");
    EXPECT_EQ(answer.value("released_bytes"), QVariant(qint64{0}));
    EXPECT_EQ(answer.value("message"), "Кэши Kalvor Ravirov разгружены");

    // More than the machine has, but the reading knows no total.
    FakeHost boasting(hostEnd(), [](const QString&, const QVariant&) {
        return ChannelReply::success(QVariantMap{{"released_bytes", 64 * kGibibyte}});
    });
    // Without a reading the total is 0 and the cap still applies: the smaller of 64 GiB and 0 is
    // 0.
    answer = blockingWait(handler.releaseMemory());
    EXPECT_EQ(answer.value("released_bytes"), QVariant(qint64{0}));
    EXPECT_EQ(answer.value("message"), "Кэши Kalvor Ravirov разгружены");

    // A value that is present but not a number throws, whereas null or a missing key counts as 0.
    // Likewise an error reply throws, whereas "not implemented" does not.
    FakeHost wrongType(hostEnd(), [](const QString&, const QVariant&) {
        return ChannelReply::success(QVariantMap{{"released_bytes", "a lot"}});
    });
    EXPECT_THROW(blockingWait(handler.releaseMemory()), std::runtime_error);
    FakeHost failing(hostEnd(), [](const QString&, const QVariant&) { return ChannelReply::error("busy"); });
    EXPECT_THROW(blockingWait(handler.releaseMemory()), std::runtime_error);
}

TEST_F(TrayChannelTest, SettingsChangeResendsTheLabelsAndRestartsThePoll) {
    KalvorRavirov& shell = startShell();
    ASSERT_TRUE(runEventLoopUntil([this] { return host_.argumentsOf("setMonitorStrings").size() == 2; }));
    // The start alone creates no poll timer; the settings change below does.
    EXPECT_EQ(shell.timers().monitor, nullptr);

    // Starts from a copy of the current settings, so the language is the only difference.
    AppSettings changed = shell.state().settings;
    changed.language = "Deutsch";
    shell.changeSettings(changed);
    ASSERT_TRUE(runEventLoopUntil([this] { return host_.argumentsOf("setMonitorStrings").size() == 3; }));
    EXPECT_EQ(host_.argumentsOf("setMonitorStrings")[2].value("labels"),
              QVariant(nativeMonitorStringsForLanguage("Deutsch")));
    ASSERT_NE(shell.timers().monitor, nullptr);
    EXPECT_TRUE(shell.timers().monitor->isActive());
    EXPECT_EQ(shell.timers().monitor->interval(), 15000);

    changed.notifications = false;
    shell.changeSettings(changed);
    EXPECT_EQ(shell.timers().monitor, nullptr);
    // Dropping the timer stops further polls but not one already under way, so the test waits for
    // that one to end.
    EXPECT_TRUE(runEventLoopUntil([&shell] { return !shell.backgroundMonitor()->pollRunning(); }));
}

TEST_F(TrayChannelTest, WithoutTheShellCallsFindNoHandlerOrAnswerNull) {
    EXPECT_EQ(call("quickClean").kind, ChannelReply::Kind::NoHandler);
    startShell();
    // The first page's own readings end first.
    ASSERT_TRUE(settleChildProcesses());
    // Counted after the start page's processes have ended; otherwise a late call of theirs would
    // look like one made by the handler.
    const qsizetype callsBefore = bridge_.calls().size();
    // This handler outlives the shell it is given. Afterwards it must answer null without starting
    // a bridge process, while the channel itself reports that no handler is left.
    const TrayCommandHandler handler(shell_.get(), services_.bridge, services_.trayChannel->appEnd());
    closeShell();
    EXPECT_EQ(call("getMonitorSnapshot").kind, ChannelReply::Kind::NoHandler);
    const ChannelReply reply = blockingWait(handler.handle("getMonitorSnapshot", {}));
    EXPECT_TRUE(reply.isValue() && reply.value.isNull());
    EXPECT_EQ(bridge_.calls().size(), callsBefore);
}

}  // namespace
