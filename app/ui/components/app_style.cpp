#include "ui/components/app_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include "ui/components/app_theme.h"
#include "ui/components/tick_box.h"

namespace {

// Thin icon strokes need more weight than disabled text to keep 3:1.
constexpr qreal kDisabledIconOpacity = 0.9;

// The theme from the colours a style option carries.
AppTheme themeOf(const QPalette& palette) {
    AppTheme theme;
    theme.window = palette.color(QPalette::Window);
    theme.isDark = theme.window.lightnessF() < 0.5;
    theme.primary = palette.color(QPalette::Highlight);
    theme.surface = palette.color(QPalette::Base);
    theme.text = palette.color(QPalette::Active, QPalette::WindowText);
    theme.divider = palette.color(QPalette::Mid);
    theme.error = palette.color(QPalette::BrightText);
    return theme;
}

}  // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    Qt::CheckState state = Qt::Unchecked;
    if (option->state & State_On) state = Qt::Checked;
    if (option->state & State_NoChange) state = Qt::PartiallyChecked;
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    paintTickBox(*painter, box, state, option->state & State_Enabled, themeOf(option->palette));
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
