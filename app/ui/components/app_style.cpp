#include "ui/components/app_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

#include "ui/components/app_theme.h"
#include "ui/components/tick_box.h"

namespace {

// Thin icon strokes need more weight than disabled text to keep 3:1.
constexpr qreal kDisabledIconOpacity = 0.9;

constexpr qreal kDisabledRadioOpacity = 0.38;
constexpr qreal kRingOpacity = 0.6;
constexpr qreal kRingWidth = 1.5;
constexpr qreal kDotShare = 0.5;

// A round choice mark drawn like the tick boxes: an outlined ring, filled with
// a dot in the theme's primary colour when selected.
void paintRadioMark(QPainter& painter, const QRectF& area, bool selected, bool enabled,
                    const AppTheme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter.setOpacity(kDisabledRadioOpacity);
    const qreal side = std::min(area.width(), area.height()) - 2 * kRingWidth;
    const QRectF ring(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.setPen(QPen(selected ? theme.primary : withOpacity(theme.text, kRingOpacity), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (selected) {
        const qreal dot = side * kDotShare;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primary);
        painter.drawEllipse(QRectF(ring.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)));
    }
    painter.restore();
}

}  // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const bool radio = element == PE_IndicatorRadioButton;
    if (!radio && element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const AppTheme theme = AppTheme::inPalette(option->palette);
    const bool enabled = option->state & State_Enabled;
    if (radio) {
        paintRadioMark(*painter, QRectF(option->rect), option->state & State_On, enabled, theme);
        return;
    }
    Qt::CheckState state = Qt::Unchecked;
    if (option->state & State_On) state = Qt::Checked;
    if (option->state & State_NoChange) state = Qt::PartiallyChecked;
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    paintTickBox(*painter, box, state, enabled, theme);
}

QPixmap AppStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                      const QStyleOption* option) const {
    if (mode != QIcon::Disabled) return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QPixmap faded(pixmap.size());
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(kDisabledIconOpacity);
    painter.drawPixmap(0, 0, pixmap);
    return faded;
}
