/*
 * Arranges a page's toolbar and two panes in a new widget, and exchanges one such content for
 * another in a layout. The content is created without a parent, so the caller has to place it, for
 * which the swap function can serve.
 */
#include "ui/components/split_page_content.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QWidget>

#include "ui/components/transparent_scroll.h"

QWidget* splitPageContent(QWidget* toolbar, QWidget* main, QWidget* side, bool wide,
                          const SplitPaneSizes& sizes) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sizes.spacing);
    column->addWidget(toolbar);
    if (wide) {
        auto* row = new QHBoxLayout();
        row->setSpacing(sizes.spacing);
        // The main pane alone has a stretch factor, so it takes the width that the fixed side pane
        // leaves.
        row->addWidget(main, 1);
        side->setFixedWidth(sizes.sideWidth);
        row->addWidget(side);
        column->addLayout(row, 1);
        return content;
    }
    auto* list = new QWidget();
    auto* stacked = new QVBoxLayout(list);
    stacked->setContentsMargins(0, 0, 0, 0);
    stacked->setSpacing(sizes.spacing);
    main->setFixedHeight(sizes.narrowMainHeight);
    stacked->addWidget(main);
    side->setFixedHeight(sizes.narrowSideHeight);
    stacked->addWidget(side);
    // The toolbar stays outside the scroll area and remains in view while the panes scroll.
    column->addWidget(transparentScroll(list), 1);
    return content;
}

void swapPageContent(QBoxLayout* layout, QWidget*& current, QWidget* next) {
    if (current != nullptr) {
        // The item that held the old widget is handed back for the caller to delete.
        delete layout->replaceWidget(current, next);
        // Deletion waits for the event loop; hiding now keeps the old content from showing beside
        // the new one until then.
        current->hide();
        current->deleteLater();
    } else {
        layout->addWidget(next);
    }
    next->show();
    current = next;
}
