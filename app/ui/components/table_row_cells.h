#pragma once

#include <QList>
#include <QRect>
#include <algorithm>
#include <initializer_list>

#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"

// The cells of a table row that a list paints itself: a tick at the left, cells
// of fixed widths at the right (in the order given, left to right), and the
// width between them shared by a name (two parts) and a path (three parts).
// The padding and spacing are the table header's, so rows line up under it.
struct TableRowCells {
    QRect tick, name, path;
    QList<QRect> fixed;

    TableRowCells(const QRect& row, std::initializer_list<int> fixedWidths) {
        constexpr int kPadding = TableHeader::kHorizontalPadding;
        constexpr int kSpacing = TableHeader::kCellSpacing;
        const int top = row.top();
        const int height = row.height();
        const int left = row.left() + kPadding;
        tick = QRect(left, top, TickBox::kSize, height);
        int right = row.right() + 1 - kPadding + kSpacing;
        for (auto width = std::rbegin(fixedWidths); width != std::rend(fixedWidths); ++width) {
            right -= kSpacing + *width;
            fixed.prepend(QRect(right, top, *width, height));
        }
        const int flexibleLeft = tick.right() + 1 + kSpacing;
        const int flexible = std::max(0, right - kSpacing - kSpacing - flexibleLeft);
        const int nameWidth = flexible * 2 / 5;
        name = QRect(flexibleLeft, top, nameWidth, height);
        path = QRect(flexibleLeft + nameWidth + kSpacing, top, flexible - nameWidth, height);
    }
};
