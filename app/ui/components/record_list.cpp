/*
 * Shows records in a list view whose delegate draws the background and the divider and leaves the
 * content to a RecordRowLook. The model holds the records and the key of the selected one, so a
 * selection follows its record to a new row when the data changes. Clicks and tool tips are
 * resolved by asking the look for the rectangles of a row's parts. Ticks are not stored here but
 * asked from a callback.
 */
#include "ui/components/record_list.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "ui/components/app_theme.h"
#include "ui/components/lazy_list.h"
#include "ui/components/list_row_events.h"

namespace {

// Draws a row's background and divider, and hands its content to the look.
class RecordRowDelegate : public QStyledItemDelegate {
  public:
    explicit RecordRowDelegate(RecordList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Measured from the viewport, so rows fill the visible width and the look can wrap its
        // text to it.
        const int width = list_->viewport()->width();
        return {width, list_->look().rowHeight(*list_, list_->records().at(index.row()), width)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme theme = AppTheme::of(list_);
        const QRect row = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The selection is the model's key, not the view's own selection model, and it takes
        // precedence over the hover tint.
        if (index.row() == list_->selectedRow()) {
            painter->fillRect(row, withOpacity(theme.primary, list_->look().selectedTint()));
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(row, withOpacity(theme.primary, 0.05));
        }
        painter->setPen(QPen(withOpacity(theme.divider, 0.6), 1));
        painter->drawLine(row.bottomLeft(), row.bottomRight());
        list_->look().paint(*painter, *list_, row, list_->records().at(index.row()));
        // Undoes whatever pen, font or clip the look has set, so nothing leaks into the next row.
        painter->restore();
    }

  private:
    RecordList* list_;
};

}  // namespace

bool RecordListModel::setRecords(QList<ListedRecord> records) {
    // All fields of the records are compared in order. Equal lists skip the reset, which would
    // throw away the scroll position.
    if (records == records_) return false;
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
    return true;
}

int RecordListModel::selectedRow() const {
    // An empty key stands for no selection, so a record with an empty key cannot be selected.
    if (selectedKey_.isEmpty()) return -1;
    for (qsizetype row = 0; row < records_.size(); ++row) {
        // With duplicate keys the first row wins.
        if (records_.at(row).key == selectedKey_) return int(row);
    }
    return -1;
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(records_.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= records_.size() || role != Qt::DisplayRole) return {};
    // The delegate does not read this; it serves Qt's own uses of the display text, such as
    // finding a row by typing.
    return records_.at(index.row()).name;
}

RecordList::RecordList(std::unique_ptr<RecordRowLook> look, QWidget* parent)
    : QListView(parent), look_(std::move(look)), model_(new RecordListModel(this)) {
    setModel(model_);
    setItemDelegate(new RecordRowDelegate(this));
    setUpLazyList(this);
    setUniformItemSizes(look_->uniformRows());
    // Lays the rows out again when the view is resized, as their size depends on its width.
    setResizeMode(QListView::Adjust);
}

void RecordList::setRecords(QList<ListedRecord> records) {
    // Must be read before the reset, which loses it.
    const int scrolled = verticalScrollBar()->value();
    if (!model_->setRecords(std::move(records))) {
        // Equal records can still look different, because their ticks come from the callback.
        viewport()->update();
        return;
    }
    // A reset scrolls to the top; the reader stays where they were.
    executeDelayedItemsLayout();
    // The layout has to be done by now, since setValue clamps to the scroll bar's current range.
    // After a shorter list the view ends at its bottom: 900 with a new maximum of 400 becomes 400.
    verticalScrollBar()->setValue(scrolled);
}

void RecordList::setSelectedRow(int row) {
    // A row out of range gives an empty key, which clears the selection.
    const QString key = row >= 0 && row < records().size() ? records().at(row).key : QString();
    if (key == model_->selectedKey()) return;
    model_->setSelectedKey(key);
    viewport()->update();
}

QString RecordList::shownName(int row) const {
    const QModelIndex index = model_->index(row);
    // ROW must be a valid row, as the record is fetched without a range check.
    return look_->shownName(*this, visualRect(index), model_->record(row));
}

QString RecordList::fitted(const QString& text, const QFont& font, int width) {
    return QFontMetrics(font).elidedText(text, Qt::ElideMiddle, width);
}

void RecordList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = leftReleasedRow(*this, *event);
    if (!index.isValid()) return;
    const QPoint point = event->position().toPoint();
    const QRect row = visualRect(index);
    const ListedRecord& record = model_->record(index.row());
    // The exclusion is tested first, then the tick. An empty rectangle contains no point, so a
    // look without such a part falls through to the row click, as does a click on the tick area
    // while no tick callback is set.
    if (look_->excludeArea(row).contains(point)) {
        emit excludeRequested(record.path);
    } else if (ticked_ && look_->tickArea(row).contains(point)) {
        // Nothing is changed here: the signal carries the opposite of the present tick, and
        // storing it is up to the receiver.
        emit tickChanged(record.key, !isTicked(record.key));
    } else {
        emit rowClicked(index.row());
    }
}

bool RecordList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const QModelIndex index = indexAt(help.pos());
    const QRect row = index.isValid() ? visualRect(index) : QRect();
    // Stays empty off the rows and beside both parts; the event is handed on for an answer either
    // way.
    QString tip;
    if (index.isValid() && look_->excludeArea(row).contains(help.pos())) {
        tip = excludeTooltip(*this);
    } else if (index.isValid() && look_->pathArea(row).contains(help.pos())) {
        tip = model_->record(index.row()).shownPath;
    }
    return answerRowTooltip(*this, help, tip);
}
