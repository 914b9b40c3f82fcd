#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;

// One row of a record list: what identifies the record and what its row shows.
struct ListedRecord {
    // Identifies the record across new data: its tick and its selection follow it.
    QString key;
    // The path as found, handed back when the row's exclusion is asked for.
    QString path;
    // The text of the name column.
    QString name;
    // The path as a person reads it.
    QString shownPath;
    qint64 sizeBytes = 0;
    // Shown instead of the path when there are any (the parts of a terminal profile).
    QStringList chips;

    bool operator==(const ListedRecord&) const = default;
};

// The records of a list, in the order given. New records keep the selected
// record (by key) while it is among them; the same records again change nothing.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    // False when RECORDS are the ones shown already.
    bool setRecords(QList<ListedRecord> records);
    const QList<ListedRecord>& records() const { return records_; }
    const ListedRecord& record(int row) const { return records_.at(row); }

    // The selected record's key; empty for none.
    void setSelectedKey(const QString& key) { selectedKey_ = key; }
    const QString& selectedKey() const { return selectedKey_; }
    // The selected record's row; -1 while it is not among the records.
    int selectedRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QList<ListedRecord> records_;
    QString selectedKey_;
};

class RecordList;

// What a record list has of its own: how its rows look and where their parts
// are. Everything else (the model, scrolling, hover, selection, clicks and tool
// tips) is the list's.
class RecordRowLook {
  public:
    virtual ~RecordRowLook() = default;

    // The height of RECORD's row at WIDTH; every row has the height of the first
    // while the rows are uniform.
    virtual int rowHeight(const RecordList& list, const ListedRecord& record, int width) const = 0;
    virtual bool uniformRows() const { return true; }
    // How strongly the selected row is tinted.
    virtual qreal selectedTint() const { return 0.14; }
    // Draws RECORD's content in ROW; the background and the divider are drawn.
    virtual void paint(QPainter& painter, const RecordList& list, const QRect& row,
                       const ListedRecord& record) const = 0;
    // The name column's text as ROW shows it.
    virtual QString shownName(const RecordList& list, const QRect& row, const ListedRecord& record) const = 0;
    // Where a click ticks the row, asks for its exclusion, or shows the whole
    // path as a tool tip; empty where the list has no such part.
    virtual QRect tickArea(const QRect&) const { return {}; }
    virtual QRect excludeArea(const QRect&) const { return {}; }
    virtual QRect pathArea(const QRect&) const { return {}; }
};

// A list of records whose rows are drawn only as they come into view (a list
// may hold thousands). New records keep the scroll position and the selection.
class RecordList : public QListView {
    Q_OBJECT

  public:
    explicit RecordList(std::unique_ptr<RecordRowLook> look, QWidget* parent = nullptr);

    // TICKED tells whether a record's key is ticked; rows have no tick without it.
    void setTicked(std::function<bool(const QString& key)> ticked) { ticked_ = std::move(ticked); }
    bool isTicked(const QString& key) const { return ticked_ && ticked_(key); }

    void setRecords(QList<ListedRecord> records);
    const QList<ListedRecord>& records() const { return model_->records(); }
    // Selects the record of ROW (none for -1).
    void setSelectedRow(int row);
    int selectedRow() const { return model_->selectedRow(); }
    // The name column's text of ROW as it is drawn now.
    QString shownName(int row) const;
    const RecordRowLook& look() const { return *look_; }

    // TEXT cut in the middle to WIDTH in FONT: names that differ only near their
    // end stay apart.
    static QString fitted(const QString& text, const QFont& font, int width);

  signals:
    // A row's tick was clicked: the record's key and the new tick.
    void tickChanged(const QString& key, bool ticked);
    void excludeRequested(const QString& path);
    // A row was clicked elsewhere than on its tick or its exclusion.
    void rowClicked(int row);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    std::unique_ptr<RecordRowLook> look_;
    std::function<bool(const QString&)> ticked_;
    RecordListModel* model_;
};
