#include "ui/pages/browsers/browser_found_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_theme.h"
#include "ui/components/table_header.h"
#include "ui/pages/browsers/browser_prompts.h"

namespace {

constexpr int kFoundPadding = TableHeader::kHorizontalPadding;
constexpr int kFoundSpacing = TableHeader::kCellSpacing;

QFont foundFont(const QFont& base, int pixelSize) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

// Category (flex 2), path (flex 3), size (fixed), as the card's header lays them out.
struct FoundColumns {
    QRect category, path, size;

    explicit FoundColumns(const QRect& row) {
        const int left = row.left() + kFoundPadding;
        const int right = row.right() + 1 - kFoundPadding;
        size = QRect(right - BrowserFoundList::kSizeWidth, row.top(), BrowserFoundList::kSizeWidth,
                     row.height());
        const int flexible = std::max(0, size.left() - 2 * kFoundSpacing - left);
        const int categoryWidth = flexible * 2 / 5;
        category = QRect(left, row.top(), categoryWidth, row.height());
        path = QRect(left + categoryWidth + kFoundSpacing, row.top(), flexible - categoryWidth, row.height());
    }
};

class BrowserFoundDelegate : public QStyledItemDelegate {
  public:
    explicit BrowserFoundDelegate(BrowserFoundList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), BrowserFoundList::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme theme = AppTheme::of(list_);
        const DryRunItem& item = list_->items().at(index.row());
        const FoundColumns columns(option.rect);
        painter->save();
        if (index.row() == list_->selectedRow()) {
            painter->fillRect(option.rect, withOpacity(theme.primary, 0.14));
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(option.rect, withOpacity(theme.primary, 0.05));
        }
        painter->setPen(QPen(withOpacity(theme.divider, 0.6), 1));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QFont main = foundFont(list_->font(), 12);
        const QFont small = foundFont(list_->font(), 11);
        painter->setFont(main);
        painter->setPen(theme.text);
        const QString category = AppLocaleScope::translate(list_, item.category);
        painter->drawText(columns.category, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(main).elidedText(category, Qt::ElideRight, columns.category.width()));
        painter->setFont(small);
        painter->setPen(withOpacity(theme.text, 0.57));
        painter->drawText(
            columns.path, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(small).elidedText(displayPath(item.path), Qt::ElideMiddle, columns.path.width()));
        painter->setFont(main);
        painter->setPen(theme.text);
        painter->drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter,
                          formatBytes(item.sizeBytes, ByteStyle::Answer, AppLocaleScope::languageOf(list_)));
        painter->restore();
    }

  private:
    BrowserFoundList* list_;
};

}  // namespace

void BrowserFoundModel::setItems(QList<DryRunItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int BrowserFoundModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant BrowserFoundModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size() || role != Qt::DisplayRole) return {};
    return items_.at(index.row()).path;
}

BrowserFoundList::BrowserFoundList(QWidget* parent) : QListView(parent), model_(new BrowserFoundModel(this)) {
    setModel(model_);
    setItemDelegate(new BrowserFoundDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void BrowserFoundList::setItems(const QList<DryRunItem>& items) {
    if (items != model_->items()) model_->setItems(items);
}

void BrowserFoundList::setSelectedRow(int row) {
    if (row == selectedRow_) return;
    selectedRow_ = row;
    viewport()->update();
}

void BrowserFoundList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) emit rowClicked(index.row());
}
