/*
 * Pure geometry: one function computes the panel's corner, the other a frame of a new height, and
 * neither touches a window.
 */
#include "monitor/monitor_panel_placement.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSideMargin = 8;
constexpr double kBottomMargin = 8;
constexpr double kGapBelowAnchor = 6;
constexpr double kResizeTolerance = 0.5;

}  // namespace

QPointF monitorPanelOrigin(const QRectF& anchor, const QRectF& area, const QSizeF& panel) {
    // With an area from 0 to 1440, a panel 410 wide and an anchor centred at 1400, the left edge
    // 1195 is cut to 1022.
    const double x = std::min(area.right() - panel.width() - kSideMargin,
                              std::max(area.left() + kSideMargin, anchor.center().x() - panel.width() / 2));
    const double y =
        std::min(area.bottom() - panel.height() - kBottomMargin, anchor.bottom() + kGapBelowAnchor);
    return {x, y};
}

std::optional<QRectF> resizedPanelFrame(const QRectF& frame, double height) {
    if (std::abs(frame.height() - height) <= kResizeTolerance) return std::nullopt;
    return QRectF(frame.left(), frame.top(), frame.width(), height);
}
