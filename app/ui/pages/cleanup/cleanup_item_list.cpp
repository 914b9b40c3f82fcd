#include "ui/pages/cleanup/cleanup_item_list.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"

namespace {

constexpr int kPadding = TableHeader::kHorizontalPadding;
constexpr int kSpacing = TableHeader::kCellSpacing;
constexpr int kSizeWidth = 75;
constexpr int kExcludeWidth = 34;
constexpr int kConfirmationSizeWidth = 90;
constexpr int kChipHeight = 18;

// The columns of a table row: tick, name (flex 2), path (flex 3), size, exclude.
struct TableColumns {
    QRect tick, name, path, size, exclude;

    explicit TableColumns(const QRect& row) {
        const int top = row.top();
        const int height = row.height();
        int x = row.left() + kPadding;
        tick = QRect(x, top, TickBox::kSize, height);
        x += TickBox::kSize + kSpacing;
        const int right = row.right() + 1 - kPadding;
        exclude = QRect(right - kExcludeWidth, top, kExcludeWidth, height);
        size = QRect(exclude.left() - kSpacing - kSizeWidth, top, kSizeWidth, height);
        const int flexible = std::max(0, size.left() - kSpacing - kSpacing - x);
        const int nameWidth = flexible * 2 / 5;
        name = QRect(x, top, nameWidth, height);
        path = QRect(x + nameWidth + kSpacing, top, flexible - nameWidth, height);
    }
};

QFont fontOfSize(const QFont& base, qreal pixelSize, bool semibold) {
    QFont font = base;
    font.setPixelSize(qRound(pixelSize));
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

// Draws the chips of a terminal-profile item from the left of AREA; answers their height.
void paintChips(QPainter& painter, const QRect& area, const QStringList& chips, const AppTheme& theme,
                const QFont& font) {
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int x = area.left();
    const int y = area.top() + (area.height() - kChipHeight) / 2;
    for (const QString& chip : chips) {
        const int width = metrics.horizontalAdvance(chip) + 14;
        if (x + width > area.right()) break;
        const QRect box(x, y, width, kChipHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.primary, 0.12));
        painter.drawRoundedRect(box, 9, 9);
        painter.setPen(theme.primary);
        painter.drawText(box, Qt::AlignCenter, chip);
        x += width + 6;
    }
}

class CleanupItemDelegate : public QStyledItemDelegate {
  public:
    explicit CleanupItemDelegate(CleanupItemList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (list_->mode() == CleanupItemList::Mode::Table)
            return {option.rect.width(), CleanupItemList::kTableRowHeight};
        const auto& item = itemAt(index);
        const int textWidth = textWidthOf(list_->viewport()->width());
        const QFontMetrics nameMetrics(fontOfSize(list_->font(), 13, true));
        const QFontMetrics pathMetrics(fontOfSize(list_->font(), 11, false));
        const int nameLines = std::min(2, lineCount(nameMetrics, maintenanceItemName(item), textWidth));
        const int pathLines = terminalCleanupBreakdown(item).isEmpty()
                                  ? std::min(3, lineCount(pathMetrics, maintenanceItemPath(item), textWidth))
                                  : 0;
        const int pathHeight = pathLines > 0 ? pathLines * pathMetrics.lineSpacing() : kChipHeight;
        return {textWidth, 20 + nameLines * nameMetrics.lineSpacing() + 4 + pathHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme theme = AppTheme::of(list_);
        const auto& item = itemAt(index);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(option.rect, withOpacity(theme.primary, 0.05));
        }
        painter->setPen(QPen(withOpacity(theme.divider, 0.6), 1));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (list_->mode() == CleanupItemList::Mode::Table) {
            paintTableRow(*painter, option.rect, item, theme);
        } else {
            paintConfirmationRow(*painter, option.rect, item, theme);
        }
        painter->restore();
    }

  private:
    const CleanupPlanItemResult& itemAt(const QModelIndex& index) const {
        return static_cast<const CleanupItemModel*>(index.model())->item(index.row());
    }

    static int textWidthOf(int rowWidth) {
        return std::max(40, rowWidth - 2 * kPadding - kSpacing - kConfirmationSizeWidth);
    }

    static int lineCount(const QFontMetrics& metrics, const QString& text, int width) {
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWrapAnywhere | Qt::AlignLeft, text);
        return std::max(1, bounds.height() / std::max(1, metrics.lineSpacing()));
    }

    QString shownSize(const CleanupPlanItemResult& item) const {
        return formatBytes(item.sizeBytes, ByteStyle::Answer, AppLocaleScope::languageOf(list_));
    }

    void paintTableRow(QPainter& painter, const QRect& row, const CleanupPlanItemResult& item,
                       const AppTheme& theme) const {
        const TableColumns columns(row);
        const bool ticked = list_->isTicked(maintenanceItemKey(item));
        const QRect box(columns.tick.left(), columns.tick.center().y() - TickBox::kSize / 2 + 1,
                        TickBox::kSize, TickBox::kSize);
        paintTickBox(painter, box, ticked ? Qt::Checked : Qt::Unchecked, list_->isEnabled(), theme);

        const QFont nameFont = fontOfSize(list_->font(), 13, false);
        painter.setFont(nameFont);
        painter.setPen(theme.text);
        painter.drawText(columns.name, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(nameFont).elidedText(maintenanceItemName(item), Qt::ElideRight,
                                                           columns.name.width()));
        const QFont smallFont = fontOfSize(list_->font(), 11, false);
        const QStringList chips = terminalCleanupBreakdown(item);
        if (chips.isEmpty()) {
            painter.setFont(smallFont);
            painter.setPen(withOpacity(theme.text, 0.57));
            painter.drawText(columns.path, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(smallFont).elidedText(maintenanceItemPath(item), Qt::ElideMiddle,
                                                                columns.path.width()));
        } else {
            paintChips(painter, columns.path, chips, theme, fontOfSize(list_->font(), 10, false));
        }
        painter.setFont(nameFont);
        painter.setPen(theme.text);
        painter.drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter, shownSize(item));
        MaterialIcons::paint(
            painter, QRectF(columns.exclude.center().x() - 9, columns.exclude.center().y() - 9, 18, 18),
            QStringLiteral("shield"), withOpacity(theme.text, 0.6));
    }

    void paintConfirmationRow(QPainter& painter, const QRect& row, const CleanupPlanItemResult& item,
                              const AppTheme& theme) const {
        const int textWidth = textWidthOf(row.width());
        const QFont nameFont = fontOfSize(list_->font(), 13, true);
        const QFont pathFont = fontOfSize(list_->font(), 11, false);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics pathMetrics(pathFont);
        const int nameLines = std::min(2, lineCount(nameMetrics, maintenanceItemName(item), textWidth));
        QRect name(row.left() + kPadding, row.top() + 10, textWidth, nameLines * nameMetrics.lineSpacing());
        painter.setFont(nameFont);
        painter.setPen(theme.text);
        painter.drawText(name, Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop,
                         maintenanceItemName(item));
        const QRect below(name.left(), name.bottom() + 4, textWidth, row.bottom() - name.bottom() - 10);
        const QStringList chips = terminalCleanupBreakdown(item);
        if (chips.isEmpty()) {
            painter.setFont(pathFont);
            painter.setPen(withOpacity(theme.text, 0.57));
            painter.drawText(below, Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop,
                             maintenanceItemPath(item));
        } else {
            paintChips(painter, below, chips, theme, fontOfSize(list_->font(), 10, false));
        }
        const QRect size(row.right() - kPadding - kConfirmationSizeWidth, row.top(), kConfirmationSizeWidth,
                         row.height());
        painter.setFont(fontOfSize(list_->font(), 13, false));
        painter.setPen(theme.text);
        painter.drawText(size, Qt::AlignRight | Qt::AlignVCenter, shownSize(item));
    }

    CleanupItemList* list_;
};

}  // namespace

void CleanupItemModel::setItems(QList<CleanupPlanItemResult> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int CleanupItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant CleanupItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    if (role == Qt::DisplayRole) return maintenanceItemName(items_.at(index.row()));
    return {};
}

CleanupItemList::CleanupItemList(Mode mode, std::function<bool(const QString&)> ticked, QWidget* parent)
    : QListView(parent), mode_(mode), ticked_(std::move(ticked)), model_(new CleanupItemModel(this)) {
    setModel(model_);
    setItemDelegate(new CleanupItemDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(mode == Mode::Table);
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void CleanupItemList::setItems(QList<CleanupPlanItemResult> items) { model_->setItems(std::move(items)); }

void CleanupItemList::refreshTicks() { viewport()->update(); }

QRect CleanupItemList::tickArea(const QRect& row) {
    const TableColumns columns(row);
    // The name belongs to the tick: a click there ticks the row too.
    return columns.tick.united(columns.name);
}

QRect CleanupItemList::excludeArea(const QRect& row) { return TableColumns(row).exclude; }

void CleanupItemList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (mode_ != Mode::Table || event->button() != Qt::LeftButton || !isEnabled()) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    const QRect row = visualRect(index);
    const CleanupPlanItemResult& item = model_->item(index.row());
    if (excludeArea(row).contains(event->position().toPoint())) {
        emit excludeRequested(item.path);
    } else if (tickArea(row).contains(event->position().toPoint())) {
        const QString key = maintenanceItemKey(item);
        emit tickChanged(key, !isTicked(key));
    }
}

bool CleanupItemList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip || mode_ != Mode::Table) return QListView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    const QRect row = visualRect(index);
    const CleanupPlanItemResult& item = model_->item(index.row());
    if (excludeArea(row).contains(help->pos())) {
        QToolTip::showText(help->globalPos(),
                           AppLocaleScope::translate(this, QStringLiteral("Добавить в исключения")),
                           viewport());
    } else if (TableColumns(row).path.contains(help->pos())) {
        QToolTip::showText(help->globalPos(), maintenanceItemPath(item), viewport());
    } else {
        QToolTip::hideText();
    }
    return true;
}
