/*
 * Checks what the main window does by itself after a start: the welcome dialog, the delayed scans
 * and disk capture, notices about damaged files or a past update, and the update check. Each test
 * first prepares files in a fresh home, then calls startShell, which builds the window over a fake
 * bridge, and waits in the event loop for results. The bridge records its calls, and these show
 * which jobs ran. The onboarding marker decides the path: without it everything waits for the
 * welcome answer, with it the jobs are scheduled at once. A second fixture adds a local update
 * server.
 */
#include "shell/start_up_jobs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "domain/disks/disk_history_service.h"
#include "event_loop_wait.h"
#include "fake_bridge.h"
#include "l10n/app_locale_scope.h"
#include "local_update_server.h"
#include "platform/app_storage.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/page_table.h"
#include "shell/welcome_dialog.h"
#include "temporary_home.h"
#include "ui/components/message_bar.h"
#include "ui/pages/updates/update_available_dialog.h"
#include "ui/pages/updates/update_dialog.h"

namespace {

using namespace std::chrono_literals;

// Answers every command the start-up jobs send; the rest fail.
const char* const startUpBridge = R"(
command = args[0]
answer = {"protocol_version": 1, "status": "ok", "source": "core"}
if command in ("cleanup-plan-progress", "cleanup-plan"):
    emit(plan_page([], offset=int(option("--offset", "0"))))
elif command == "browser-domain-inventory":
    emit(dict(answer, items=[]))
elif command == "disks":
    emit(dict(answer, items=[{"mount": "/", "total": "1 КБ", "total_bytes": 1000, "available": "500 Б",
                              "available_bytes": 500, "used_percent": 50, "smart_status": "ok"}]))
elif command == "physical-disks":
    emit(dict(answer, items=[]))
elif command == "storage-map":
    emit(dict(answer, scope=option("--scope"), root_path=HOME, total_bytes=10, scanned_items=1, truncated=False,
              nodes=[{"name": "a", "path": HOME + "/a", "size_bytes": 10, "item_count": 1,
                      "is_directory": True, "partial": False}]))
else:
    fail("not_implemented"))";

// Short enough for a test, in the order of the real delays.
constexpr StartUpDelays kShortDelays{20ms, 40ms, 60ms};
// Longer than any test runs.
constexpr StartUpDelays kDistantDelays{1h, 1h, 1h};

// An update server no request can reach: every check fails before it starts.
const UpdateServer kNoUpdateServer{QStringLiteral("No.Update.Server"), 443};

// The start page also reads disks and physical-disks, so these two can appear without any job
// having run; the other four come from jobs alone.
const QStringList kJobCommands{"cleanup-plan-progress", "cleanup-plan", "browser-domain-inventory", "disks",
                               "physical-disks",        "storage-map"};
// What the overview page, shown at start, reads once by itself, and the monitor poll.
const QStringList kStartPageReadings{"preview", "startup", "disks", "system-monitor", "physical-disks"};

// Holds all that a start needs, but starts nothing itself, so a test can write the marker,
// settings or status files first.
class StartUpTest : public testing::Test {
  protected:
    // The shell is closed while its services, bridge and home still exist. Only then can its child
    // processes be expected to end.
    ~StartUpTest() override {
        shell_.reset();
        EXPECT_TRUE(settleChildProcesses());
    }

    // To be called before startShell when a test wants a later start, one without the welcome
    // dialog.
    static void writeMarker() {
        writeTestFile(AppStorage::dataPath(QStringLiteral("onboarding-v1.done")), "completed");
    }
    static bool markerWritten() {
        return readTestFile(AppStorage::dataPath(QStringLiteral("onboarding-v1.done"))) == "completed";
    }

    // May be called more than once in a test to play a further start in the same home. The
    // returned reference is valid until the next call or until shell_ is reset.
    KalvorRavirov& startShell(ShellStartFlags flags = {}, StartUpDelays delays = kShortDelays) {
        // Made only when there are none yet: a derived fixture can put its own services here
        // beforehand, and a second start goes on with the same ones.
        if (!services_)
            services_ = std::make_unique<AppServices>(candidatesOf({bridge_.path()}), kNoUpdateServer);
        // On a second call the new shell is built before the assignment deletes the old one, so
        // for a moment both exist.
        shell_ = std::make_unique<KalvorRavirov>(*services_, flags);
        // Has to come before start(), which schedules the jobs with the delays it finds.
        shell_->startUpJobs().setDelays(delays);
        shell_->start();
        shell_->resize(1280, 800);
        shell_->show();
        QCoreApplication::processEvents();
        return *shell_;
    }

    // The command words of every bridge call but the start page's own readings,
    // one of each kind, oldest first.
    QStringList jobCommands() const {
        QStringList words = commands();
        // Takes away one call of each kind, so a second one still counts as a job's. From startup,
        // disks, system-monitor, disks, system-monitor there remain disks and system-monitor, and
        // the lines below drop the latter, leaving disks.
        for (const QString& reading : kStartPageReadings) words.removeOne(reading);
        // These two can be called any number of times and belong to no job, so every one of them
        // goes.
        words.removeAll(QStringLiteral("preview"));
        words.removeAll(QStringLiteral("system-monitor"));
        return words;
    }

    // The command words of every bridge call, oldest first.
    QStringList commands() const {
        QStringList words;
        for (const QStringList& call : bridge_.calls()) words.append(call.first());
        return words;
    }

    bool allJobsRan() const {
        const QStringList called = commands();
        // Order and repeats do not matter. Whole words are compared, so cleanup-plan-progress does
        // not stand for cleanup-plan.
        return std::all_of(kJobCommands.begin(), kJobCommands.end(),
                           [&called](const QString& command) { return called.contains(command); });
    }

    // Null before the dialog has been opened and again once it was answered; the tests wait for
    // both. It needs a started shell.
    WelcomeDialog* welcome() const { return shell_->startUpJobs().welcomeDialog(); }

    TemporaryHome home_;
    FakeBridge bridge_{startUpBridge};
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<KalvorRavirov> shell_;
};

TEST_F(StartUpTest, FirstStartStartsNothingUntilTheWelcomeDialogIsAnswered) {
    KalvorRavirov& shell = startShell();
    ASSERT_TRUE(runEventLoopUntil([this] { return welcome() != nullptr && welcome()->isVisible(); }));
    EXPECT_EQ(welcome()->size(), WelcomeDialog::kSize);
    EXPECT_TRUE(welcome()->isModal());
    // Many times every job's delay, and Escape, change nothing.
    welcome()->reject();
    // With the longest short delay at 60 ms, this is more than eight times the wait any job would
    // need.
    runEventLoopFor(500ms);
    EXPECT_TRUE(welcome()->isVisible());
    EXPECT_TRUE(jobCommands().isEmpty()) << jobCommands().join(',').toStdString();
    // The timers must not even exist, which is stricter than finding them stopped.
    EXPECT_FALSE(shell.timers().largeFileScan || shell.timers().browserScan || shell.timers().diskHistory);
    EXPECT_FALSE(markerWritten());

    // One click turns the switch off from its initial on. The automatic check is left alone, so
    // below it must be stored as true.
    welcome()->notificationsSwitch()->click();
    welcome()->startButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return welcome() == nullptr; }));
    EXPECT_TRUE(markerWritten());
    // What was saved and what the running shell holds are checked separately, as either could be
    // right without the other.
    const AppSettings stored = blockingWait(services_->settings.load());
    EXPECT_TRUE(stored.autoCheck);
    EXPECT_FALSE(stored.notifications);
    EXPECT_FALSE(shell.state().settings.notifications);
    // Unlike skipping, the start button leads to the system scan page and begins one scan there.
    EXPECT_EQ(shell.state().selectedPage, Page::SystemScan);
    EXPECT_EQ(shell.state().scanCounter, 1);
    EXPECT_TRUE(runEventLoopUntil([this] { return allJobsRan(); }));
}

TEST_F(StartUpTest, SkippingTheWelcomeStartsTheJobsWithoutChangingSettingsOrOpeningTheScan) {
    KalvorRavirov& shell = startShell();
    ASSERT_TRUE(runEventLoopUntil([this] { return welcome() != nullptr; }));
    // Changed on purpose before skipping: had the choice been kept, a settings file would exist
    // below.
    welcome()->autoCheckSwitch()->click();
    welcome()->skipButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return welcome() == nullptr; }));
    EXPECT_TRUE(markerWritten());
    EXPECT_FALSE(QFile::exists(AppStorage::dataPath("settings.json")));
    EXPECT_EQ(shell.state().selectedPage, Page::Overview);
    EXPECT_TRUE(runEventLoopUntil([this] { return allJobsRan(); }));
    // The whole argument list is compared: the job maps the home folder and asks for at most 300
    // entries.
    EXPECT_TRUE(bridge_.calls().contains(QStringList({"storage-map", "--scope", "home", "--limit", "300"})));
}

TEST_F(StartUpTest, LaterStartsScheduleTheJobsAtOnceAfterTwoThreeAndTwelveSeconds) {
    writeMarker();
    QElapsedTimer sinceStart;
    // Started before the shell, so it never shows less time than a job's timer has run. The checks
    // below can therefore be skipped needlessly on a slow machine, but cannot fail for that
    // reason.
    sinceStart.start();
    // Default-constructed delays are the real ones, and the real ones are what this test pins
    // down.
    KalvorRavirov& shell = startShell({}, StartUpDelays{});
    runEventLoopFor(100ms);
    EXPECT_EQ(welcome(), nullptr);
    const QList<std::pair<QTimer*, int>> timers{{shell.timers().browserScan.get(), 2000},
                                                {shell.timers().largeFileScan.get(), 3000},
                                                {shell.timers().diskHistory.get(), 12000}};
    for (const auto& [timer, interval] : timers) {
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), interval);
        // A machine too loaded to get here within the delay has rightly let the job start.
        if (sinceStart.elapsed() < interval) {
            EXPECT_TRUE(timer->isActive());
        }
    }
    // Before the first delay has passed only the monitor poll and the start page
    // call the bridge, at once; with the start page's readings beside it, the
    // poll's own child may take a while to answer on a loaded machine.
    runEventLoopFor(500ms);
    // 2000 ms is the shortest of the three delays; up to then any job command is one too early.
    if (sinceStart.elapsed() < 2000) {
        EXPECT_TRUE(jobCommands().isEmpty()) << jobCommands().join(',').toStdString();
    }
    EXPECT_TRUE(runEventLoopUntil([this] { return commands().contains("system-monitor"); }, 10s));

    // The teardown cancels them.
    shell_.reset();
}

TEST_F(StartUpTest, LaterStartsRunTheScansAndTheDiskCapture) {
    writeMarker();
    startShell();
    ASSERT_TRUE(runEventLoopUntil([this] { return allJobsRan(); }));
    EXPECT_EQ(welcome(), nullptr);
    QList<DiskHistorySnapshot> history;
    // A command counts as called before its answer has been handled and stored, so the history is
    // read again until the capture is there.
    ASSERT_TRUE(runEventLoopUntil([&] {
        history = blockingWait(services_->diskHistory.read());
        return !history.isEmpty();
    }));
    ASSERT_EQ(history.size(), 1);
    // The path comes from the fake bridge's storage map, which proves that the map's answer went
    // into the record.
    EXPECT_EQ(history.first().largestPaths.first().path, home_.path() + "/a");
}

TEST_F(StartUpTest, TodaysCompleteDiskCaptureRunsNoDiskCommand) {
    writeMarker();
    DiskItemResult volume{"/", "1 КБ", 1000, "1 КБ", 1000, 0, "ok"};
    StorageMapResult map;
    map.source = "core";
    map.nodes = {{"a", "/a", 10, 1, true, false}};
    // Written by a separate service before the shell starts, so that the shell finds a finished
    // capture for today in the same home.
    ASSERT_TRUE(blockingWait(DiskHistoryService().record({{volume}, "core"}, {}, map)));
    startShell();
    ASSERT_TRUE(runEventLoopUntil([this] { return commands().contains("browser-domain-inventory"); }));
    // The browser scan has the shortest delay. Waiting 300 ms more takes the test well past the
    // disk capture's 60 ms, so a capture that was going to run would have shown itself.
    runEventLoopFor(300ms);
    EXPECT_EQ(commands().count("disks"), 1) << "the start page's own reading only";
    EXPECT_FALSE(commands().contains("storage-map"));
}

TEST_F(StartUpTest, ScheduledScanRunsNoJobNoWelcomeAndWritesNoMarker) {
    // The order matters: the marker stays once written, so the round without it must come first.
    // The bridge's calls add up over both rounds.
    for (const bool answeredBefore : {false, true}) {
        SCOPED_TRACE(answeredBefore);
        if (answeredBefore) writeMarker();
        KalvorRavirov& shell = startShell({.scheduledScan = true});
        runEventLoopFor(300ms);
        EXPECT_EQ(welcome(), nullptr);
        // A scheduled scan leaves the marker as it was, so the next ordinary start still shows the
        // welcome dialog if it is unanswered.
        EXPECT_EQ(markerWritten(), answeredBefore);
        EXPECT_FALSE(shell.timers().largeFileScan || shell.timers().browserScan ||
                     shell.timers().diskHistory);
        EXPECT_EQ(shell.state().selectedPage, Page::SystemScan);
        // The system scan page's own readings run; no start-up job does.
        for (const char* job :
             {"cleanup-plan-progress", "cleanup-plan", "browser-domain-inventory", "storage-map"}) {
            EXPECT_FALSE(commands().contains(job)) << job;
        }
    }
}

TEST_F(StartUpTest, DamagedSettingsAndProfilesAreMovedAsideUnderOneMessage) {
    writeMarker();
    // The settings lack their closing brace and cannot be parsed. The profiles are valid JSON, but
    // an array is not the shape the store accepts. Both must count as damaged.
    writeTestFile(AppSettingsService::defaultPath(), "{\"version\": 6");
    writeTestFile(MaintenanceProfileStore::storePath(), "[]");
    KalvorRavirov& shell = startShell({}, kDistantDelays);
    ASSERT_TRUE(runEventLoopUntil([&shell] { return MessageBar::shownOver(&shell) != nullptr; }));
    EXPECT_EQ(MessageBar::shownOver(&shell)->kind(), MessageBar::Kind::Warning);
    EXPECT_EQ(MessageBar::shownOver(&shell)->text(),
              "Файл настроек или профилей повреждён и сохранён рядом с пометкой «.corrupt»; действуют "
              "значения по умолчанию.");
    EXPECT_EQ(MessageBar::shownOver(&shell)->stay(), MessageBar::Stay::UntilClosed)
        << "a reset must not pass unseen";
    // Two files were damaged, yet one bar speaks for both.
    EXPECT_EQ(shell.findChildren<MessageBar*>().size(), 1);

    // Changing the theme saves the settings, which puts a new file at the usual path. The copies
    // set aside must survive that.
    shell.toggleTheme();
    ASSERT_TRUE(runEventLoopUntil([] { return QFile::exists(AppSettingsService::defaultPath()); }));
    const QDir data(AppStorage::dataDirectory());
    const QStringList aside = data.entryList({"*.corrupt-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(aside.size(), 2) << aside.join(' ').toStdString();
    // Sorted by name, the profiles' copy comes before that of the settings. Both must hold the
    // damaged bytes unchanged.
    EXPECT_EQ(readTestFile(data.filePath(aside[0])), "[]");
    EXPECT_EQ(readTestFile(data.filePath(aside[1])), "{\"version\": 6");
}

// Every entry is dropped while the journal is a link; the window says so once,
// until it is closed.
TEST_F(StartUpTest, AJournalThatIsALinkIsToldOnceInTheWindow) {
    writeMarker();
    // The link takes the place of the folder that holds the journal, not of the journal file. It
    // is made before the start, while nothing else has created that folder.
    const QString logs = QFileInfo(ActivityLogService::journalPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(home_.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(home_.path() + "/elsewhere", logs));
    KalvorRavirov& shell = startShell({}, kDistantDelays);
    // Bars are counted by their text, so another notice in the window does not disturb the count.
    const auto toldTimes = [&shell] {
        const QList<MessageBar*> bars = shell.findChildren<MessageBar*>();
        return std::count_if(bars.begin(), bars.end(), [](const MessageBar* bar) {
            return bar->text() == JournalNotices::linkedJournalText();
        });
    };
    // The start page's readings are journalled, and dropped.
    ASSERT_TRUE(runEventLoopUntil([&toldTimes] { return toldTimes() > 0; }));
    const MessageBar* told = MessageBar::shownOver(&shell);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->kind(), MessageBar::Kind::Warning);
    EXPECT_EQ(told->stay(), MessageBar::Stay::UntilClosed);

    // One more entry is refused, and the wait gives a second notice time to appear, so the count
    // of one below means something.
    EXPECT_FALSE(blockingWait(services_->activityLog.append("disks", "read_only", "")));
    runEventLoopFor(50ms);
    EXPECT_EQ(toldTimes(), 1);
    // Nothing may have been written through the link into the folder it points to.
    EXPECT_TRUE(QDir(home_.path() + "/elsewhere").isEmpty());
}

TEST_F(StartUpTest, AFailedUpdateShowsOneRedMessageOnceAndTheStatusFileIsGone) {
    writeMarker();
    const QString status = AppStorage::dataPath("last-update-status");
    // The number and the line break after the word do not keep the status from being read as a
    // failure.
    writeTestFile(status, "failed:27\n");
    KalvorRavirov& shell = startShell({}, kDistantDelays);
    ASSERT_TRUE(runEventLoopUntil([&shell] { return MessageBar::shownOver(&shell) != nullptr; }));
    const MessageBar* message = MessageBar::shownOver(&shell);
    EXPECT_EQ(message->kind(), MessageBar::Kind::Failure);
    EXPECT_EQ(message->background(), QColor(0xB3, 0x3A, 0x3A));
    EXPECT_EQ(message->text(),
              "Не удалось установить обновление. Текущая версия не изменялась; подробности "
              "сохранены в журнале Kalvor Ravirov.");
    EXPECT_EQ(shell.findChildren<MessageBar*>().size(), 1);
    // The file is removed once it has been told, so the same result is not reported at the next
    // start.
    EXPECT_FALSE(QFile::exists(status));

    // A second start in the same home, which must find nothing left to tell.
    startShell({}, kDistantDelays);
    runEventLoopFor(100ms);
    EXPECT_EQ(MessageBar::shownOver(shell_.get()), nullptr);
}

TEST_F(StartUpTest, AnInstalledUpdateIsShownTranslatedOnTheDefaultBackground) {
    writeMarker();
    AppSettings english;
    english.language = "English";
    // Saved before the shell exists, so the language is already English when the message is made.
    ASSERT_TRUE(blockingWait(AppSettingsService().save(english)));
    writeTestFile(AppStorage::dataPath("last-update-status"), "installed");
    KalvorRavirov& shell = startShell({}, kDistantDelays);
    ASSERT_TRUE(runEventLoopUntil([&shell] { return MessageBar::shownOver(&shell) != nullptr; }));
    EXPECT_EQ(MessageBar::shownOver(&shell)->kind(), MessageBar::Kind::Plain);
    EXPECT_EQ(
        MessageBar::shownOver(&shell)->text(),
        AppLocaleScope::translateForLanguage("English", "Обновление Kalvor Ravirov успешно установлено."));
    // The comparison above would also hold if the translation were missing and both sides came
    // back in Russian. This check rules that out.
    EXPECT_FALSE(MessageBar::shownOver(&shell)->text().contains("Обнов"));
}

// Replaces the unreachable update server by a local one that offers a release and keeps the
// requests it receives, so that checks can be counted.
class StartUpUpdateCheckTest : public StartUpTest {
  protected:
    // The base fixture is complete by now, so the home and the bridge exist. The json alias
    // declared further down can be used here because member function bodies see the whole class.
    StartUpUpdateCheckTest() {
        // A version far above the running one, so it always counts as newer. Address, checksum and
        // size only have to be well formed: the tests never download the file.
        const json manifest = {{"version", "99.0.0"},
                               {"build", 1},
                               {"platforms",
                                {{"macos",
                                  {{"url", server_.url("/files/update.dmg").toStdString()},
                                   {"sha256", std::string(64, 'a')},
                                   {"sizeBytes", 10}}}}}};
        server_.serve("/ravirov/update.json", QByteArray::fromStdString(manifest.dump()));
        // Set before startShell, which keeps services it finds and so uses this server.
        services_ = std::make_unique<AppServices>(candidatesOf({bridge_.path()}), server_.server());
    }

    // Null while no offer is open, and null again after the answer, when the dialog is deleted;
    // the tests wait for either.
    UpdateAvailableDialog* offer() const { return shell_->findChild<UpdateAvailableDialog*>(); }

    using json = nlohmann::json;
    LocalUpdateServer server_;
};

TEST_F(StartUpUpdateCheckTest, ANewerVersionIsOfferedAndLaterOpensNothing) {
    writeMarker();
    // The jobs are an hour away and still the offer comes: the check does not depend on their
    // delays.
    startShell({}, kDistantDelays);
    ASSERT_TRUE(runEventLoopUntil([this] { return offer() != nullptr && offer()->isVisible(); }));
    EXPECT_EQ(server_.requests().size(), 1u);
    offer()->laterButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return offer() == nullptr; }));
    runEventLoopFor(100ms);
    EXPECT_EQ(shell_->findChild<UpdateDialog*>(), nullptr);
    // Still the one request of the check itself: declining asks the server for nothing more.
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(StartUpUpdateCheckTest, UpdateOpensTheUpdateDialogWithTheFoundReleaseWithoutASecondCheck) {
    writeMarker();
    startShell({}, kDistantDelays);
    ASSERT_TRUE(runEventLoopUntil([this] { return offer() != nullptr && offer()->isVisible(); }));
    offer()->updateButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return shell_->findChild<UpdateDialog*>() != nullptr; }));
    const UpdateDialog* dialog = shell_->findChild<UpdateDialog*>();
    EXPECT_TRUE(dialog->state().newer);
    EXPECT_EQ(dialog->state().latestVersion, "99.0.0");
    // Gives a second check time to reach the server before the requests are counted. One request
    // means that the dialog took over the release already found.
    runEventLoopFor(100ms);
    EXPECT_EQ(server_.requests().size(), 1u);
    // Closed here and waited for, so the test does not end with the dialog still open.
    shell_->findChild<UpdateDialog*>()->reject();
    ASSERT_TRUE(runEventLoopUntil([this] { return shell_->findChild<UpdateDialog*>() == nullptr; }));
}

TEST_F(StartUpUpdateCheckTest, TheCheckWaitsForTheWelcomeAnswer) {
    startShell({}, kDistantDelays);
    ASSERT_TRUE(runEventLoopUntil([this] { return welcome() != nullptr; }));
    // The dialog is open and unanswered; a check that did not wait for it would have reached the
    // server by now.
    runEventLoopFor(200ms);
    EXPECT_TRUE(server_.requests().empty());
    // Skipping is an answer too, and it is enough to let the check go ahead.
    welcome()->skipButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return offer() != nullptr; }));
    EXPECT_EQ(server_.requests().size(), 1u);
    offer()->laterButton()->click();
    ASSERT_TRUE(runEventLoopUntil([this] { return offer() == nullptr; }));
}

TEST_F(StartUpUpdateCheckTest, BackgroundAndScheduledStartsCheckForNoUpdate) {
    writeMarker();
    // Each round replaces the shell but keeps the services and the server, so the single look at
    // the requests after the loop covers all three starts.
    for (const ShellStartFlags flags : {ShellStartFlags{.backgroundLaunch = true},
                                        ShellStartFlags{.scheduledCleanup = true, .backgroundLaunch = true},
                                        ShellStartFlags{.scheduledScan = true}}) {
        startShell(flags, kDistantDelays);
        runEventLoopFor(300ms);
        EXPECT_EQ(offer(), nullptr);
    }
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
