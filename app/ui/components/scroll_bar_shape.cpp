/*
 * Works out where the parts of a scroll bar lie and paints its handle. The page step against the
 * range gives the handle's length and the slider position gives its start; the two page areas are
 * what remains before and after it. Painting takes the handle from the same geometry, so the drawn
 * shape follows the reported one. Everything is derived from the style option on each call.
 */
#include "ui/components/scroll_bar_shape.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

#include "ui/components/app_theme.h"

namespace scroll_bar {

namespace {

// Enough weight for the handle to stand out at 3:1 on the cards of both themes.
constexpr qreal kHandleOpacity = 0.5;
constexpr qreal kActiveHandleOpacity = 0.65;
constexpr qreal kDisabledHandleOpacity = 0.25;
// The clear margin around the handle inside the bar.
constexpr int kHandleInset = 2;

// The visible share of the content as a length: 300 pixels, a range of 900 and a page step of 300
// give 300 * 300 / 1200 = 75. The sums run in 64 bits because the range or the product can
// overflow an int. On a bar shorter than kShortestHandle the lower bound drops to the bar's
// length, which keeps the clamp's bounds in order.
int handleLength(const QStyleOptionSlider& bar, int length) {
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    if (range <= 0) return length;
    const qint64 visible = std::max(bar.pageStep, 1);
    const int proportional = int(qint64(length) * visible / (range + visible));
    return std::clamp(proportional, std::min(kShortestHandle, length), length);
}

qreal handleOpacity(const QStyleOptionSlider& bar) {
    if (!(bar.state & QStyle::State_Enabled)) return kDisabledHandleOpacity;
    // The state flags describe the whole bar, so hovering over the track alone leaves the handle
    // at its normal opacity.
    const bool onHandle = bar.activeSubControls & QStyle::SC_ScrollBarSlider;
    const bool active = onHandle && (bar.state & (QStyle::State_MouseOver | QStyle::State_Sunken));
    return active ? kActiveHandleOpacity : kHandleOpacity;
}

}  // namespace

QRect partRect(const QStyleOptionSlider& bar, QStyle::SubControl part) {
    const QRect whole = bar.rect;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int length = horizontal ? whole.width() : whole.height();
    const int handle = handleLength(bar, length);
    // The handle travels over what its own length leaves free, so at the maximum it ends flush
    // with the bar.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      length - handle, bar.upsideDown);
    const auto along = [&](int from, int size) {
        const QRect span = horizontal ? QRect(whole.x() + from, whole.y(), size, whole.height())
                                      : QRect(whole.x(), whole.y() + from, whole.width(), size);
        // Mirrors a horizontal bar in right-to-left layouts; a vertical span fills the width and
        // stays where it is.
        return QStyle::visualRect(bar.direction, whole, span);
    };
    switch (part) {
        case QStyle::SC_ScrollBarGroove:
            return whole;
        case QStyle::SC_ScrollBarSlider:
            return along(start, handle);
        case QStyle::SC_ScrollBarSubPage:
            return along(0, start);
        case QStyle::SC_ScrollBarAddPage:
            return along(start + handle, length - start - handle);
        default:
            return {};
    }
}

void paint(QPainter& painter, const QStyleOptionSlider& bar, const AppTheme& theme) {
    // Nothing to scroll: the track stays clear.
    if (bar.maximum <= bar.minimum) return;
    const QRectF handle =
        QRectF(partRect(bar, QStyle::SC_ScrollBarSlider)).adjusted(kHandleInset, kHandleInset, -kHandleInset, -kHandleInset);
    if (handle.isEmpty()) return;
    // Half the shorter side gives round ends: a bar 10 thick leaves a handle 6 thick, with radius
    // 3.
    const qreal radius = std::min(handle.width(), handle.height()) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme.text, handleOpacity(bar)));
    painter.drawRoundedRect(handle, radius, radius);
    painter.restore();
}

}  // namespace scroll_bar
