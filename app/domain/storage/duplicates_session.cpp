/*
 * Holds a scan result with the filters, marks and chosen originals, and derives from them the
 * lists a view reads. reorder() sorts each group's paths, then runs recount() and refilter(), so
 * ordered_ and markedCopies_ share the index of the result's groups and visible_ holds such
 * indices. A change of marks needs only recount(), a change of filter only refilter(); changed()
 * follows once the lists are up to date. The coroutines watch the session through a QPointer,
 * since it may be destroyed while they are suspended.
 */
#include "domain/storage/duplicates_session.h"

#include <QPointer>
#include <algorithm>

#include "bridge/attempt.h"
#include "domain/settings/exclusion_service.h"
#include "domain/storage/duplicate_client.h"
#include "domain/storage/removal_notice.h"
#include "l10n/display_labels.h"

namespace {

// KEY must be lower case already, as refilter() makes it; only the path side is lowered here. One
// matching path is enough to show the whole group.
bool groupMatches(const QStringList& paths, const QString& key) {
    for (const QString& path : paths) {
        if (path.toLower().contains(key) || displayFileName(path).toLower().contains(key)) return true;
    }
    return false;
}

// Zero marks are tested first, so nothing to mark gives none and not all. Of 3 copies, 2 marked
// give some and 3 give all.
CopiesMark markOf(qsizetype marked, qsizetype copies) {
    if (marked == 0) return CopiesMark::none;
    return marked == copies ? CopiesMark::all : CopiesMark::some;
}

}  // namespace

DuplicatesSession::DuplicatesSession(const DuplicateClient& duplicates, const ExclusionService& exclusions,
                                     QObject* parent)
    : QObject(parent), duplicates_(duplicates), exclusions_(exclusions) {}

void DuplicatesSession::showState(DuplicatesState state) {
    state_ = std::move(state);
    reorder();
    emit changed();
}

QCoro::Task<> DuplicatesSession::scan() {
    const QPointer<DuplicatesSession> alive(this);
    state_.loading = true;
    emit changed();
    DuplicateScanResult result = co_await duplicates_.scanDuplicates();
    // Past this point members are touched, so a session destroyed during the await must end here.
    if (!alive) co_return;
    state_.result = std::move(result);
    state_.loading = false;
    state_.currentGroup = 0;
    // Marks belong to the old result and go with it. The chosen originals stay: they are keyed by
    // sha256, so a choice still applies when the new scan finds the same group.
    state_.selection.clear();
    reorder();
    emit changed();
}

QCoro::Task<> DuplicatesSession::removeDuplicates(DuplicateRemovalMode mode) {
    if (!state_.result || state_.selection.selectedCount() == 0) co_return;
    const QPointer<DuplicatesSession> alive(this);
    // Result, marks and originals are copied into the coroutine frame before the suspension,
    // because state_ may change while the removal runs.
    const DuplicateScanResult scanned = *state_.result;
    const QStringList selected = state_.selection.selectedKeys();
    const QSet<QString> removal(selected.begin(), selected.end());
    const QSet<QString> originals = protectedOriginals();
    state_.loading = true;
    emit changed();
    auto removing = duplicates_.executeDuplicates(scanned, removal, mode, originals);
    const Attempt<CleanupExecutionResult> done = co_await attempt(std::move(removing));
    if (!alive) co_return;
    if (!done) {
        state_.loading = false;
        emit changed();
        emit noticed(done.failure, true);
        co_return;
    }
    const RemovalNotice notice = copiesRemovalNotice(mode, done.value->moved, done.value->movedBytes);
    emit noticed(notice.source(), false, notice.filled());
    // loading is still true here; the scan resets it, clears the marks and replaces the result
    // that lists the removed paths.
    co_await scan();
}

// PATH is taken by value so that it lives in the coroutine frame across the await. Only a saved
// exclusion leads to a new scan.
QCoro::Task<> DuplicatesSession::excludePath(QString path) {
    const QPointer<DuplicatesSession> alive(this);
    const bool saved = co_await exclusions_.add(path);
    if (!alive) co_return;
    emit noticed(ExclusionService::addedNotice(saved), !saved);
    if (saved) co_await scan();
}

void DuplicatesSession::setSearchText(const QString& text) {
    state_.searchText = text;
    // The position counts within visible_, which refilter() rebuilds, so the old one would point
    // at an unrelated group.
    state_.currentGroup = 0;
    refilter();
    emit changed();
}

void DuplicatesSession::setCategory(DuplicateCategory category) {
    state_.category = category;
    state_.currentGroup = 0;
    refilter();
    emit changed();
}

// The index is stored unchecked; currentGroup() clamps it on reading.
void DuplicatesSession::setCurrentGroup(int visibleIndex) {
    state_.currentGroup = visibleIndex;
    emit changed();
}

void DuplicatesSession::toggleVisibleCopies() {
    // Decided before any mark changes. With 2 of 5 shown copies marked the state is some, so all 5
    // get marked; the next call finds all and clears them.
    const bool select = visibleMark() != CopiesMark::all;
    QStringList copiesShown;
    for (const int index : visible_) copiesShown += copies(index);
    state_.selection.toggleAll(copiesShown, select);
    marksChanged();
}

void DuplicatesSession::clearSelection() {
    state_.selection.clear();
    marksChanged();
}

void DuplicatesSession::toggleGroupCopies(int group) {
    setGroupCopies(group, groupMark(group) != CopiesMark::all);
}

void DuplicatesSession::setGroupCopies(int group, bool selected) {
    state_.selection.toggleAll(copies(group), selected);
    marksChanged();
}

void DuplicatesSession::toggleCopy(int group, const QString& path, bool selected, bool shift) {
    state_.selection.toggle(copies(group), path, selected, shift);
    marksChanged();
}

void DuplicatesSession::chooseOriginal(int group, const QString& newOriginal) {
    // The first ordered path is the current original and must be read before the choice changes;
    // value(0) gives an empty string for a group without paths.
    chooseDuplicateOriginal(this->group(group), orderedPaths(group).value(0), newOriginal,
                            state_.chosenOriginals, state_.selection);
    // A full reorder, not just a recount: a new original changes which paths count as copies and
    // may move the group to another category.
    reorder();
    emit changed();
}

std::optional<int> DuplicatesSession::currentGroup() const {
    if (visible_.isEmpty()) return std::nullopt;
    // The result indexes the result's groups, not visible_. With 3 visible groups a stored
    // position of 7 gives the last one, visible_.at(2).
    return visible_.at(std::clamp(state_.currentGroup, 0, int(visible_.size()) - 1));
}

CopiesMark DuplicatesSession::groupMark(int group) const {
    // A group without paths passes -1 copies, but its marked count is 0, so markOf() answers none
    // before comparing.
    return markOf(markedCopies_.at(group), ordered_.at(group).size() - 1);
}

CopiesMark DuplicatesSession::visibleMark() const {
    qsizetype marked = 0;
    qsizetype shown = 0;
    for (const int index : visible_) {
        marked += markedCopies_.at(index);
        // Without the lower bound a group without paths would take 1 off the total, and fully
        // marked copies elsewhere would no longer compare as all.
        shown += std::max<qsizetype>(ordered_.at(index).size() - 1, 0);
    }
    return markOf(marked, shown);
}

qint64 DuplicatesSession::selectedCopies(int group) const { return markedCopies_.at(group); }

qint64 DuplicatesSession::selectedBytes() const {
    return selectedDuplicateBytes(state_.result ? &*state_.result : nullptr, state_.selection);
}

QSet<QString> DuplicatesSession::protectedOriginals() const {
    QSet<QString> originals;
    for (const QStringList& paths : ordered_) {
        if (!paths.isEmpty()) originals.insert(paths.first());
    }
    return originals;
}

QStringList DuplicatesSession::selectedPaths() const {
    QStringList paths;
    if (!state_.result) return paths;
    for (const DuplicateGroupResult& found : state_.result->groups) {
        for (const QString& path : found.paths) {
            if (state_.selection.contains(path)) paths.append(path);
        }
    }
    return paths;
}

// ordered_ gets one entry per group, even an empty one, so that its indices match the result's. It
// has to be complete before recount() and refilter() read it; without a result all three lists end
// up empty.
void DuplicatesSession::reorder() {
    ordered_.clear();
    const DuplicateScanResult* result = state_.result ? &*state_.result : nullptr;
    if (result) {
        for (const DuplicateGroupResult& found : result->groups)
            ordered_.append(orderedDuplicatePaths(found, state_.chosenOriginals));
    }
    counters_ = duplicateCounters(result);
    recount();
    refilter();
}

void DuplicatesSession::marksChanged() {
    recount();
    emit changed();
}

void DuplicatesSession::recount() {
    markedCopies_.clear();
    markedCopies_.reserve(ordered_.size());
    for (const QStringList& paths : ordered_) {
        qsizetype marked = 0;
        // Starts at 1 because index 0 is the original. For ordered paths a, b, c with a and c
        // marked, the count is 1.
        for (qsizetype index = 1; index < paths.size(); ++index)
            marked += state_.selection.contains(paths.at(index)) ? 1 : 0;
        markedCopies_.append(marked);
    }
}

void DuplicatesSession::refilter() {
    visible_.clear();
    if (!state_.result) return;
    // A search of blanks only trims to an empty key, which filters nothing.
    const QString key = state_.searchText.trimmed().toLower();
    for (int index = 0; index < state_.result->groups.size(); ++index) {
        const QStringList& paths = ordered_.at(index);
        // A group without paths has no original to classify and is treated as other.
        if (state_.category != DuplicateCategory::all &&
            (paths.isEmpty() ? DuplicateCategory::other : duplicateCategoryOfOriginal(paths.first())) !=
                state_.category)
            continue;
        if (!key.isEmpty() && !groupMatches(paths, key)) continue;
        visible_.append(index);
    }
}
