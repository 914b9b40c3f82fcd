/*
 * Lays out a toolbar with a leading element at the left and actions at the right, or the actions
 * on lines below when the width does not hold both. The widget only fills the layout; the first
 * visible item is taken as the leading one and the rest as actions, in the order added. One walk,
 * arrange, both measures for heightForWidth and places for setGeometry, so the height asked for
 * matches the lines that are made.
 */
#include "ui/components/page_toolbar.h"

#include <QWidget>

namespace {

constexpr int kActionSpacing = 9;
constexpr int kLineSpacing = 8;
constexpr int kMinimumGap = 12;

QList<QLayoutItem*> visibleItems(const QList<QLayoutItem*>& items) {
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : items) {
        // A hidden widget's item counts as empty; leaving it out here keeps it from taking a gap
        // in the sums below.
        if (!item->isEmpty()) visible.append(item);
    }
    return visible;
}

int rowWidth(const QList<QLayoutItem*>& items, int spacing) {
    int width = 0;
    for (QLayoutItem* item : items) width += item->sizeHint().width();
    // Gaps stand only between items: widths 50, 60 and 70 with a spacing of 9 give 180 + 18 = 198.
    // An empty list is answered apart, as it would otherwise count minus one gap.
    return items.isEmpty() ? 0 : width + spacing * static_cast<int>(items.size() - 1);
}

int rowHeight(const QList<QLayoutItem*>& items) {
    int height = 0;
    for (QLayoutItem* item : items) height = qMax(height, item->sizeHint().height());
    return height;
}

void place(QLayoutItem* item, int x, int y, int lineHeight, int maximumWidth, bool apply) {
    if (!apply) return;
    const QSize hint = item->sizeHint();
    // An item wider than the area is narrowed to it but keeps its preferred height, centred in the
    // line.
    const int width = qMin(hint.width(), maximumWidth);
    item->setGeometry(QRect(x, y + (lineHeight - hint.height()) / 2, width, hint.height()));
}

}  // namespace

PageToolbar::PageToolbar(QWidget* leading, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new PageToolbarLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // An empty widget stands in for a missing leading element; otherwise the layout would take the
    // first action for it and put it at the left.
    layout->addWidget(leading != nullptr ? leading : new QWidget(this));
    for (QWidget* action : actions) layout->addWidget(action);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

PageToolbarLayout::PageToolbarLayout(QWidget* parent) : QLayout(parent) {}

PageToolbarLayout::~PageToolbarLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void PageToolbarLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* PageToolbarLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

// Prefers the one-row form, with the least gap between the leading element and the actions.
QSize PageToolbarLayout::sizeHint() const {
    const QList<QLayoutItem*> visible = visibleItems(items_);
    const QMargins margins = contentsMargins();
    if (visible.isEmpty()) return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QList<QLayoutItem*> actions = visible.mid(1);
    const int gap = actions.isEmpty() ? 0 : kMinimumGap;
    const QSize size(visible.first()->sizeHint().width() + gap + rowWidth(actions, kActionSpacing),
                     rowHeight(visible));
    return size.grownBy(margins);
}

QSize PageToolbarLayout::minimumSize() const {
    QSize size;
    // The actions can wrap down to one on a line, so the widest and the tallest minimum among the
    // items are enough.
    for (QLayoutItem* item : visibleItems(items_)) size = size.expandedTo(item->minimumSize());
    return size.grownBy(contentsMargins());
}

int PageToolbarLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void PageToolbarLayout::setGeometry(const QRect& rect) {
    // The base class records the rectangle, which geometry() then answers; the items are placed
    // after that.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int PageToolbarLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const QList<QLayoutItem*> visible = visibleItems(items_);
    if (visible.isEmpty()) return margins.top() + margins.bottom();
    QLayoutItem* leading = visible.first();
    const QList<QLayoutItem*> actions = visible.mid(1);
    const int leadingWidth = leading->sizeHint().width();
    const int actionsWidth = rowWidth(actions, kActionSpacing);

    // A leading width of 200 and actions of 90 and 100 need 200 + 12 + 199 = 411 pixels: at 411
    // they share the row, at 410 the actions go below.
    if (actions.isEmpty() || leadingWidth + kMinimumGap + actionsWidth <= area.width()) {
        const int height = rowHeight(visible);
        place(leading, area.left(), area.top(), height, area.width(), apply);
        // Starts the actions so that they end at the right edge. Left plus width is used because
        // QRect::right() is one pixel less.
        int x = area.left() + area.width() - actionsWidth;
        for (QLayoutItem* action : actions) {
            place(action, x, area.top(), height, area.width(), apply);
            x += action->sizeHint().width() + kActionSpacing;
        }
        return height + margins.top() + margins.bottom();
    }

    // Too narrow: the actions go below the leading element and wrap there.
    const int leadingHeight = leading->sizeHint().height();
    place(leading, area.left(), area.top(), leadingHeight, area.width(), apply);
    int y = area.top() + leadingHeight + kLineSpacing;
    QList<QLayoutItem*> line;
    int lineWidth = 0;
    const auto flushLine = [&]() {
        const int height = rowHeight(line);
        int x = area.left();
        for (QLayoutItem* action : line) {
            place(action, x, y, height, area.width(), apply);
            x += action->sizeHint().width() + kActionSpacing;
        }
        y += height;
        line.clear();
        lineWidth = 0;
    };
    for (QLayoutItem* action : actions) {
        const int width = action->sizeHint().width();
        // In an area 200 wide, actions of 90 and 100 make 199 and share a line; a third one moves
        // down. The first action of a line is taken whatever its width, and place narrows it if
        // needed.
        if (!line.isEmpty() && lineWidth + kActionSpacing + width > area.width()) {
            flushLine();
            // The spacing is added only when another line follows, so the height returned at the
            // end has none to take off.
            y += kLineSpacing;
        }
        lineWidth += (line.isEmpty() ? 0 : kActionSpacing) + width;
        line.append(action);
    }
    // Places the last line, which the loop leaves open. It holds at least one action, since a
    // toolbar without actions has already returned above.
    flushLine();
    return y - area.top() + margins.top() + margins.bottom();
}
