#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The multi-row selection of a list page: selected row keys (in the order they
// were selected) and an anchor row from which a Shift range is measured. It
// notifies nobody; its owner tells of the change after each call.
class RowSelectionController {
  public:
    bool contains(const QString& key) const { return order_.contains(key); }
    // keys: the rows as the page shows them now, in display order.
    void toggle(const QStringList& keys, const QString& key, bool selected, bool shift);
    void selectAll(const QStringList& keys);
    void deselectAll(const QStringList& keys);
    // The select-all box of a table header; turning it off also clears the anchor.
    void toggleAll(const QStringList& keys, bool selected);
    void clear();
    bool allSelected(const QStringList& keys) const;
    bool someSelected(const QStringList& keys) const;
    // After a rescan: drops the selected keys (and the anchor) not among the keys.
    void retain(const QStringList& keys);

    QStringList selectedKeys() const;
    qsizetype selectedCount() const { return order_.size(); }
    std::optional<QString> anchor() const { return anchor_; }

  private:
    void add(const QString& key);

    // key -> when it was selected, which orders selectedKeys.
    QHash<QString, quint64> order_;
    quint64 nextOrder_ = 0;
    std::optional<QString> anchor_;
};
