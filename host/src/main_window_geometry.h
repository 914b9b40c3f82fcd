#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <optional>

// The main window's size rules.
inline constexpr QSize kMainWindowMinimumSize(1080, 700);
// The size a window too small to work in gets when it is shown.
inline constexpr QSize kMainWindowShowSize(1280, 800);

// The first content size: 92 % of the screen's visible area, at most 1440 by
// 900; without a screen, that of a 1440 by 900 area.
QSizeF initialContentSize(const std::optional<QRect>& visibleArea);

// Whether a window of FRAME is too small to show as it is (narrower than 900
// or lower than 650).
bool needsShowResize(const QRect& frame);
