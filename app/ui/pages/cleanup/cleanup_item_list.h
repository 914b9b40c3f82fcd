#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <functional>

#include "domain/cleanup/cleanup_plan_result.h"

// The items of cleanup plans as a list whose rows are drawn only as they come
// into view (a plan may hold thousands of items).
class CleanupItemModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<CleanupPlanItemResult> items);
    const QList<CleanupPlanItemResult>& items() const { return items_; }
    const CleanupPlanItemResult& item(int row) const { return items_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QList<CleanupPlanItemResult> items_;
};

// The list of the cleanup page's item table (a tick box, the name, the path,
// the size and the exclusion button per row, one line each) or of the cleanup
// confirmation (the name on up to two lines, the path on up to three, the size).
class CleanupItemList : public QListView {
    Q_OBJECT

  public:
    enum class Mode { Table, Confirmation };
    static constexpr int kTableRowHeight = 45;

    // TICKED tells whether a row key is ticked (Table mode only).
    CleanupItemList(Mode mode, std::function<bool(const QString& key)> ticked = {},
                    QWidget* parent = nullptr);

    void setItems(QList<CleanupPlanItemResult> items);
    const QList<CleanupPlanItemResult>& items() const { return model_->items(); }
    Mode mode() const { return mode_; }
    bool isTicked(const QString& key) const { return ticked_ && ticked_(key); }
    // Redraws the ticks after the selection changed.
    void refreshTicks();

    // The areas of a row's parts, in row coordinates of the given width.
    static QRect tickArea(const QRect& row);
    static QRect excludeArea(const QRect& row);

  signals:
    // A row's tick box was clicked: the item's row key and the new tick.
    void tickChanged(const QString& key, bool ticked);
    void excludeRequested(const QString& path);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    Mode mode_;
    std::function<bool(const QString&)> ticked_;
    CleanupItemModel* model_;
};
