/*
 * Delivers a one-time cancellation to listeners kept by id; the flag and the map have no lock, so
 * calls on one token must not overlap across threads.
 */
#include "platform/cancellation_token.h"

void CancellationToken::cancel() {
    if (cancelled_) return;
    // Set before the calls, so a listener that cancels again returns at once and one added
    // meanwhile runs immediately.
    cancelled_ = true;
    // A listener may remove itself (or others) while being called.
    const std::map<ListenerId, Listener> listeners = listeners_;
    // Listeners run in the order they were added, and one removed during the loop is still called
    // from the copy.
    for (const auto& [id, listener] : listeners) listener();
}

CancellationToken::ListenerId CancellationToken::addListener(Listener listener) {
    const ListenerId id = nextId_++;
    if (cancelled_) {
        listener();
    } else {
        // A listener that ran at once is never stored, so removing its id later erases nothing.
        listeners_.emplace(id, std::move(listener));
    }
    return id;
}

void CancellationToken::removeListener(ListenerId id) { listeners_.erase(id); }
