/*
 * Lays out the name and the muted line, paints the highlight and reports clicks. A derived row
 * adds its own widgets through row() and ends each update with showSelected().
 */
#include "ui/pages/browsers/browser_list_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"

BrowserListRow::BrowserListRow(const QMargins& margins, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    row_ = rowLayout(this, 10, margins);
    auto* texts = columnLayout(nullptr, 1);
    name_ = new AppText(QString(), TextStyle{.fontSize = 13, .weight = QFont::Medium}, this);
    name_->setSingleLine();
    texts->addWidget(name_);
    line_ = new AppText(QString(), muted(11), this);
    line_->setSingleLine();
    texts->addWidget(line_);
    row_->addLayout(texts, 1);
}

// Repaints only when the selection changes, but shows the row on each call, so a hidden row comes
// back even with its selection unchanged.
void BrowserListRow::showSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
    setVisible(true);
}

void BrowserListRow::paintEvent(QPaintEvent*) {
    if (!selected_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(AppTheme::of(this).primary, 0.14));
    painter.drawRoundedRect(rect(), 8, 8);
}

void BrowserListRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row and released outside does nothing. The check of onClick_
    // is needed because calling an empty std::function throws.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_)
        onClick_();
}
