/*
 * Runs the scan, move and reveal actions as coroutines over one shared state_, emitting changed()
 * after each change so that a view can redraw from state(). Failures of the service calls come
 * back through attempt() or failureOf() as values, not as exceptions. A move takes three calls in
 * order: proposeMove(), then move() with the proposal, then finishMove(), which alone clears the
 * moving flag. Since the session may be destroyed while a coroutine waits, scan() and reveal()
 * check a QPointer before they touch state_ again.
 */
#include "domain/storage/backup_session.h"

#include <QPointer>
#include <algorithm>
#include <utility>

#include "domain/storage/backup_failures.h"
#include "domain/storage/backup_service.h"

namespace {

// The fresh plan with the moving candidates, or the refusal when the plan no
// longer lists every selected one.
QCoro::Task<BackupMoveProposal> confirmedProposal(std::shared_ptr<const BackupService> service,
                                                  QStringList selected) {
    BackupMoveProposal proposal;
    proposal.plan = co_await service->buildCleanupPlan();
    proposal.selected = std::move(selected);
    // Walks the plan, not the selection, so the moving candidates come out in the plan's order and
    // carry the plan's own data.
    for (const BackupCandidate& candidate : proposal.plan.candidates) {
        if (candidate.recoverable && proposal.selected.contains(candidate.id))
            proposal.moving.append(candidate);
    }
    // A selected id that vanished or stopped being recoverable adds nothing to the moving list.
    // With three ids selected and one gone, 2 differs from 3 and the whole move is refused, not
    // shortened.
    if (proposal.moving.size() != proposal.selected.size()) throw backup_failure::listChanged();
    co_return proposal;
}

// Reveals the candidate of ID as the fresh plan lists it.
QCoro::Task<> revealListed(std::shared_ptr<const BackupService> service, QString id) {
    const BackupCleanupPlan plan = co_await service->buildCleanupPlan();
    const auto fresh = std::find_if(plan.candidates.begin(), plan.candidates.end(),
                                    [&id](const BackupCandidate& each) { return each.id == id; });
    if (fresh == plan.candidates.end()) throw backup_failure::listChanged();
    // The service gets the record from the fresh plan; the caller's candidate serves only for its
    // id.
    const BackupCandidate listed = *fresh;
    co_await service->revealLocation(plan, listed);
}

}  // namespace

QList<BackupCandidate> BackupSessionState::candidates() const {
    return scan ? scan->candidates : QList<BackupCandidate>();
}

QStringList BackupSessionState::recoverableIds() const {
    QStringList ids;
    for (const BackupCandidate& candidate : candidates()) {
        if (candidate.recoverable) ids.append(candidate.id);
    }
    return ids;
}

BackupSession::BackupSession(std::shared_ptr<const BackupService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void BackupSession::showState(BackupSessionState state) {
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<> BackupSession::scan() {
    state_.scanning = true;
    state_.error.reset();
    emit changed();
    const QPointer<BackupSession> alive(this);
    // Held for the call: the session may go while the bridge runs.
    const std::shared_ptr<const BackupService> service = service_;
    QCoro::Task<BackupScan> scanning = service->scan();
    Attempt<BackupScan> scanned = co_await attempt(std::move(scanning));
    // After the wait this object may be gone, and touching state_ would then be a use after free.
    if (!alive) co_return;
    if (scanned) {
        state_.scan = std::move(*scanned.value);
        // The old ticks belong to the previous listing, so a new one starts with none. A failed
        // scan leaves both the earlier listing and its selection in place.
        state_.selection.clear();
    } else {
        state_.error = scanned.failure;
    }
    state_.scanning = false;
    emit changed();
}

QCoro::Task<Attempt<BackupMoveProposal>> BackupSession::proposeMove() {
    // The flag stays set even when the proposal fails, so the caller has to call finishMove() on
    // every outcome.
    state_.moving = true;
    emit changed();
    QCoro::Task<BackupMoveProposal> proposing = confirmedProposal(service_, state_.selection.selectedKeys());
    co_return co_await attempt(std::move(proposing));
}

QCoro::Task<Attempt<BackupCleanupResult>> BackupSession::move(BackupMoveProposal proposal) {
    const std::shared_ptr<const BackupService> service = service_;
    QCoro::Task<BackupCleanupResult> moving =
        service->executeCleanup(std::move(proposal.plan), std::move(proposal.selected));
    co_return co_await attempt(std::move(moving));
}

void BackupSession::finishMove() {
    state_.moving = false;
    emit changed();
}

QCoro::Task<std::optional<QString>> BackupSession::reveal(BackupCandidate candidate) {
    state_.opening = candidate.id;
    emit changed();
    const QPointer<BackupSession> alive(this);
    // The helper takes the shared pointer by value, so its coroutine keeps the service alive
    // without a local copy here.
    QCoro::Task<> revealing = revealListed(service_, candidate.id);
    const std::optional<QString> failure = co_await failureOf(std::move(revealing));
    if (alive) {
        state_.opening.reset();
        emit changed();
    }
    co_return failure;
}

void BackupSession::selectCandidate(const QString& id, bool selected, bool shift) {
    // The recoverable ids in listing order give the selection its row order, which a shift range
    // depends on.
    state_.selection.toggle(state_.recoverableIds(), id, selected, shift);
    emit changed();
}

void BackupSession::toggleAll() {
    const QStringList ids = state_.recoverableIds();
    if (state_.selection.allSelected(ids)) {
        state_.selection.deselectAll(ids);
    } else {
        state_.selection.selectAll(ids);
    }
    emit changed();
}
