/*
 * Decides what runs after the shell has started, using a marker file in the data directory to tell
 * a first run from a later one. When the marker exists, settings load leads straight to
 * monitoring, three delayed jobs and an update check. Otherwise the welcome dialog comes first,
 * and answering it writes the marker and starts the same set. The delayed jobs use timers kept by
 * the shell, so scheduling one again replaces its pending timer. Work that outlasts an await
 * checks a QPointer before it touches objects that may be gone.
 */
#include "shell/start_up_jobs.h"

#include <QDir>
#include <QFile>

#include "domain/browsers/browser_background_scanner.h"
#include "domain/storage/large_file_background_scanner.h"
#include "domain/updates/update_failures.h"
#include "l10n/app_locale_scope.h"
#include "platform/app_storage.h"
#include "platform/atomic_save.h"
#include "shell/app_services.h"
#include "shell/kalvor_ravirov.h"
#include "shell/welcome_dialog.h"
#include "ui/components/message_bar.h"
#include "ui/pages/updates/update_available_dialog.h"
#include "ui/pages/updates/update_dialog.h"

namespace {

// Runs JOB once the window has drawn its next frame, unless the shell is gone.
void afterNextFrame(KalvorRavirov& shell, std::function<void()> job) {
    // A zero timeout fires from the event loop, not inside this call, so the caller finishes its
    // own work first.
    QTimer::singleShot(0, &shell, std::move(job));
}

// A data directory that cannot be created counts as unanswered, the same as a missing marker file.
bool welcomeAnswered() {
    const std::optional<QString> marker = StartUpJobs::welcomeMarker();
    return marker && QFile::exists(*marker);
}

// The background jobs swallow every failure: the scanners publish their own
// results and errors to the pages that listen.
QCoro::Task<> scanBrowsers(BrowserBackgroundScanner& scanner) {
    // The coroutine keeps only a reference, so the scanner must outlive a scan that is suspended
    // here.
    try {
        co_await scanner.start();
    } catch (const std::exception&) {
    }
}

QCoro::Task<> scanLargeFiles(LargeFileBackgroundScanner& scanner) {
    try {
        co_await scanner.start();
    } catch (const std::exception&) {
    }
}

// Today's snapshot of the disk history, unless one with largest paths exists.
QCoro::Task<> captureDiskHistory(const AppServices& services) {
    // The inspections run one after another, and record is reached only when all of them
    // succeeded. A failure halfway therefore records nothing for today. The history is read first
    // so that a day already captured costs no inspection.
    try {
        const QList<DiskHistorySnapshot> history = co_await services.diskHistory.read();
        if (services.diskHistory.isTodayCaptured(history)) co_return;
        const DiskScanResult disks = co_await services.bridge.inspections.inspectDisks();
        const PhysicalDiskScanResult physical = co_await services.bridge.inspections.inspectPhysicalDisks();
        const StorageMapResult map =
            co_await services.bridge.inspections.inspectStorageMap(QStringLiteral("home"));
        co_await services.diskHistory.record(disks, physical.items, map);
    } catch (const std::exception&) {
        // A capture that fails waits for the next start; nothing is shown.
    }
}

// Takes the shell as a QPointer because the shell can be deleted during each await; it is tested
// again before every use.
QCoro::Task<> checkForUpdatesAtStartup(QPointer<KalvorRavirov> shell, const AppServices& services) {
    UpdateInfo found;
    try {
        found = co_await services.update.check();
    } catch (const CodedError&) {
        // A failed check at start shows nothing; the about page checks on request.
        co_return;
    }
    if (!shell || !found.newer) co_return;
    // Two dialogs in a row: the first only asks, and any answer but Accepted ends here. The second
    // gets the update found above, which lives in this coroutine's frame while the dialog is
    // awaited.
    const int answer = co_await shell->showDialog(new UpdateAvailableDialog(found.version, shell));
    if (!shell || answer != QDialog::Accepted) co_return;
    co_await shell->showDialog(new UpdateDialog(services.update, found, shell));
}

}  // namespace

// The shell is also the QObject parent and so deletes this object. The services are held by
// reference and must outlive it.
StartUpJobs::StartUpJobs(KalvorRavirov& shell, const AppServices& services)
    : QObject(&shell), shell_(shell), services_(services) {}

// Returns the path whether or not the marker file exists, so callers test for the file themselves.
// mkpath also succeeds when the directory is already there.
std::optional<QString> StartUpJobs::welcomeMarker() {
    if (!QDir().mkpath(AppStorage::dataDirectory())) return std::nullopt;
    return AppStorage::dataPath(QStringLiteral("onboarding-v1.done"));
}

WelcomeDialog* StartUpJobs::welcomeDialog() const { return welcome_; }

void StartUpJobs::scheduleWelcome() {
    if (welcomeScheduled_ || shell_.startFlags().scheduledScan) return;
    // Set before the dialog is queued, so a second call before the next frame does not queue
    // another one. It is not reset in this process.
    welcomeScheduled_ = true;
    afterNextFrame(shell_, [this] { showWelcomeOnce(); });
}

void StartUpJobs::showWelcomeOnce() {
    const std::optional<QString> marker = welcomeMarker();
    // Without a data directory no dialog appears: neither answer could write the marker, and both
    // need it before they close the dialog.
    if (!marker || QFile::exists(*marker)) return;
    welcome_ = new WelcomeDialog(&shell_);
    connect(welcome_, &WelcomeDialog::startRequested, this,
            [this](const WelcomePreferences& preferences) { acceptWelcome(preferences); });
    connect(welcome_, &WelcomeDialog::skipRequested, this, [this] { skipWelcome(); });
    // The returned task is not awaited; the answer arrives through the two signals connected
    // above.
    shell_.showDialog(welcome_);
}

// Takes the preferences by value because the coroutine suspends while saving, when a reference to
// the signal's argument could already dangle.
QCoro::Task<> StartUpJobs::acceptWelcome(WelcomePreferences preferences) {
    const QPointer<StartUpJobs> alive(this);
    const AppSettings answered = shell_.state().settings.copyWith(
        {.autoCheck = preferences.autoCheck, .notifications = preferences.notifications});
    // Held before the save, so the answers apply even when writing them fails.
    shell_.holdSettings(answered);
    // A failed save is not reported: the shell holds the answers for this process.
    co_await services_.settings.save(answered);
    // This object may have been deleted during the save; no member can be read before this test.
    if (!alive) co_return;
    const std::optional<QString> marker = welcomeMarker();
    // Without the marker the dialog stays open and nothing starts.
    if (!marker || !saveAtomically(*marker, QByteArrayLiteral("completed"))) co_return;
    if (!welcome_) co_return;
    // The marker is on disk by now. startEverything depends on that, because its update check
    // looks for the file again.
    welcome_->done(QDialog::Accepted);
    startEverything();
    if (preferences.autoCheck) shell_.startScan();
}

// Leaves the settings as they are and writes only the marker. Nothing in the body awaits, so no
// check that this object is still alive is needed.
QCoro::Task<> StartUpJobs::skipWelcome() {
    const std::optional<QString> marker = welcomeMarker();
    if (!marker || !saveAtomically(*marker, QByteArrayLiteral("completed"))) co_return;
    if (welcome_) welcome_->done(QDialog::Rejected);
    startEverything();
}

void StartUpJobs::startAfterSettingsLoad() {
    const std::optional<QString> marker = welcomeMarker();
    // Without a data directory nothing starts in this process.
    if (!marker) return;
    if (QFile::exists(*marker)) {
        shell_.startBackgroundMonitoring();
        scheduleBackgroundLargeFileScan();
        scheduleBackgroundBrowserScan();
        scheduleBackgroundDiskHistory();
    }
    // Called on a first run too. The check then finds no marker, clears its flag and is scheduled
    // again by startEverything.
    scheduleStartupUpdateCheck();
}

void StartUpJobs::startEverything() {
    shell_.startBackgroundMonitoring();
    scheduleBackgroundLargeFileScan();
    scheduleBackgroundBrowserScan();
    scheduleBackgroundDiskHistory();
    scheduleStartupUpdateCheck();
}

// Restarts the wait from zero: a 2000 ms job rescheduled after 1500 ms runs 3500 ms after the
// first request. The slot belongs to the shell's timers, and the connection ends with this object.
void StartUpJobs::scheduleOnce(std::unique_ptr<QTimer>& slot, std::chrono::milliseconds delay,
                               std::function<void()> job) {
    // Rescheduling cancels only the pending timer, not a job already running.
    if (slot) slot->stop();
    // Tested after the stop, so a start for a scheduled scan drops a pending timer and sets no new
    // one.
    if (shell_.startFlags().scheduledScan) return;
    slot = std::make_unique<QTimer>();
    slot->setSingleShot(true);
    slot->setInterval(delay);
    connect(slot.get(), &QTimer::timeout, this, std::move(job));
    slot->start();
}

// With the default delays the browser scan comes at 2 s, this one at 3 s and the disk history at
// 12 s, each counted from its own scheduling.
void StartUpJobs::scheduleBackgroundLargeFileScan() {
    scheduleOnce(shell_.timers().largeFileScan, delays_.largeFileScan,
                 [this] { scanLargeFiles(shell_.largeFileScanner()); });
}

void StartUpJobs::scheduleBackgroundBrowserScan() {
    scheduleOnce(shell_.timers().browserScan, delays_.browserScan,
                 [this] { scanBrowsers(shell_.browserScanner()); });
}

void StartUpJobs::scheduleBackgroundDiskHistory() {
    scheduleOnce(shell_.timers().diskHistory, delays_.diskHistory, [this] { captureDiskHistory(services_); });
}

void StartUpJobs::scheduleStartupUpdateCheck() {
    if (updateCheckScheduled_) return;
    if (shell_.startFlags().scheduledScan || shell_.startFlags().backgroundLaunch) return;
    // Blocks a second check while one is queued. It stays set once the check has begun, so the
    // check runs at most once in a process.
    updateCheckScheduled_ = true;
    afterNextFrame(shell_, [this] {
        if (welcomeAnswered()) {
            checkForUpdatesAtStartup(&shell_, services_);
        } else {
            // Scheduled again once the welcome dialog is answered.
            updateCheckScheduled_ = false;
        }
    });
}

void StartUpJobs::showUpdateInstallationResult() {
    const std::optional<UpdateInstallStatus> status = services_.update.consumeInstallStatus();
    if (!status) return;
    // Copies the status into the job, since the local optional is gone when it runs. The text is
    // translated at that moment, not when the status was read.
    afterNextFrame(shell_, [this, status = *status] {
        MessageBar::show(&shell_, AppLocaleScope::translate(&shell_, status.message),
                         status.success ? MessageBar::Kind::Plain : MessageBar::Kind::Failure);
    });
}
