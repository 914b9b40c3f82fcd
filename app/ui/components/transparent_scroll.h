#pragma once

class QScrollArea;
class QWidget;

// A frameless scroll area that scrolls CONTENT vertically; neither its viewport
// nor the content paints a background, so the card or window behind shows
// through.
QScrollArea* transparentScroll(QWidget* content, QWidget* parent = nullptr);
