/*
 * Keeps a page's selection as a hash from row key to a rising number, so membership is one lookup
 * and the order of selection comes back by sorting. The rows themselves are not stored: callers
 * pass the displayed keys each time. Ranges are measured from an anchor key that plain clicks set
 * and a change of rows can drop.
 */
#include "domain/cleanup/row_selection_controller.h"

#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

void RowSelectionController::add(const QString& key) {
    // A key that is already selected keeps its number, so selecting it again does not move it to
    // the end.
    if (!order_.contains(key)) order_.insert(key, nextOrder_++);
}

void RowSelectionController::toggle(const QStringList& keys, const QString& key, bool selected, bool shift) {
    const qsizetype position = keys.indexOf(key);
    // Gives -1 with no anchor or one that is no longer displayed; a Shift click then acts on the
    // single row.
    const qsizetype anchorPosition = anchor_ ? keys.indexOf(*anchor_) : -1;
    if (shift && position >= 0 && anchorPosition >= 0) {
        const qsizetype first = std::min(position, anchorPosition);
        const qsizetype last = std::max(position, anchorPosition);
        for (qsizetype index = first; index <= last; ++index) {
            if (selected) {
                add(keys.at(index));
            } else {
                order_.remove(keys.at(index));
            }
        }
        // The anchor stays put, so further Shift clicks measure from the same row: with the anchor
        // at 2, a click at 5 covers rows 2 to 5, and a later one at 3 covers 2 and 3.
        return;
    }
    if (selected) {
        add(key);
    } else {
        order_.remove(key);
    }
    anchor_ = key;
}

void RowSelectionController::selectAll(const QStringList& keys) {
    for (const QString& key : keys) add(key);
    // An existing anchor is left alone, even if it is not among these keys.
    if (!keys.isEmpty() && !anchor_) anchor_ = keys.first();
}

void RowSelectionController::deselectAll(const QStringList& keys) {
    for (const QString& key : keys) order_.remove(key);
}

void RowSelectionController::toggleAll(const QStringList& keys, bool selected) {
    if (selected) {
        selectAll(keys);
        return;
    }
    deselectAll(keys);
    anchor_.reset();
}

void RowSelectionController::clear() {
    order_.clear();
    anchor_.reset();
}

bool RowSelectionController::allSelected(const QStringList& keys) const {
    return !keys.isEmpty() &&
           std::all_of(keys.cbegin(), keys.cend(), [this](const QString& key) { return contains(key); });
}

bool RowSelectionController::someSelected(const QStringList& keys) const {
    const bool any =
        std::any_of(keys.cbegin(), keys.cend(), [this](const QString& key) { return contains(key); });
    return any && !allSelected(keys);
}

void RowSelectionController::retain(const QStringList& keys) {
    const QSet<QString> kept(keys.cbegin(), keys.cend());
    order_.removeIf(
        [&kept](const QHash<QString, quint64>::iterator& entry) { return !kept.contains(entry.key()); });
    if (anchor_ && !kept.contains(*anchor_)) anchor_.reset();
}

QStringList RowSelectionController::selectedKeys() const {
    std::vector<std::pair<quint64, QString>> ordered;
    ordered.reserve(static_cast<size_t>(order_.size()));
    for (auto entry = order_.cbegin(); entry != order_.cend(); ++entry)
        ordered.emplace_back(entry.value(), entry.key());
    // Numbers are unique because nextOrder_ is not reset, even by clear, so the keys never decide
    // the order.
    std::sort(ordered.begin(), ordered.end());
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(ordered.size()));
    for (auto& [order, key] : ordered) keys.append(std::move(key));
    return keys;
}
