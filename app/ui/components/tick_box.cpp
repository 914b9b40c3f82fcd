/*
 * Paints tick boxes and radio marks, and wraps the tick box in a clickable button. The paint
 * functions take all they need as arguments, so a list can draw the same marks without a widget.
 * The button keeps a three-way state of its own in state_: the setter and a click both change it
 * and ask for a repaint, and painting passes it on.
 */
#include "ui/components/tick_box.h"

#include <QPainter>
#include <algorithm>

#include "ui/components/app_style.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"

namespace {

// A disabled box fades; a ticked one keeps its tick readable on the faded fill
// by drawing it in the text colour, a little faded: the thin strokes need more
// weight than disabled text to keep 3:1.
constexpr qreal kDisabledBoxOpacity = 0.38;
constexpr qreal kDisabledTickOpacity = 0.9;
constexpr qreal kBoxOutlineOpacity = 0.6;
constexpr qreal kRingWidth = 1.5;
constexpr qreal kDotShare = 0.5;
constexpr qreal kFocusRadius = 4;

}  // namespace

void paintTickBox(QPainter& painter, const QRectF& box, Qt::CheckState state, bool enabled,
                  const AppTheme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = box.adjusted(1, 1, -1, -1);
    if (state == Qt::Unchecked) {
        // The painter's opacity multiplies the outline's own, fading it further; the restore at
        // the end undoes it.
        if (!enabled) painter.setOpacity(kDisabledBoxOpacity);
        painter.setPen(QPen(withOpacity(theme.text, kBoxOutlineOpacity), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 4, 4);
    } else {
        painter.setPen(Qt::NoPen);
        // The fade goes into the fill colour and not the painter, or the tick drawn next would
        // fade with it.
        painter.setBrush(enabled ? theme.primary : withOpacity(theme.primary, kDisabledBoxOpacity));
        painter.drawRoundedRect(frame, 4, 4);
        const QColor onPrimary = theme.isDark ? theme.window : QColor(Qt::white);
        const QColor mark = enabled ? onPrimary : withOpacity(theme.text, kDisabledTickOpacity);
        // The remaining state, partly checked, shows a dash.
        const QString glyph = state == Qt::Checked ? QStringLiteral("check") : QStringLiteral("remove");
        MaterialIcons::paint(painter, frame.adjusted(1, 1, -1, -1), glyph, mark);
    }
    painter.restore();
}

TickBox::TickBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
}

// Sets the state without emitting toggledByUser, so code can update the box without being taken
// for the user.
void TickBox::setCheckState(Qt::CheckState state) {
    state_ = state;
    update();
}

void paintRadioMark(QPainter& painter, const QRectF& area, bool selected, bool enabled,
                    const AppTheme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter.setOpacity(kDisabledBoxOpacity);
    // Leaves room for the stroke, which lies half outside the ring's rectangle: an area of 20 by
    // 20 gives a ring of 17 and a dot of 8.5. The shorter side counts, so the mark stays round and
    // centred in an oblong area.
    const qreal side = std::min(area.width(), area.height()) - 2 * kRingWidth;
    const QRectF ring(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.setPen(QPen(selected ? theme.primary : withOpacity(theme.text, kBoxOutlineOpacity), kRingWidth));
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

// Called by QAbstractButton on a click. A partly checked box becomes checked, and the partial
// state is never reached by clicking. The base version is not called, so state_ and not
// isChecked() tells what the box shows. The signal comes last, when a handler already finds the
// new state.
void TickBox::nextCheckState() {
    state_ = state_ == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    update();
    emit toggledByUser(state_ == Qt::Checked);
}

void TickBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTickBox(painter, QRectF(rect()), state_, isEnabled(), AppTheme::inPalette(palette()));
    // Drawn after the box, so that the focus ring lies on top of it.
    paintFocusRing(painter, this, QRectF(rect()), kFocusRadius);
}
