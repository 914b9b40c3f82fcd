#pragma once

#include <QColor>
#include <QProxyStyle>
#include <QRectF>

// The application's one style: Fusion, with the standard widgets' check and
// radio indicators drawn like the pages' own tick boxes, slim scroll bars and
// combo boxes drawn like the pages' own fields, and the keyboard focus as a
// ring in the theme's accent colour, in the colours of the theme the widget
// is shown in, so they stay visible and quiet in the dark theme alike.
class AppStyle : public QProxyStyle {
    Q_OBJECT

  public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    // Disabled icons fade as disabled texts do, rather than Fusion's pale grey,
    // which all but vanishes on the light theme's disabled fill.
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
};

// True while WIDGET holds the focus that the keyboard moved to it (Tab), the
// case in which a person needs to see where the focus is.
bool showsKeyboardFocus(const QWidget* widget);
// The focus ring along AREA while WIDGET shows the keyboard focus, drawn by
// the widgets that paint themselves: the ring the style draws around the
// standard widgets, in the theme's accent colour unless COLOUR says otherwise
// (on a ground of that accent).
void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& area, qreal radius,
                    const QColor& colour = QColor());
