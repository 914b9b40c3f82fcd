/*
 * Lays out table cells from column specifications and builds the header row from them. For each
 * column the header creates a text cell and hands it to the same function that rows can use for
 * their own cells, so both follow one width rule. The header paints its rounded ground itself,
 * behind the cells.
 */
#include "ui/components/table_header.h"

#include <QBoxLayout>
#include <QPainter>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"

void TableCellSpec::addCell(QBoxLayout* row, QWidget* cell) const {
    if (fixedWidth) {
        cell->setFixedWidth(*fixedWidth);
        row->addWidget(cell, 0);
        return;
    }
    // Ignoring the cell's own width makes the shares follow the flex exactly.
    QSizePolicy policy = cell->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    cell->setSizePolicy(policy);
    // A minimum width would still hold the cell open and push its column out of line.
    cell->setMinimumWidth(0);
    // With 300 pixels left to share, flex 2 and flex 1 get 200 and 100.
    row->addWidget(cell, flex);
}

QWidget* TableCellSpec::headerCell(QWidget* parent) const {
    TextStyle style = muted(10);
    style.weight = QFont::DemiBold;
    auto* text = new AppText(label, style, parent);
    text->setSingleLine();
    text->setAlignment(alignment | Qt::AlignVCenter);
    return text;
}

TableHeader::TableHeader(const QList<TableCellSpec>& cells, QWidget* leading, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    row->setSpacing(kCellSpacing);
    // The leading element takes its place before the first column but is not recorded in cells_,
    // whose indexes match the column list.
    if (leading != nullptr) row->addWidget(leading);
    for (const TableCellSpec& column : cells) {
        QWidget* cell = column.headerCell(this);
        column.addCell(row, cell);
        cells_.append(cell);
    }
}

void TableHeader::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(theme.divider, 0.45), 1));
    painter.setBrush(withOpacity(theme.primary, 0.045));
    // Half a pixel inward puts the 1-pixel outline on whole pixels and keeps it inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}
