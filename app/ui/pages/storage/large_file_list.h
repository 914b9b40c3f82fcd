#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <functional>

#include "domain/cleanup/cleanup_plan_result.h"

// The visible rows of the large files page.
class LargeFileModel : public QAbstractListModel {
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

// The large-file table: per row a tick box, the file icon and name, the volume
// above the path, the size, the risk and the exclusion button. Rows are drawn
// only as they come into view; a click on a row focuses it.
class LargeFileList : public QListView {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 52;
    static constexpr int kSizeWidth = 80;
    static constexpr int kRiskWidth = 75;
    static constexpr int kExcludeWidth = 34;

    // TICKED tells whether a row key is ticked.
    explicit LargeFileList(std::function<bool(const QString& key)> ticked, QWidget* parent = nullptr);

    void setItems(QList<CleanupPlanItemResult> items);
    const QList<CleanupPlanItemResult>& items() const { return model_->items(); }
    bool isTicked(const QString& key) const { return ticked_(key); }
    void setFocusedRow(int row);
    int focusedRow() const { return focusedRow_; }

    // The areas of a row's parts, in row coordinates.
    static QRect tickArea(const QRect& row);
    static QRect pathArea(const QRect& row);
    static QRect excludeArea(const QRect& row);

  signals:
    void tickChanged(const QString& key, bool ticked);
    void rowFocused(int row);
    void excludeRequested(const QString& path);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    std::function<bool(const QString&)> ticked_;
    LargeFileModel* model_;
    int focusedRow_ = -1;
};
