/*
 * Places an icon beside a widget given by the caller and paints a tinted, bordered background
 * behind both. The one colour serves the icon, the border and the fill, so a change has to reach
 * the icon as well as this widget's own painting.
 */
#include "ui/components/notice_box.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/components/app_theme.h"
#include "ui/components/material_icon_view.h"

NoticeBox::NoticeBox(const QString& icon, const QColor& colour, QWidget* content, QWidget* parent)
    : QWidget(parent), colour_(colour) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    icon_ = new MaterialIconView(icon, 20, this);
    icon_->setColour(colour);
    // Keeps the icon by the first line when the content grows taller.
    row->addWidget(icon_, 0, Qt::AlignTop);
    // The box becomes the parent of the content and deletes it along with itself.
    content->setParent(this);
    row->addWidget(content, 1);
}

void NoticeBox::setColour(const QColor& colour) {
    // The same colour again costs no repaint.
    if (colour == colour_) return;
    colour_ = colour;
    icon_->setColour(colour);
    update();
}

void NoticeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colour_, 0.35), 1));
    painter.setBrush(withOpacity(colour_, 0.08));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}
