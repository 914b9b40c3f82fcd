#include "ui/pages/storage/large_file_list.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/pages/storage/large_file_texts.h"
#include "ui/pages/storage/storage_page_parts.h"

namespace {

constexpr int kPadding = TableHeader::kHorizontalPadding;
constexpr int kSpacing = TableHeader::kCellSpacing;
const QColor kAmber(0xF5, 0xA6, 0x23);

// The columns of a row: tick, file (flex 2), volume and path (flex 3), size, risk, exclude.
struct LargeFileColumns {
    QRect tick, name, path, size, risk, exclude;

    explicit LargeFileColumns(const QRect& row) {
        const int top = row.top();
        const int height = row.height();
        int x = row.left() + kPadding;
        tick = QRect(x, top, TickBox::kSize, height);
        x += TickBox::kSize + kSpacing;
        const int right = row.right() + 1 - kPadding;
        exclude = QRect(right - LargeFileList::kExcludeWidth, top, LargeFileList::kExcludeWidth, height);
        risk = QRect(exclude.left() - kSpacing - LargeFileList::kRiskWidth, top, LargeFileList::kRiskWidth,
                     height);
        size =
            QRect(risk.left() - kSpacing - LargeFileList::kSizeWidth, top, LargeFileList::kSizeWidth, height);
        const int flexible = std::max(0, size.left() - kSpacing - kSpacing - x);
        const int nameWidth = flexible * 2 / 5;
        name = QRect(x, top, nameWidth, height);
        path = QRect(x + nameWidth + kSpacing, top, flexible - nameWidth, height);
    }
};

class LargeFileDelegate : public QStyledItemDelegate {
  public:
    explicit LargeFileDelegate(LargeFileList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), LargeFileList::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme theme = AppTheme::of(list_);
        const auto& item = static_cast<const LargeFileModel*>(index.model())->item(index.row());
        const QRect row = option.rect;
        const LargeFileColumns columns(row);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (index.row() == list_->focusedRow()) {
            painter->fillRect(row, withOpacity(theme.primary, 0.12));
        } else if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(row, withOpacity(theme.primary, 0.05));
        }
        painter->setPen(QPen(withOpacity(theme.divider, 0.6), 1));
        painter->drawLine(row.bottomLeft(), row.bottomRight());

        const QRectF box(columns.tick.left(), columns.tick.center().y() - TickBox::kSize / 2.0 + 1,
                         TickBox::kSize, TickBox::kSize);
        paintTickBox(*painter, box, list_->isTicked(maintenanceItemKey(item)) ? Qt::Checked : Qt::Unchecked,
                     list_->isEnabled(), theme);
        paintName(*painter, columns.name, item, theme);
        paintPath(*painter, columns.path, item, theme);

        const QFont sizeFont = storage_page_parts::sizedFont(list_->font(), 13);
        painter->setFont(sizeFont);
        painter->setPen(theme.text);
        painter->drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter,
                          formatBytes(item.sizeBytes, ByteStyle::Answer, AppLocaleScope::languageOf(list_)));
        paintRisk(*painter, columns.risk);
        MaterialIcons::paint(
            *painter, QRectF(columns.exclude.center().x() - 9, columns.exclude.center().y() - 9, 18, 18),
            QStringLiteral("shield"), withOpacity(theme.text, 0.6));
        painter->restore();
    }

  private:
    void paintName(QPainter& painter, const QRect& area, const CleanupPlanItemResult& item,
                   const AppTheme& theme) const {
        MaterialIcons::paint(painter, QRectF(area.left(), area.center().y() - 10, 20, 20),
                             QStringLiteral("insert_drive_file"), withOpacity(theme.primary, 0.85));
        const QRect text = area.adjusted(28, 0, 0, 0);
        const QFont font = storage_page_parts::sizedFont(list_->font(), 13);
        painter.setFont(font);
        painter.setPen(theme.text);
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(displayFileName(item.path), Qt::ElideRight, text.width()));
    }

    void paintPath(QPainter& painter, const QRect& area, const CleanupPlanItemResult& item,
                   const AppTheme& theme) const {
        const QFont volumeFont = storage_page_parts::sizedFont(list_->font(), 11, true);
        const QFont pathFont = storage_page_parts::sizedFont(list_->font(), 11);
        const int lineHeight = QFontMetrics(pathFont).height();
        const QRect volume(area.left(), area.center().y() - lineHeight, area.width(), lineHeight);
        const QRect path(area.left(), area.center().y() + 1, area.width(), lineHeight);
        painter.setFont(volumeFont);
        painter.setPen(withOpacity(theme.text, 0.8));
        const QString volumeText = large_file_texts::volumeLabel(item.path).shownIn(list_);
        painter.drawText(volume, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(volumeFont).elidedText(volumeText, Qt::ElideRight, area.width()));
        painter.setFont(pathFont);
        painter.setPen(withOpacity(theme.text, 0.57));
        painter.drawText(
            path, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(pathFont).elidedText(displayPath(item.path), Qt::ElideMiddle, area.width()));
    }

    void paintRisk(QPainter& painter, const QRect& area) const {
        const QFont font = storage_page_parts::sizedFont(list_->font(), 11, true);
        const QString text = AppLocaleScope::translate(list_, QStringLiteral("Средний"));
        const int width = std::min(area.width(), QFontMetrics(font).horizontalAdvance(text) + 16);
        const QRect pill(area.left(), area.center().y() - 10, width, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(kAmber, 0.12));
        painter.drawRoundedRect(pill, 10, 10);
        painter.setFont(font);
        painter.setPen(kAmber);
        painter.drawText(pill, Qt::AlignCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, width - 8));
    }

    LargeFileList* list_;
};

}  // namespace

void LargeFileModel::setItems(QList<CleanupPlanItemResult> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int LargeFileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant LargeFileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size() || role != Qt::DisplayRole) return {};
    return displayFileName(items_.at(index.row()).path);
}

LargeFileList::LargeFileList(std::function<bool(const QString&)> ticked, QWidget* parent)
    : QListView(parent), ticked_(std::move(ticked)), model_(new LargeFileModel(this)) {
    setModel(model_);
    setItemDelegate(new LargeFileDelegate(this));
    storage_page_parts::setUpLazyList(this);
}

void LargeFileList::setItems(QList<CleanupPlanItemResult> items) { model_->setItems(std::move(items)); }

void LargeFileList::setFocusedRow(int row) {
    focusedRow_ = row;
    viewport()->update();
}

QRect LargeFileList::tickArea(const QRect& row) { return LargeFileColumns(row).tick; }
QRect LargeFileList::pathArea(const QRect& row) { return LargeFileColumns(row).path; }
QRect LargeFileList::excludeArea(const QRect& row) { return LargeFileColumns(row).exclude; }

void LargeFileList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return;
    const QRect row = visualRect(index);
    const CleanupPlanItemResult& item = model_->item(index.row());
    if (excludeArea(row).contains(point)) {
        emit excludeRequested(item.path);
    } else if (tickArea(row).contains(point)) {
        const QString key = maintenanceItemKey(item);
        emit tickChanged(key, !isTicked(key));
    } else {
        emit rowFocused(index.row());
    }
}

bool LargeFileList::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        return true;
    }
    const QRect row = visualRect(index);
    if (excludeArea(row).contains(help->pos())) {
        QToolTip::showText(help->globalPos(),
                           AppLocaleScope::translate(this, QStringLiteral("Добавить в исключения")),
                           viewport());
    } else if (pathArea(row).contains(help->pos())) {
        QToolTip::showText(help->globalPos(), displayPath(model_->item(index.row()).path), viewport());
    } else {
        QToolTip::hideText();
    }
    return true;
}
