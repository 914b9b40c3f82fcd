/*
 * Redraws a chosen set of standard controls over Fusion and passes the rest on to it. Each
 * override first checks the element, control, metric or mode it was asked for, and what it doesn't
 * handle goes to QProxyStyle. Colours come from the palette in the style option rather than from
 * the widget, which may be null. The focus ring has one drawing routine, reached through
 * drawPrimitive() for standard widgets and through paintFocusRing() for widgets that paint
 * themselves.
 */
#include "ui/components/app_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include "ui/components/app_theme.h"
#include "ui/components/combo_field_shape.h"
#include "ui/components/scroll_bar_shape.h"
#include "ui/components/tick_box.h"

namespace {

// Thin icon strokes need more weight than disabled text to keep 3:1.
constexpr qreal kDisabledIconOpacity = 0.9;
constexpr qreal kFocusRingWidth = 2;
constexpr qreal kFocusRingRadius = 6;
// Standard push buttons take the shape of the pages' own buttons.
constexpr qreal kButtonRadius = 8;
constexpr qreal kButtonHoverTint = 0.06;
constexpr qreal kButtonPressedTint = 0.12;

// A push button's body: rounded, in its palette's button colour with an
// outline, tinted toward its text while the pointer is on it or it is pressed.
// A flat button shows a body only then.
void paintButtonPanel(QPainter& painter, const QStyleOption& option) {
    // The cast gives null for an option of another type, which is then drawn as an ordinary button
    // with a body.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    const bool flat = button != nullptr && (button->features & QStyleOptionButton::Flat);
    // State_On counts as pressed, so a checkable button keeps the stronger tint for as long as it
    // is checked.
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hovered = (option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled);
    if (flat && !pressed && !hovered) return;
    const QColor fill = option.palette.color(QPalette::Button);
    const QColor text = option.palette.color(QPalette::ButtonText);
    const qreal tint = pressed ? kButtonPressedTint : hovered ? kButtonHoverTint : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(flat ? QPen(Qt::NoPen) : QPen(option.palette.color(QPalette::Mid), 1));
    // rgb() drops the text colour's alpha, so a translucent text colour tints by its plain red,
    // green and blue values.
    painter.setBrush(blendColours(fill, QColor(text.rgb()), tint));
    painter.drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), kButtonRadius, kButtonRadius);
    painter.restore();
}

void drawFocusRing(QPainter& painter, const QRectF& area, qreal radius, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so moving the path in by half the width, 2 / 2 = 1 pixel, keeps
    // the whole ring inside the area and clear of clipping at the widget's edge.
    const qreal inset = kFocusRingWidth / 2;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

}  // namespace

// QProxyStyle takes ownership of the Fusion style it is given.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_PanelButtonCommand) {
        paintButtonPanel(*painter, *option);
        return;
    }
    if (element == PE_FrameFocusRect) {
        const AppTheme theme = AppTheme::inPalette(option->palette);
        drawFocusRing(*painter, QRectF(option->rect), kFocusRingRadius, theme.readable(theme.primary));
        return;
    }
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
    // Tested after State_On so that the partial mark wins if both flags are set.
    if (option->state & State_NoChange) state = Qt::PartiallyChecked;
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    paintTickBox(*painter, box, state, enabled, theme);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    // qstyleoption_cast checks the option's type and gives null on a mismatch, so both casts can
    // be made up front. A control whose option does not fit falls through to Fusion, as does an
    // editable combo box.
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control == CC_ScrollBar && bar != nullptr) {
        scroll_bar::paint(*painter, *bar, AppTheme::inPalette(option->palette));
    } else if (control == CC_ComboBox && combo != nullptr && !combo->editable) {
        // The arrow's place still comes from Fusion, because subControlRect() replaces the
        // geometry of scroll bars alone.
        combo_field::paint(*painter, *combo, subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget));
    } else {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                               const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr)
        return QProxyStyle::subControlRect(control, option, part, widget);
    // Qt also uses these rectangles to find which part of a scroll bar the mouse is on, so they
    // must agree with what scroll_bar::paint() draws.
    return scroll_bar::partRect(*bar, part);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        // These two metrics come from the same scroll_bar header as the painting and part
        // geometry, so that layouts reserve the thickness the bar is drawn for.
        case PM_ScrollBarExtent:
            return scroll_bar::kThickness;
        case PM_ScrollBarSliderMin:
            return scroll_bar::kShortestHandle;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QPixmap AppStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                      const QStyleOption* option) const {
    if (mode != QIcon::Disabled) return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    QPixmap faded(pixmap.size());
    // size() counts device pixels, so the copy needs the same ratio before painting starts. A 36
    // pixel pixmap at ratio 2 is drawn 18 units wide; on a copy left at ratio 1 it would fill just
    // a quarter.
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    // A new pixmap has undefined contents, so it must be cleared before the translucent icon is
    // drawn on it.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(kDisabledIconOpacity);
    painter.drawPixmap(0, 0, pixmap);
    return faded;
}

bool showsKeyboardFocus(const QWidget* widget) {
    // Qt sets this attribute on the top-level window, not on the focused widget, so both have to
    // be asked. The widget must not be null.
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& area, qreal radius,
                    const QColor& colour) {
    if (!showsKeyboardFocus(widget)) return;
    const AppTheme theme = AppTheme::of(widget);
    // An invalid colour, the default argument, stands for the accent adjusted by readable(), the
    // same choice drawPrimitive() makes.
    drawFocusRing(painter, area, radius, colour.isValid() ? colour : theme.readable(theme.primary));
}
