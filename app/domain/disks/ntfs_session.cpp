/*
 * Keeps the list of NTFS volumes with one card for each, and runs the checks and actions on them
 * as coroutines that may outlast the page. The first load, the timer and a new inventory revision
 * all lead to refresh, which swaps the list and carries the cards over by volume id. inspect and
 * run claim a card through startCardWork, await the service and then look the card up again by id,
 * because a refresh may have moved it. After a service call the alive pointer is tested before any
 * member is touched.
 */
#include "domain/disks/ntfs_session.h"

#include <QHash>
#include <QPointer>

#include "bridge/bridge_answer.h"
#include "bridge/coded_error.h"
#include "domain/disks/ntfs_service.h"

namespace {

// The cards of NEXT's volumes, each keeping the state its volume had in PREVIOUS.
QList<NtfsCardState> carriedCards(const NtfsState& previous, const NtfsDiscovery& next) {
    QHash<QString, NtfsCardState> known;
    for (qsizetype index = 0; previous.discovery && index < previous.discovery->volumes.size(); ++index) {
        // value gives a default card when there are fewer cards than volumes, so a short list is
        // no out-of-range access.
        known.insert(previous.discovery->volumes.at(index).id, previous.cards.value(index));
    }
    QList<NtfsCardState> cards;
    // With A and B shown and B busy, a new list of B and C gives B's busy card first and an idle
    // one for C; A's card is dropped.
    for (const NtfsVolume& volume : next.volumes) cards.append(known.value(volume.id));
    return cards;
}

}  // namespace

NtfsSession::NtfsSession(std::shared_ptr<const NtfsService> service, int diskInventoryRevision,
                         std::chrono::milliseconds refreshInterval, QObject* parent)
    : QObject(parent), service_(std::move(service)), diskInventoryRevision_(diskInventoryRevision) {
    refreshTimer_.setInterval(refreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(true); });
}

void NtfsSession::showState(NtfsState state) {
    state_ = std::move(state);
    // Two cards for three volumes gain an idle third and surplus cards are cut, so a volume's
    // position is also its card's.
    if (state_.discovery) state_.cards.resize(state_.discovery->volumes.size());
    emit changed();
}

QCoro::Task<> NtfsSession::start() {
    // A QCoro task begins running when called, so the first load is under way before the timer
    // starts.
    QCoro::Task<> load = refresh();
    refreshTimer_.start();
    return load;
}

QCoro::Task<> NtfsSession::setDiskInventoryRevision(int revision) {
    if (revision == diskInventoryRevision_) co_return;
    diskInventoryRevision_ = revision;
    co_await refresh(true);
}

QCoro::Task<> NtfsSession::refresh(bool background) {
    if (refreshing_) co_return;
    // No suspension lies between the test and this line, so a second refresh on the same thread
    // cannot slip in.
    refreshing_ = true;
    if (!background) state_.loading = true;
    emit changed();
    const QPointer<NtfsSession> alive(this);
    // Held for the call: the page may close while the bridge runs.
    const std::shared_ptr<const NtfsService> service = service_;
    try {
        NtfsDiscovery discovery = co_await service->discover();
        if (!alive) co_return;
        // Must come before the discovery is replaced: carriedCards pairs the old ids with the old
        // cards, and the move below empties DISCOVERY.
        state_.cards = carriedCards(state_, discovery);
        state_.discovery = std::move(discovery);
    } catch (const MalformedBridgeAnswer&) {
        // The list on the screen stays; the next tick tries again.
        if (!alive) co_return;
    }
    // Also reached after a malformed answer; otherwise refreshing_ would stay set and every later
    // refresh would return at once.
    refreshing_ = false;
    state_.loading = false;
    emit changed();
}

int NtfsSession::cardIndex(const QString& id) const {
    for (int index = 0; state_.discovery && index < state_.discovery->volumes.size(); ++index) {
        if (state_.discovery->volumes.at(index).id == id) return index;
    }
    return -1;
}

void NtfsSession::setBusy(const QString& id, bool busy) {
    const int index = cardIndex(id);
    if (index < 0 || index >= state_.cards.size()) return;
    state_.cards[index].busy = busy;
    emit changed();
}

std::optional<NtfsVolume> NtfsSession::startCardWork(int index) {
    if (!state_.discovery || index >= state_.cards.size() || state_.cards.at(index).busy) return std::nullopt;
    // A copy, since a refresh may replace the list while the caller's work on this volume still
    // runs.
    const NtfsVolume volume = state_.discovery->volumes.at(index);
    setBusy(volume.id, true);
    return volume;
}

QCoro::Task<> NtfsSession::inspect(int index) {
    const std::optional<NtfsVolume> started = startCardWork(index);
    if (!started) co_return;
    const NtfsVolume volume = *started;
    const QPointer<NtfsSession> alive(this);
    // Held for the call: the page may close while the bridge runs.
    const std::shared_ptr<const NtfsService> service = service_;
    try {
        NtfsInspection inspection = co_await service->inspect(volume);
        // A result for a volume that has left is dropped without a notice, and no busy flag is
        // left to clear.
        if (!alive || cardIndex(volume.id) < 0) co_return;
        state_.cards[cardIndex(volume.id)].inspection = std::move(inspection);
        emit noticed(QStringLiteral("Структура NTFS проверена в режиме чтения."), false);
    } catch (const CodedError& failure) {
        if (alive && cardIndex(volume.id) >= 0) emit noticed(failure.message(), true);
    }
    if (alive) setBusy(volume.id, false);
}

QCoro::Task<> NtfsSession::run(int index, QString action) {
    const std::optional<NtfsVolume> started = startCardWork(index);
    if (!started) co_return;
    const NtfsVolume volume = *started;
    const QPointer<NtfsSession> alive(this);
    const std::shared_ptr<const NtfsService> service = service_;
    try {
        const NtfsLifecycleResult result = co_await service->lifecycle(volume, action);
        if (!alive) co_return;
        // Sent even when the volume has left the list, as it may after an eject; a failure is
        // reported for a listed volume only.
        emit noticed(result.message, false);
        // The card stays busy through this reload because carriedCards copies the flag; it is
        // cleared by id afterwards.
        co_await refresh();
    } catch (const CodedError& failure) {
        if (alive && cardIndex(volume.id) >= 0) emit noticed(failure.message(), true);
    }
    if (alive) setBusy(volume.id, false);
}
