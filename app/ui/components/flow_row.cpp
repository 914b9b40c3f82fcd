/*
 * Lays items out from left to right and breaks the line when the next one would pass the right
 * edge. One walk, arrange, serves both questions a layout is asked: heightForWidth runs it only to
 * measure, and setGeometry runs it again to place, so both break the lines alike at the same
 * width. Items that report themselves empty, such as hidden widgets, take neither room nor
 * spacing.
 */
#include "ui/components/flow_row.h"

#include <QWidget>
#include <algorithm>
#include <utility>

FlowRow::FlowRow(int spacing, QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// The layout owns its items. takeAt answers null once the list is empty, which ends the loop.
FlowRow::~FlowRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowRow::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int FlowRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

// The preferred size is that of a single unbroken line: the widths with their gaps, and the
// tallest item.
QSize FlowRow::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? spacing() : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    return QSize(width, height).grownBy(contentsMargins());
}

// Since lines can break between any two items, the widest single item sets the least width.
QSize FlowRow::minimumSize() const {
    QSize widest(0, 0);
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) widest = widest.expandedTo(item->minimumSize());
    }
    return widest.grownBy(contentsMargins());
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& area, bool apply) const {
    const QRect inner = area.marginsRemoved(contentsMargins());
    QList<std::pair<QLayoutItem*, QSize>> line;
    int lineWidth = 0;
    int lineHeight = 0;
    int y = inner.y();
    // Places the items of the line, each centred in its height, and starts the next.
    const auto endLine = [&] {
        int x = inner.x();
        for (const auto& [item, size] : line) {
            if (apply) item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
            x += size.width() + spacing();
        }
        y += lineHeight + spacing();
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // An item wider than the row takes its width (a text wraps).
        const int width = std::min(item->sizeHint().width(), inner.width());
        const QSize size(width,
                         item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height());
        // With 100 pixels, a spacing of 8 and items 40, 40 and 30 wide, the first two take 88; the
        // third would need 126, so it starts a new line. The first item of a line is accepted
        // without this test.
        if (!line.isEmpty() && lineWidth + spacing() + width > inner.width()) endLine();
        lineWidth += (line.isEmpty() ? 0 : spacing()) + width;
        lineHeight = std::max(lineHeight, size.height());
        line.append({item, size});
    }
    if (!line.isEmpty()) endLine();
    const int used = y == inner.y() ? 0 : y - spacing() - inner.y();
    return used + contentsMargins().top() + contentsMargins().bottom();
}
