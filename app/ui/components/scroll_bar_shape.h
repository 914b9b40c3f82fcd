#pragma once

#include <QRect>
#include <QStyle>

class QPainter;
class QStyleOptionSlider;
struct AppTheme;

// The application's scroll bar: a slim rounded handle on a clear track, with
// no arrow buttons, in the colours of the theme it is shown in.
namespace scroll_bar {

// The bar's thickness.
constexpr int kThickness = 10;
// The handle never gets shorter than this, however long the content.
constexpr int kShortestHandle = 32;

// Where PART of BAR lies, in the bar's own coordinates; the arrow buttons
// take no room.
QRect partRect(const QStyleOptionSlider& bar, QStyle::SubControl part);

void paint(QPainter& painter, const QStyleOptionSlider& bar, const AppTheme& theme);

}  // namespace scroll_bar
