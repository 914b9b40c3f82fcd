#pragma once

#include <QRectF>
#include <optional>

// Where the monitor panel goes, in the desktop's coordinates (y grows
// downwards).

// The panel's top-left corner for a panel of PANEL size opened under ANCHOR
// (the menu-bar item, or the pointer as an empty rectangle) on the screen
// area AREA: centred under the anchor 6 points below it, kept 8 points inside
// the area's sides and bottom. On an area too narrow for both side margins
// the right-hand one wins.
QPointF monitorPanelOrigin(const QRectF& anchor, const QRectF& area, const QSizeF& panel);

// FRAME with HEIGHT, its top edge kept, so the panel grows and shrinks
// downwards; none when the height differs by 0.5 points or less.
std::optional<QRectF> resizedPanelFrame(const QRectF& frame, double height);
