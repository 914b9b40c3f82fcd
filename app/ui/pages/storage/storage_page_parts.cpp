#include "ui/pages/storage/storage_page_parts.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/message_bar.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace storage_page_parts {

QWidget* arrangeTwoCards(QWidget* page, QVBoxLayout* layout, QWidget* previous, ZCard* list, ZCard* detail,
                         bool wide, const TwoCardLayout& sizes) {
    // The cards move into the new body before the old one is deleted.
    for (ZCard* card : {list, detail}) {
        card->setParent(nullptr);
        card->setMinimumSize(0, 0);
        card->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    QWidget* body = nullptr;
    if (wide) {
        body = new QWidget(page);
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(sizes.spacing);
        detail->setFixedWidth(sizes.detailWidth);
        row->addWidget(list, 1);
        row->addWidget(detail);
    } else {
        auto* column = new QWidget();
        auto* stacked = new QVBoxLayout(column);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->setSpacing(sizes.spacing);
        list->setFixedHeight(sizes.narrowListHeight);
        // The detail card grows past its height when its content needs more,
        // rather than crushing its buttons and its list.
        detail->setMinimumHeight(sizes.narrowDetailHeight);
        stacked->addWidget(list);
        stacked->addWidget(detail);
        stacked->addStretch(1);
        body = transparentScroll(column, page);
    }
    layout->addWidget(body, 1);
    body->show();
    delete previous;
    list->show();
    detail->show();
    return body;
}

void setUpLazyList(QListView* list) {
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setUniformItemSizes(true);
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
}

QFont sizedFont(const QFont& base, int pixelSize, bool semibold) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

void showNotice(QWidget* page, const QString& text, bool failure,
                const std::optional<SentenceTemplate>& sentence) {
    const ComposedText shown = sentence ? ComposedText(*sentence) : ComposedText(text);
    MessageBar::show(page, shown, failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
}

}  // namespace storage_page_parts
