#pragma once

class QBoxLayout;
class QWidget;

// How a page with a main pane and a side pane is arranged: side by side when
// wide, the side pane at a fixed width; otherwise stacked in a scroll area,
// each pane at a fixed height.
struct SplitPaneSizes {
    int spacing;
    int sideWidth;
    int narrowMainHeight;
    int narrowSideHeight;
};

// A page's content: TOOLBAR above MAIN and SIDE, arranged for WIDE by SIZES.
QWidget* splitPageContent(QWidget* toolbar, QWidget* main, QWidget* side, bool wide,
                          const SplitPaneSizes& sizes);

// Puts NEXT where CURRENT stands in LAYOUT (or adds it the first time) and makes
// it current; the old content is deleted later, so a handler still running
// inside it returns safely.
void swapPageContent(QBoxLayout* layout, QWidget*& current, QWidget* next);
