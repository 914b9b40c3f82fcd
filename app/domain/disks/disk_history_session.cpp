/*
 * Holds what a disk history page shows in one state struct and refreshes it through coroutines.
 * load() gathers snapshots, comparisons and alerts from the history service and announces the
 * result through changed(). A detailed capture inspects the disks, has the service record the
 * reading and then reloads; clearing reloads too, while an export leaves the state alone. A
 * QPointer taken before the first await tells afterwards whether the session still exists.
 */
#include "domain/disks/disk_history_session.h"

#include <QPointer>

#include "bridge/attempt.h"
#include "domain/disks/disk_history_service.h"
#include "domain/monitor/inspection_client.h"

namespace {

using namespace std::chrono;

// Path, growth and time together identify an alert, so a path that grows further gets a new key
// and is told again.
QString alertKey(const DiskHistoryAlert& alert) {
    return alert.path + QLatin1Char(':') + QString::number(alert.growthBytes) + QLatin1Char(':') +
           QString::number(duration_cast<microseconds>(alert.time.time_since_epoch()).count());
}

struct DetailedReading {
    DiskScanResult disks;
    PhysicalDiskScanResult physical;
    StorageMapResult map;
};

// The inspections run one after another. An exception in one leaves no reading at all, so no
// snapshot is recorded from part of them.
QCoro::Task<DetailedReading> readInDetail(const InspectionClient& inspections) {
    DetailedReading reading;
    reading.disks = co_await inspections.inspectDisks();
    reading.physical = co_await inspections.inspectPhysicalDisks();
    reading.map = co_await inspections.inspectStorageMap(QStringLiteral("home"));
    co_return reading;
}

}  // namespace

// The operands are members, so the result refers into this state without a copy; it is empty when
// none of the three compares.
const std::optional<DiskHistoryDelta>& DiskHistoryState::growthDelta() const {
    return weekDelta ? weekDelta : monthDelta ? monthDelta : dayDelta;
}

// Both references are kept, so the service and the client must outlive the session. Nothing is
// read until load() is called.
DiskHistorySession::DiskHistorySession(const DiskHistoryService& history, const InspectionClient& inspections,
                                       QObject* parent)
    : QObject(parent), history_(history), inspections_(inspections) {}

void DiskHistorySession::showState(DiskHistoryState state) {
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<> DiskHistorySession::load() {
    const QPointer<DiskHistorySession> alive(this);
    state_.loading = true;
    emit changed();
    QCoro::Task<QList<DiskHistorySnapshot>> reading = history_.read();
    QList<DiskHistorySnapshot> snapshots = co_await std::move(reading);
    // The three comparisons run side by side.
    QCoro::Task<std::optional<DiskHistoryDelta>> day = history_.compare(seconds(86'400));
    QCoro::Task<std::optional<DiskHistoryDelta>> week = history_.compare(seconds(604'800));
    QCoro::Task<std::optional<DiskHistoryDelta>> month = history_.compare(seconds(2'592'000));
    // QCoro tasks start when called, so all three are already under way and the awaits only
    // collect them.
    std::optional<DiskHistoryDelta> dayDelta = co_await std::move(day);
    std::optional<DiskHistoryDelta> weekDelta = co_await std::move(week);
    std::optional<DiskHistoryDelta> monthDelta = co_await std::move(month);
    QCoro::Task<QList<DiskHistoryAlert>> alerting = history_.alerts();
    const QList<DiskHistoryAlert> alerts = co_await std::move(alerting);
    if (!alive) co_return;
    // The results wait in locals until here, so changed() shows the snapshots and comparisons of
    // one load together.
    state_.snapshots = std::move(snapshots);
    state_.dayDelta = std::move(dayDelta);
    state_.weekDelta = std::move(weekDelta);
    state_.monthDelta = std::move(monthDelta);
    state_.loading = false;
    state_.readOnce = true;
    emit changed();
    // Only the first alert, the largest growth, is told. An empty list leaves the last key in
    // place.
    if (alerts.isEmpty() || state_.lastAlertKey == alertKey(alerts.first())) co_return;
    state_.lastAlertKey = alertKey(alerts.first());
    emit alerted(alerts.first());
}

QCoro::Task<> DiskHistorySession::captureDetailedSnapshot() {
    if (state_.capturing) co_return;
    const QPointer<DiskHistorySession> alive(this);
    // Set before the first await, so a second call made meanwhile returns at once.
    state_.capturing = true;
    emit changed();
    Attempt<DetailedReading> reading = co_await attempt(readInDetail(inspections_));
    std::optional<Outcome> outcome;
    if (alive && reading) {
        QCoro::Task<bool> recording = history_.record(reading.value->disks, reading.value->physical.items,
                                                      reading.value->map);
        const bool recorded = co_await std::move(recording);
        if (alive) co_await load();
        outcome = recorded ? Outcome::Captured : Outcome::CaptureNotSaved;
    }
    // An outcome still empty here means the reading failed, as opposed to a reading that could not
    // be saved.
    if (!alive) co_return;
    state_.capturing = false;
    emit changed();
    emit finished(outcome.value_or(Outcome::CaptureFailed));
}

QCoro::Task<> DiskHistorySession::exportHistory() {
    const QPointer<DiskHistorySession> alive(this);
    QCoro::Task<std::optional<QString>> exporting = history_.exportJson();
    const std::optional<QString> path = co_await std::move(exporting);
    if (!alive) co_return;
    emit finished(path ? Outcome::Exported : Outcome::ExportFailed, path.value_or(QString()));
}

QCoro::Task<> DiskHistorySession::clearHistory() {
    const QPointer<DiskHistorySession> alive(this);
    QCoro::Task<bool> clearing = history_.clear();
    const bool cleared = co_await std::move(clearing);
    if (!alive) co_return;
    // Reloads after a failed deletion too, so the state follows what the file still holds.
    co_await load();
    if (!alive) co_return;
    emit finished(cleared ? Outcome::Cleared : Outcome::ClearFailed);
}

void DiskHistorySession::selectChartDisk(const QString& key) {
    if (state_.selectedDiskKey == key) return;
    state_.selectedDiskKey = key;
    emit changed();
}
