#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>

#include "domain/cleanup/dry_run_result.h"

// The found items of one browser, for a list that draws only the rows in view
// (a browser may hold thousands of cache files).
class BrowserFoundModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<DryRunItem> items);
    const QList<DryRunItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QList<DryRunItem> items_;
};

// The table of card "Найденные данные": category, path and size per row, the
// selected row highlighted; a click selects a row.
class BrowserFoundList : public QListView {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 40;
    static constexpr int kSizeWidth = 80;

    explicit BrowserFoundList(QWidget* parent = nullptr);

    // Keeps the model when ITEMS did not change.
    void setItems(const QList<DryRunItem>& items);
    const QList<DryRunItem>& items() const { return model_->items(); }
    void setSelectedRow(int row);
    int selectedRow() const { return selectedRow_; }

  signals:
    void rowClicked(int row);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    BrowserFoundModel* model_;
    int selectedRow_ = -1;
};
