/*
 * Holds the state of the startup page and runs its operations as coroutines over StartupClient. An
 * operation sets a loading flag or busy marker, awaits the client through startupFailureOf, which
 * turns exceptions into a message, then stores any new listing and emits changed(). Since the
 * session can be destroyed during an await, each operation keeps a QPointer to itself, or leaves
 * that to runListingChange, and touches members afterwards only if it is still set. The client is
 * held by reference and must outlive the session and its running operations.
 */
#include "domain/startup/startup_session.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <utility>

#include "bridge/coded_error.h"
#include "domain/startup/startup_client.h"
#include "domain/startup/startup_failures.h"

namespace {

// Awaits TASK; the startup message of its failure, if it failed. An answer
// that is not even readable counts as the bridge's own failure.
template <typename T>
QCoro::Task<std::optional<QString>> startupFailureOf(QCoro::Task<T> task, std::optional<T>* value = nullptr) {
    // VALUE is written only on success, so an optional still empty afterwards means failure. It
    // points into the frame of the awaiting caller and stays valid while that caller is suspended.
    try {
        T result = co_await std::move(task);
        if (value != nullptr) *value = std::move(result);
    } catch (const CodedError& error) {
        co_return error.message();
    } catch (const std::exception&) {
        // "core_error" has no text of its own, so the user sees the default sentence with this
        // code in it.
        co_return startupErrorMessage(QStringLiteral("core_error"));
    }
    co_return std::nullopt;
}

// Gives a task without a result a bool one, because startupFailureOf stores the result in a
// variable and cannot do that with void.
QCoro::Task<bool> completionOf(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

}  // namespace

QString startupItemKey(const StartupItemResult& entry) {
    if (!entry.id.isEmpty()) return entry.id;
    // The null character keeps the two parts apart: without it "ab" + "c" and "a" + "bc" would be
    // the same key.
    return entry.source + QChar(0) + entry.path;
}

bool startupRequiresAdministrator(const StartupItemResult& entry) {
    // The trailing space is part of the test: "System LaunchDaemons" matches, "User LaunchAgents"
    // does not. The comparison is case-sensitive.
    return entry.source.startsWith(QLatin1String("System "));
}

StartupSession::StartupSession(const StartupClient& client, SourceLabel sourceLabel, QObject* parent)
    : QObject(parent), client_(client), sourceLabel_(std::move(sourceLabel)) {}

void StartupSession::showState(StartupSessionState state) {
    state_ = std::move(state);
    emit changed();
}

// --- Derived values ---------------------------------------------------------

QList<StartupItemResult> StartupSession::visibleItems() const {
    if (!state_.listing) return {};
    const QString query = state_.query.trimmed().toLower();
    if (query.isEmpty()) return state_.listing->items;
    QList<StartupItemResult> visible;
    for (const StartupItemResult& entry : state_.listing->items) {
        // The query is matched against the label the reader sees, not the raw source word, and
        // both sides are lowered so that case does not matter.
        if (entry.name.toLower().contains(query) || sourceLabel_(entry.source).toLower().contains(query) ||
            entry.path.toLower().contains(query)) {
            visible.append(entry);
        }
    }
    return visible;
}

std::optional<StartupItemResult> StartupSession::highlightedItem() const {
    const QList<StartupItemResult> visible = visibleItems();
    if (visible.isEmpty()) return std::nullopt;
    // The stored index is not checked when it is set, so it is brought into range here: 7 with
    // three visible rows gives row 2, and -1 gives row 0. The empty case must return first, as
    // clamp needs a low bound not above the high one.
    return visible.at(std::clamp(state_.selectedIndex, 0, static_cast<int>(visible.size()) - 1));
}

QStringList StartupSession::selectableKeys() const {
    QStringList keys;
    for (const StartupItemResult& entry : visibleItems()) {
        if (entry.isMutable) keys.append(startupItemKey(entry));
    }
    return keys;
}

QList<StartupItemResult> StartupSession::bulkTargets(bool enabled) const {
    QList<StartupItemResult> targets;
    if (!state_.listing) return targets;
    // Walks the whole listing, not the visible rows, so a ticked entry hidden by the query is
    // still included. With A enabled and B disabled, both ticked, bulkTargets(true) gives only B.
    for (const StartupItemResult& entry : state_.listing->items) {
        if (state_.selection.contains(startupItemKey(entry)) && entry.isMutable && entry.enabled != enabled) {
            targets.append(entry);
        }
    }
    return targets;
}

// --- Search and selection ---------------------------------------------------

void StartupSession::setQuery(const QString& query) {
    state_.query = query;
    // The index counts visible rows, so under another query it would point at an unrelated entry.
    // Ticks are kept by key and stay.
    state_.selectedIndex = 0;
    emit changed();
}

void StartupSession::selectRow(int visibleIndex) {
    state_.selectedIndex = visibleIndex;
    emit changed();
}

void StartupSession::tickRow(const QString& key, bool ticked, bool shift) {
    state_.selection.toggle(selectableKeys(), key, ticked, shift);
    emit changed();
}

void StartupSession::tickAll(bool ticked) {
    state_.selection.toggleAll(selectableKeys(), ticked);
    emit changed();
}

// Emits nothing itself: callers finish the state first and then emit, so the page sees the new
// listing and the idle state together.
void StartupSession::takeListing(StartupScanResult listing) {
    state_.listing = std::move(listing);
    state_.selectedIndex = 0;
    state_.selection.clear();
}

void StartupSession::setBusy(std::optional<QString> marker) {
    state_.busyMarker = std::move(marker);
    emit changed();
}

// --- Operations -------------------------------------------------------------

QCoro::Task<> StartupSession::scan() {
    const QPointer<StartupSession> alive(this);
    state_.loading = true;
    emit changed();
    std::optional<StartupScanResult> listing;
    // An unreadable answer shows as an unavailable listing.
    QCoro::Task<StartupScanResult> listing_ = client_.scanStartup();
    // The failure text is ignored; a failed scan is recognised by LISTING staying empty, and the
    // unavailable listing then replaces the earlier one.
    co_await startupFailureOf(std::move(listing_), &listing);
    if (!alive) co_return;
    takeListing(listing.value_or(StartupScanResult::unavailable()));
    state_.loading = false;
    emit changed();
}

QCoro::Task<std::optional<QString>> StartupSession::runListingChange(
    QString marker, std::function<QCoro::Task<StartupScanResult>()> change) {
    const QPointer<StartupSession> alive(this);
    setBusy(marker);
    std::optional<StartupScanResult> listing;
    QCoro::Task<StartupScanResult> changing = change();
    const std::optional<QString> failure = co_await startupFailureOf(std::move(changing), &listing);
    // The failure is a local value, so it can be answered even when the session is gone.
    if (!alive) co_return failure;
    // After a failure the old listing stays, with its highlight and ticks, so the user can try
    // again.
    if (listing) takeListing(std::move(*listing));
    setBusy(std::nullopt);
    co_return failure;
}

QCoro::Task<std::optional<QString>> StartupSession::change(StartupItemResult entry, bool enabled) {
    const QPointer<StartupSession> alive(this);
    setBusy(entry.id);
    // The outer optional tells whether the call succeeded, the inner one whether it brought a
    // listing. Both must be set before the listing is taken.
    std::optional<std::optional<StartupScanResult>> verified;
    QCoro::Task<std::optional<StartupScanResult>> changing = client_.setStartupEnabled(entry, enabled);
    const std::optional<QString> failure = co_await startupFailureOf(std::move(changing), &verified);
    if (!alive) co_return failure;
    if (verified && *verified) takeListing(std::move(**verified));
    setBusy(std::nullopt);
    co_return failure;
}

QCoro::Task<std::optional<QString>> StartupSession::remove(StartupItemResult entry) {
    // The closure captures the client and not this, so running it does not depend on the session
    // being alive.
    const StartupClient& client = client_;
    std::function<QCoro::Task<StartupScanResult>()> removal = [&client, entry] {
        return client.removeStartup(entry);
    };
    QCoro::Task<std::optional<QString>> running = runListingChange(entry.id, std::move(removal));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> StartupSession::add(QString path) {
    const StartupClient& client = client_;
    std::function<QCoro::Task<StartupScanResult>()> addition = [&client, path] {
        return client.addStartupPath(path);
    };
    QCoro::Task<std::optional<QString>> running = runListingChange(kAddMarker, std::move(addition));
    co_return co_await std::move(running);
}

QCoro::Task<std::optional<QString>> StartupSession::reveal(StartupItemResult entry) {
    const QPointer<StartupSession> alive(this);
    setBusy(entry.id);
    QCoro::Task<bool> revealing = completionOf(client_.openStartupLocation(entry));
    const std::optional<QString> failure = co_await startupFailureOf(std::move(revealing));
    if (alive) setBusy(std::nullopt);
    co_return failure;
}

// TARGETS is a copy, so the loop is unaffected when the session's listing is replaced.
QCoro::Task<StartupBulkOutcome> StartupSession::changeAll(QList<StartupItemResult> targets, bool enabled) {
    const QPointer<StartupSession> alive(this);
    setBusy(kBulkMarker);
    StartupBulkOutcome outcome;
    for (const StartupItemResult& target : targets) {
        // Verification is off because it would list all entries again after each change; the
        // single scan at the end covers them all.
        QCoro::Task<std::optional<StartupScanResult>> changing =
            client_.setStartupEnabled(target, enabled, false);
        const std::optional<QString> failure = co_await startupFailureOf(std::move(changing));
        // A failure is counted and the loop goes on: three targets with the second refused give
        // changed 2 and failed 1.
        if (failure) {
            ++outcome.failed;
        } else {
            ++outcome.changed;
        }
        // Checked after counting, so the outcome includes the change just finished. The remaining
        // targets are not started.
        if (!alive) co_return outcome;
    }
    // The bulk marker stays set during the scan, so the page is not idle until the new listing is
    // in place. The scan also clears the ticks.
    QCoro::Task<> listing = scan();
    co_await std::move(listing);
    if (alive) setBusy(std::nullopt);
    co_return outcome;
}
