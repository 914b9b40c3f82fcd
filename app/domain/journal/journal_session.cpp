/*
 * Runs the journal page's reading, clearing and export as coroutines over the journal service and
 * keeps the outcome in one state object. Filtering does not read the journal again: the visible
 * list is computed from the stored entries whenever it is needed. Each coroutine checks a QPointer
 * after its wait, because the session may be destroyed while it is suspended. The journal is held
 * by reference and must outlive the session.
 */
#include "domain/journal/journal_session.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

#include "domain/journal/activity_log_service.h"

namespace {

QDate localDateOf(std::chrono::system_clock::time_point time) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(milliseconds.count()).toLocalTime().date();
}

}  // namespace

QList<ActivityLogEntry> JournalPageState::visibleEntries() const {
    QList<ActivityLogEntry> visible;
    for (const ActivityLogEntry& entry : entries) {
        if (journalFilterMatches(filter, entry)) visible.append(entry);
    }
    return visible;
}

JournalSession::JournalSession(const ActivityLogService& journal, WallClock clock, QObject* parent)
    : QObject(parent), journal_(journal), clock_(std::move(clock)) {}

void JournalSession::showState(JournalPageState state) {
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<> JournalSession::refresh() {
    const QPointer<JournalSession> alive(this);
    // The entry is remembered rather than its row, because new entries shift the rows: with two
    // new visible entries above it, row 3 becomes row 5.
    const std::optional<ActivityLogEntry> selected = selectedEntry();
    state_.loading = true;
    emit changed();
    // Beyond the listed entries only for the older changes among them.
    const QList<ActivityLogEntry> read = co_await journal_.readRecent(10000);
    if (!alive) co_return;
    state_.entries = journalPageEntries(read, kListed);
    state_.linked = ActivityLogService::isLinked();
    state_.loading = false;
    // Computed after the wait, so a filter chosen during the read is the one that counts.
    const QList<ActivityLogEntry> visible = state_.visibleEntries();
    // indexOf() gives -1 for an entry that is no longer visible, which selects the top row.
    state_.selected = selected ? std::max(0, static_cast<int>(visible.indexOf(*selected))) : 0;
    emit changed();
}

QCoro::Task<> JournalSession::clear() {
    const QPointer<JournalSession> alive(this);
    const bool cleared = co_await journal_.clear();
    if (!alive) co_return;
    // After a failed clearing the listed entries stay as they were.
    if (!cleared) {
        emit noticed(QStringLiteral("Не удалось очистить локальный журнал."), true);
        co_return;
    }
    co_await refresh();
}

QCoro::Task<> JournalSession::exportReport() {
    const QPointer<JournalSession> alive(this);
    const std::optional<QString> path = co_await journal_.exportJson();
    if (!alive) co_return;
    if (path) {
        emit noticed(QStringLiteral("Отчёт сохранён в папке «Загрузки»."), false, *path);
    } else {
        emit noticed(QStringLiteral("Не удалось сохранить отчёт."), true);
    }
}

void JournalSession::setFilter(JournalFilter filter) {
    state_.filter = filter;
    emit changed();
}

void JournalSession::selectRow(int index) {
    state_.selected = index;
    emit changed();
}

std::optional<ActivityLogEntry> JournalSession::selectedEntry() const {
    if (state_.loading && state_.entries.isEmpty()) return std::nullopt;
    const QList<ActivityLogEntry> visible = state_.visibleEntries();
    if (visible.isEmpty()) return std::nullopt;
    // A filter change keeps the index, so it can lie past the end: index 7 in a list of 3 gives
    // row 2. The empty list is handled above because its upper bound would be -1.
    return visible.at(std::clamp(state_.selected, 0, static_cast<int>(visible.size()) - 1));
}

int JournalSession::todayCount() const {
    const QDate today = localDateOf(clock_());
    return static_cast<int>(std::count_if(
        state_.entries.cbegin(), state_.entries.cend(),
        [&today](const ActivityLogEntry& entry) { return localDateOf(entry.timestamp) == today; }));
}
