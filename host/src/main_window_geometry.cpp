/*
 * Computes the first window size and the too-small test from plain rectangles.
 */
#include "main_window_geometry.h"

#include <algorithm>

namespace {

constexpr QSize kFallbackArea(1440, 900);
constexpr double kScreenShare = 0.92;
constexpr QSize kShowMinimum(900, 650);

}  // namespace

QSizeF initialContentSize(const std::optional<QRect>& visibleArea) {
    const QSize area = visibleArea ? visibleArea->size() : kFallbackArea;
    // Each side is capped separately: 1920 by 1080 gives 1440 by 900, while 1280 by 800 gives
    // 1177.6 by 736.
    return {std::min(kScreenShare * area.width(), 1440.0), std::min(kScreenShare * area.height(), 900.0)};
}

bool needsShowResize(const QRect& frame) {
    return frame.width() < kShowMinimum.width() || frame.height() < kShowMinimum.height();
}
