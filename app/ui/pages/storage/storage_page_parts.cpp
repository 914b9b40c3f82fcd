#include "ui/pages/storage/storage_page_parts.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/message_bar.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace storage_page_parts {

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
