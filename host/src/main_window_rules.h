#pragma once

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

inline const QString kMainWindowTitle = QStringLiteral("Kalvor Ravirov");

// The visible area of the screen WINDOW is on, or of the primary screen; none
// without a screen.
std::optional<QRect> visibleScreenArea(const QWidget& window);
// Centres WINDOW's frame on that area (on a 1440 by 900 area at the origin
// without a screen).
void centreOnScreen(QWidget& window);

// An ordinary managed window at the normal level that may go full screen.
void makeOrdinaryWindow(QWidget& window);

// Brings the main window to the front as an ordinary window of the desktop: a
// window too small to work in (below 900 by 650) gets 1280 by 800, centred;
// a larger one keeps its size and place.
void applyShowRule(QWidget& window);
// Hides the main window, keeping its frame for the next show.
void applyHideRule(QWidget* window);
