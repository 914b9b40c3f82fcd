/*
 * Lays out tiles in equal columns under Qt's height-for-width protocol. Measuring and placing
 * share one routine: heightForWidth runs arrange without applying and setGeometry runs it with
 * applying, so the height reported for a width is the one the rows then take. The column count
 * comes from columnsAt, and measuring and placing skip empty items, so a hidden tile leaves no
 * gap.
 */
#include "ui/components/tile_columns.h"

#include <QWidget>
#include <algorithm>

TileColumns::TileColumns(int columns, int spacing, QWidget* parent)
    : QLayout(parent), columns_(std::max(1, columns)) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// A layout owns its items, though not the widgets they hold. takeAt(0) answers null once the list
// is empty, which ends the loop.
TileColumns::~TileColumns() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TileColumns::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* TileColumns::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QList<QLayoutItem*> TileColumns::shownItems() const {
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_) {
        if (!item->isEmpty()) shown.append(item);
    }
    return shown;
}

int TileColumns::columnsAt(int width) const {
    const int inner = width - contentsMargins().left() - contentsMargins().right();
    int narrowest = 0;
    for (const QLayoutItem* item : shownItems()) narrowest = std::max(narrowest, item->minimumSize().width());
    // Drops a column until the widest minimum fits. With 3 columns, spacing 10, an inner width of
    // 320 and a minimum of 120, three columns give 300 / 3 = 100 and two give 310 / 2 = 155, so
    // the answer is 2. A single column is accepted however narrow it is.
    int columns = columns_;
    while (columns > 1 && (inner - (columns - 1) * spacing()) / columns < narrowest) --columns;
    return columns;
}

int TileColumns::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TileColumns::sizeHint() const {
    int widest = 0;
    for (const QLayoutItem* item : shownItems()) widest = std::max(widest, item->sizeHint().width());
    const QMargins margins = contentsMargins();
    const int width = columns_ * widest + (columns_ - 1) * spacing() + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

// One column: narrower, the tiles would break their words.
QSize TileColumns::minimumSize() const {
    QSize widest(0, 0);
    for (const QLayoutItem* item : shownItems()) widest = widest.expandedTo(item->minimumSize());
    return widest.grownBy(contentsMargins());
}

void TileColumns::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TileColumns::arrange(const QRect& area, bool apply) const {
    const QRect inner = area.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = shownItems();
    const int columns = columnsAt(area.width());
    // The division may leave a few pixels unused on the right; the clamp prevents a negative width
    // in a very narrow area.
    const int columnWidth = std::max(0, (inner.width() - (columns - 1) * spacing()) / columns);
    int y = inner.y();
    for (qsizetype first = 0; first < items.size(); first += columns) {
        const qsizetype last = std::min(items.size(), first + columns);
        int rowHeight = 0;
        for (qsizetype index = first; index < last; ++index) {
            const QLayoutItem* item = items.at(index);
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                                      : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype index = first; index < last; ++index) {
                const int x = inner.x() + static_cast<int>(index - first) * (columnWidth + spacing());
                items.at(index)->setGeometry(QRect(x, y, columnWidth, rowHeight));
            }
        }
        y += rowHeight + spacing();
    }
    // The loop adds spacing after the last row too, so one gap comes off again; without items
    // there was none.
    const int used = items.isEmpty() ? 0 : y - spacing() - inner.y();
    return used + contentsMargins().top() + contentsMargins().bottom();
}
