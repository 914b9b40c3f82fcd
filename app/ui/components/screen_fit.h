#pragma once

class QWidget;

// Sizes WINDOW to its content before it is shown, centres it over its parent
// window and keeps it inside the available area of that screen, then and
// whenever it grows later: no dialog ends below the screen's edge.
void keepInsideScreen(QWidget* window);
