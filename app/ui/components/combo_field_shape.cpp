/*
 * Paints the closed combo box in three layers: the fill and outline in one rounded rectangle, then
 * the chevron over the style's arrow area. The colours come from the palette in the style option,
 * in its active or disabled group.
 */
#include "ui/components/combo_field_shape.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

namespace combo_field {

namespace {

// The outline keeps 3:1 to the window and to the field's own fill in both themes.
constexpr qreal kOutlineOpacity = 0.55;
constexpr qreal kCornerRadius = 6;

}  // namespace

void paint(QPainter& painter, const QStyleOptionComboBox& field, const QRect& arrow) {
    const bool enabled = field.state & QStyle::State_Enabled;
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QColor ink = field.palette.color(group, QPalette::ButtonText);
    // A disabled field keeps the plain outline even under the pointer.
    const bool marked = enabled && (field.state & (QStyle::State_MouseOver | QStyle::State_HasFocus));
    // The caller goes on using this painter, so its pen, brush and render hints are put back at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(field.palette.color(group, QPalette::Button));
    painter.setPen(
        QPen(marked ? field.palette.color(QPalette::Highlight) : withOpacity(ink, kOutlineOpacity), 1));
    painter.drawRoundedRect(QRectF(field.rect).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    // The icon is a square that fits the arrow area: 20 by 32 gives a side of 20, centred in it.
    const int side = std::min(arrow.width(), arrow.height());
    QRectF chevron(0, 0, side, side);
    chevron.moveCenter(QRectF(arrow).center());
    MaterialIcons::paint(painter, chevron, QStringLiteral("expand_more"), ink);
    painter.restore();
}

}  // namespace combo_field
