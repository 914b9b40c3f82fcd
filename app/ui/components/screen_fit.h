#pragma once

class QWidget;

// Sizes WINDOW to its content before it is shown, as tall as its wrapped texts
// need at its width, centres it over its parent window and keeps it inside the
// available area of that screen, then and whenever it grows later: no dialog
// ends below the screen's edge. It grows too when its texts come to need more
// lines (another language, a longer message).
void keepInsideScreen(QWidget* window);
