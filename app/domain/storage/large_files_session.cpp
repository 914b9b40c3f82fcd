/*
 * Runs the large-file scan, the removal and the exclusion as coroutines over one shared state_,
 * emitting changed() after updates so that the page reads the state again. scan() gets its plan
 * through fetchPlan(), which uses the shared background scanner when no storage is selected and
 * searches the selected storages otherwise; cancelScan() makes the same choice. The rows, the
 * checked items and the focused item are computed from state_ on demand. A coroutine may resume
 * after the session is destroyed, so each holds a QPointer to it and tests that before touching
 * members again.
 */
#include "domain/storage/large_files_session.h"

#include <QPointer>
#include <algorithm>

#include "bridge/attempt.h"
#include "domain/cleanup/cleanup_plan_client.h"
#include "domain/cleanup/cleanup_plan_items.h"
#include "domain/monitor/inspection_client.h"
#include "domain/settings/exclusion_service.h"
#include "domain/storage/file_status_times.h"
#include "domain/storage/large_file_background_scanner.h"
#include "domain/storage/removal_notice.h"
#include "platform/cancellation_token.h"

namespace {

const QString kNetworkRule = QStringLiteral("downloads_large_files_network");
const QString kStopping = QStringLiteral("Останавливаем сканирование…");

QString failedScanMessage(bool storagesSelected) {
    return storagesSelected
               ? QStringLiteral(
                     "Не удалось просканировать выбранные подключённые хранилища. Убедитесь, "
                     "что они смонтированы и доступны, затем повторите сканирование.")
               : QStringLiteral("Не удалось просканировать крупные файлы. Повторите сканирование.");
}

// The unavailable source is tested first, because such a scan with no items would otherwise be
// reported as a successful look that found nothing.
SentenceTemplate storageListNotice(const ConnectedStorageScan& scan) {
    if (scan.source == QStringLiteral("unavailable"))
        return {QStringLiteral("Не удалось обновить список подключённых хранилищ."), {}, {}};
    if (scan.items.isEmpty())
        return {QStringLiteral("Подключённых сетевых или облачных хранилищ не найдено."), {}, {}};
    return SentenceTemplate::counted(QStringLiteral("Найдено хранилищ: {count}."), QString(),
                                     scan.items.size());
}

}  // namespace

// The clients and the scanner are kept as references, so they must outlive the session. The ticker
// is only set up here; scan() starts and stops it.
LargeFilesSession::LargeFilesSession(const CleanupPlanClient& plans, const InspectionClient& inspections,
                                     const ExclusionService& exclusions, LargeFileBackgroundScanner& scanner,
                                     bool deletePermanently, WallClock clock,
                                     std::chrono::milliseconds tickInterval, QObject* parent)
    : QObject(parent),
      plans_(plans),
      inspections_(inspections),
      exclusions_(exclusions),
      scanner_(scanner),
      deletePermanently_(deletePermanently),
      clock_(std::move(clock)) {
    ticker_.setInterval(tickInterval);
    connect(&ticker_, &QTimer::timeout, this, &LargeFilesSession::tick);
}

LargeFilesSession::~LargeFilesSession() = default;

void LargeFilesSession::showState(LargeFilesState state) {
    state_ = std::move(state);
    emit changed();
}

// Neither task is awaited: each runs to its first suspension and then continues by itself, so the
// storage list and the inventory load side by side. The connection is made first so that scan()
// does not start the walk unheard. Call this once per session, since a second call would connect
// the slot again and handle each scanner change twice.
void LargeFilesSession::open() {
    connect(&scanner_, &LargeFileBackgroundScanner::changed, this, &LargeFilesSession::applyBackgroundState);
    loadConnectedStorages();
    scan();
}

void LargeFilesSession::applyBackgroundState(const LargeFileBackgroundScanState& scanner) {
    // A search of chosen storages is the page's own; the local walk does not speak for it.
    if (!state_.selectedStorageIds.isEmpty()) return;
    // The page's own scan stays busy after the walk until the files' times are read.
    state_.busy = scanner.scanning || scanToken_ != nullptr;
    // When the scanner reports no progress, the last counters stay on show.
    if (scanner.progress) state_.progress = *scanner.progress;
    emit changed();
}

// The plan on show survives until the new one is settled: success replaces it, cancellation keeps
// it and failure drops it. Files are read for their times before the plan is published, so the
// date filters and the list change together.
QCoro::Task<> LargeFilesSession::scan(bool force) {
    const QPointer<LargeFilesSession> alive(this);
    const auto token = std::make_shared<CancellationToken>();
    // Taken before the first suspension, because a storage list that loads meanwhile can shrink
    // the selection, and the failure text must match the search that was actually started.
    const bool storagesSelected = !state_.selectedStorageIds.isEmpty();
    state_.busy = true;
    scanToken_ = token;
    state_.message.reset();
    state_.elapsedSeconds = 0;
    state_.progress = {};
    state_.focusedRow = 0;
    state_.selection.clear();
    ticker_.start();
    emit changed();

    std::optional<CleanupPlanResult> plan;
    QHash<QString, LargeFileStatusTimes> times;
    bool cancelled = false;
    try {
        plan = co_await fetchPlan(force, token);
        // A fixture plan skips the reading of times, which leaves the map empty.
        if (plan->source != QStringLiteral("fixture")) {
            QStringList paths;
            for (const CleanupPlanItemResult& item : plan->items) paths.append(item.path);
            times = co_await readFileStatusTimes(paths);
        }
    } catch (const OperationCancelled&) {
        // If the fetch was cancelled, the plan is still unset here, and this flag is what
        // separates cancellation from failure below.
        cancelled = true;
    } catch (const std::exception&) {
        // Told below through the failure message; the plan stays unset.
        plan.reset();
    }
    if (!alive) co_return;
    state_.busy = false;
    if (plan) {
        // The source is read before the plan is moved into the state on the next step; reversing
        // the two would read a moved-from plan.
        state_.message =
            plan->source == QStringLiteral("unavailable")
                ? std::optional(QStringLiteral("Системный модуль недоступен. Проверьте установку "
                                               "Kalvor Ravirov и повторите сканирование."))
                : std::nullopt;
        state_.result = std::move(plan);
        // Reset a second time although the scan began with it: the old list stays in the state
        // during the scan, so rows may have been ticked or focused that do not belong to the new
        // plan.
        state_.focusedRow = 0;
        state_.selection.clear();
        state_.fileTimes = std::move(times);
    } else if (cancelled) {
        state_.message = state_.result
                             ? QStringLiteral(
                                   "Сканирование отменено. Показан результат предыдущего "
                                   "завершённого поиска.")
                             : QStringLiteral("Сканирование отменено. Найденные файлы не были изменены.");
    } else {
        state_.result.reset();
        state_.focusedRow = 0;
        state_.selection.clear();
        state_.fileTimes.clear();
        state_.message = failedScanMessage(storagesSelected);
    }
    ticker_.stop();
    // Only the scan's own token is dropped. If another scan has started since, scanToken_ holds
    // that scan's token and must stay, or cancelScan() could no longer reach it.
    if (scanToken_ == token) scanToken_.reset();
    emit changed();
}

// The token serves the storage search alone; the local walk is started without it and is cancelled
// through the scanner. Storage ids go out in the order of the loaded list, and selected ids
// missing from that list are left out.
QCoro::Task<CleanupPlanResult> LargeFilesSession::fetchPlan(bool force,
                                                            std::shared_ptr<CancellationToken> token) {
    if (state_.selectedStorageIds.isEmpty()) co_return co_await scanner_.start(force);
    QStringList storageIds;
    for (const ConnectedStorageItem& storage : selectedStorages()) storageIds.append(storage.id);
    const QPointer<LargeFilesSession> alive(this);
    // The callback holds a QPointer rather than a bare this, because the search can go on
    // reporting after the session is gone.
    const auto onProgress = [alive](const LargeFileScanProgress& progress) {
        if (!alive) return;
        alive->state_.progress = progress;
        emit alive->changed();
    };
    co_return co_await plans_.buildLargeFileCleanupPlanWithProgress(token, onProgress, kNetworkRule, false,
                                                                    storageIds);
}

// Counts timer ticks, not measured time, so elapsedSeconds means seconds only at the default
// interval of one second.
void LargeFilesSession::tick() {
    if (!state_.busy) return;
    ++state_.elapsedSeconds;
    emit changed();
}

void LargeFilesSession::cancelScan() {
    if (state_.selectedStorageIds.isEmpty()) {
        scanner_.cancel();
    } else if (scanToken_ && !scanToken_->isCancelled()) {
        // This only requests the stop. The state stays busy until scan() resumes, and scan() then
        // replaces or clears the stopping message.
        scanToken_->cancel();
    } else {
        return;
    }
    state_.message = kStopping;
    emit changed();
}

QCoro::Task<> LargeFilesSession::loadConnectedStorages(bool announce) {
    const QPointer<LargeFilesSession> alive(this);
    state_.storagesLoading = true;
    emit changed();
    std::optional<ConnectedStorageScan> scan;
    try {
        scan = co_await inspections_.inspectConnectedStorages();
    } catch (const std::exception&) {
        // A list that does not read keeps the previous one; told below.
        scan.reset();
    }
    if (!alive) co_return;
    state_.storagesLoading = false;
    if (scan) {
        QSet<QString> listed;
        for (const ConnectedStorageItem& item : scan->items) listed.insert(item.id);
        // Drops selected ids that the new list no longer has: {a, b} against a list of {b, c}
        // leaves {b}. If nothing is left, the next scan is of the local inventory.
        state_.selectedStorageIds.intersect(listed);
        if (announce) {
            // Built before the scan is moved into the state below, since it reads the scan's
            // source and items.
            const SentenceTemplate notice = storageListNotice(*scan);
            emit noticed(notice.source(), false, notice);
        }
        state_.storages = std::move(scan);
    } else if (announce) {
        emit noticed(QStringLiteral("Не удалось обновить список подключённых хранилищ."), true);
    }
    emit changed();
}

// Does nothing while the session is busy or while no storages are listed, so a running scan keeps
// the selection it began with. An empty set is accepted and leads back to the local inventory.
QCoro::Task<> LargeFilesSession::searchStorages(QSet<QString> storageIds) {
    if (state_.busy || !state_.storages || state_.storages->items.isEmpty()) co_return;
    state_.selectedStorageIds = std::move(storageIds);
    co_await scan();
}

void LargeFilesSession::setFilters(const LargeFileFilters& filters) {
    state_.filters = filters;
    emit changed();
}

// The keys are passed in the order the rows are shown, so that a shift selection spans what the
// user sees and not the order of the plan.
void LargeFilesSession::toggleRow(const QString& key, bool selected, bool shift) {
    QStringList keys;
    for (const CleanupPlanItemResult& item : visibleItems()) keys.append(maintenanceItemKey(item));
    state_.selection.toggle(keys, key, selected, shift);
    emit changed();
}

void LargeFilesSession::toggleVisibleRows() {
    QStringList keys;
    for (const CleanupPlanItemResult& item : visibleItems()) keys.append(maintenanceItemKey(item));
    if (keys.isEmpty()) return;
    // Both questions are asked so that a partly and a fully selected list are treated alike: with
    // 2 or 5 of 5 visible rows selected the click clears them, with 0 of 5 it selects all. Only
    // visible keys are passed on.
    const bool anySelected = state_.selection.someSelected(keys) || state_.selection.allSelected(keys);
    state_.selection.toggleAll(keys, !anySelected);
    emit changed();
}

void LargeFilesSession::focusRow(int row) {
    state_.focusedRow = row;
    emit changed();
}

QCoro::Task<> LargeFilesSession::removeCheckedItems() {
    const QList<CleanupPlanItemResult> checked = checkedItems();
    if (!state_.result || checked.isEmpty()) co_return;
    const QPointer<LargeFilesSession> alive(this);
    QSet<QString> ids;
    for (const CleanupPlanItemResult& item : checked) ids.insert(item.id);
    // A copy in the coroutine's own frame, because state_.result can be replaced, or destroyed
    // with the session, while the removal is suspended.
    const CleanupPlanResult plan = *state_.result;
    state_.busy = true;
    emit changed();
    // Named before co_await: g++ 12 may destroy a temporary inside it twice.
    QCoro::Task<CleanupExecutionResult> removing = plans_.executeCleanupPlan(plan, deletePermanently_, ids);
    const Attempt<CleanupExecutionResult> done = co_await attempt(std::move(removing));
    if (!alive) co_return;
    if (!done) {
        // After a failure the result and the selection stay as they were, so the user can try
        // again.
        state_.busy = false;
        emit changed();
        emit noticed(done.failure, true);
        co_return;
    }
    const RemovalNotice notice =
        filesRemovalNotice(done.value->moved, done.value->movedBytes, deletePermanently_);
    emit noticed(notice.source(), false, notice.filled());
    // Forced, so that the scanner does not hand out an inventory that still lists the removed
    // files. The state remains busy from the removal until this scan ends, and the scan also
    // clears the selection.
    co_await scan(true);
}

QCoro::Task<> LargeFilesSession::excludePath(QString path) {
    const QPointer<LargeFilesSession> alive(this);
    const bool saved = co_await exclusions_.add(path);
    if (!alive) co_return;
    emit noticed(ExclusionService::addedNotice(saved), !saved);
    // The rescan is forced so that the new exclusion can take effect; if it was not saved, the
    // list on show stays.
    if (saved) co_await scan(true);
}

// The clock is read at each call, so with a date limit a file can drop out of the list as time
// passes, without any change of state.
QList<CleanupPlanItemResult> LargeFilesSession::visibleItems() const {
    if (!state_.result) return {};
    return visibleLargeFiles(state_.result->items, state_.fileTimes, state_.filters, clock_());
}

QList<CleanupPlanItemResult> LargeFilesSession::checkedItems() const {
    QList<CleanupPlanItemResult> checked;
    if (!state_.result) return checked;
    for (const CleanupPlanItemResult& item : state_.result->items) {
        if (state_.selection.contains(maintenanceItemKey(item))) checked.append(item);
    }
    return checked;
}

qint64 LargeFilesSession::selectedBytes() const {
    qint64 total = 0;
    for (const CleanupPlanItemResult& item : checkedItems()) total += item.sizeBytes;
    return total;
}

QList<ConnectedStorageItem> LargeFilesSession::selectedStorages() const {
    return selectedConnectedStorages(state_.storages ? &*state_.storages : nullptr,
                                     state_.selectedStorageIds);
}

bool LargeFilesSession::isInSelectedCloudStorage(const QString& path) const {
    return isInCloudStorage(path, selectedStorages());
}

std::optional<CleanupPlanItemResult> LargeFilesSession::focusedItem() const {
    const QList<CleanupPlanItemResult> visible = visibleItems();
    // The empty case must leave first, as clamp needs a lower bound no greater than the upper one,
    // and no rows would give 0 and -1. With 3 rows, a focused row of 7 gives row 2.
    if (visible.isEmpty()) return std::nullopt;
    return visible.at(std::clamp(state_.focusedRow, 0, int(visible.size()) - 1));
}
