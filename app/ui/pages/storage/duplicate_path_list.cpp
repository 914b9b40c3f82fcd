/*
 * Draws the paths of one group and reports clicks on a copy's box or on the exclusion icon as
 * signals. Row 0 is the original by position alone, so the caller must pass the paths in that
 * order. The list reads marks from the session but does not change them: a click emits the wanted
 * mark, and the new state appears when setPaths repaints the viewport. The area functions serve
 * painting, clicks and tooltips alike, which keeps them aligned.
 */
#include "ui/pages/storage/duplicate_path_list.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <optional>

#include "domain/storage/duplicates_session.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_theme.h"
#include "ui/components/lazy_list.h"
#include "ui/components/list_row_events.h"
#include "ui/components/row_pixmaps.h"
#include "ui/components/text_style.h"
#include "ui/components/tick_box.h"

namespace {

constexpr int kPadding = 6;
constexpr int kExcludeWidth = 30;

class DuplicatePathDelegate : public QStyledItemDelegate {
  public:
    explicit DuplicatePathDelegate(DuplicatePathList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), DuplicatePathList::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme theme = AppTheme::of(list_);
        const RowFonts& fonts = fontsFor(list_->font());
        const QRect row = option.rect;
        const QString& path = list_->paths().at(index.row());
        // The position decides the icon, the bold name and whether the box can change.
        const bool original = index.row() == 0;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        paintDivider(*painter, row, withOpacity(theme.divider, 0.5));
        const QRectF icon(row.left() + kPadding, row.center().y() - 9, 18, 18);
        pixmaps_.paintIcon(*painter, icon,
                           original ? QStringLiteral("verified") : QStringLiteral("content_copy"),
                           original ? accent::green : withOpacity(theme.text, 0.6));
        // The original is shown unmarked even if the selection contains its path.
        const bool selected = !original && list_->session().state().selection.contains(path);
        // Boxes of copies are also drawn disabled while the whole list is disabled.
        pixmaps_.paintTickBox(*painter, DuplicatePathList::boxArea(row),
                              selected ? Qt::Checked : Qt::Unchecked, !original && list_->isEnabled(), theme);
        const QRect exclude = DuplicatePathList::excludeArea(row);
        pixmaps_.paintIcon(*painter, QRectF(exclude.center().x() - 8, exclude.center().y() - 8, 16, 16),
                           QStringLiteral("shield"), withOpacity(theme.text, 0.6));
        // The text takes what is left between the box and the exclusion icon, with gaps of about
        // 10 and 4 pixels.
        const int left = DuplicatePathList::boxArea(row).right() + 10;
        const QRect text(left, row.top() + 5, exclude.left() - left - 4, row.height() - 10);
        const QFont& nameFont = original ? fonts.originalName : fonts.name;
        painter->setFont(nameFont);
        painter->setPen(theme.text);
        painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          (original ? fonts.originalNameMetrics : fonts.nameMetrics)
                              .elidedText(displayFileName(path), Qt::ElideRight, text.width()));
        painter->setFont(fonts.path);
        painter->setPen(withOpacity(theme.text, 0.57));
        // Both the root folder and the end of a long path stay readable when the middle is cut.
        painter->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          fonts.pathMetrics.elidedText(displayPath(path), Qt::ElideMiddle, text.width()));
        painter->restore();
    }

  private:
    // The antialiased line along the row's bottom, which spreads over the pixels
    // around it: copied from a pixmap one pixel larger on every side.
    void paintDivider(QPainter& painter, const QRect& row, const QColor& colour) const {
        // The line sits in the middle of three pixel rows, at row.bottom(). For a 300 pixel row
        // the pixmap is 302 wide and the line runs from x 1 to x 300, which are the first and last
        // pixels of the row.
        const QRectF around(row.left() - 1, row.bottom() - 1, row.width() + 2, 3);
        // The colour is part of the key, so a theme change does not bring back a divider in the
        // old colour.
        pixmaps_.paint(painter, around, QStringLiteral("divider %1").arg(colour.rgba()),
                       [&colour](QPainter& onPixmap, const QRectF& area) {
                           onPixmap.setRenderHint(QPainter::Antialiasing);
                           onPixmap.setPen(QPen(colour, 1));
                           onPixmap.drawLine(QPoint(1, 1), QPoint(int(area.width()) - 2, 1));
                       });
    }

    // The row's fonts and their metrics, made once per font of the list.
    struct RowFonts {
        // Here base means the parameter, while the metrics are built from the members of the same
        // names.
        explicit RowFonts(const QFont& base)
            : base(base),
              name(sizedFont(base, 12, false)),
              originalName(sizedFont(base, 12, true)),
              path(sizedFont(base, 10, false)),
              nameMetrics(name),
              originalNameMetrics(originalName),
              pathMetrics(path) {}

        // The fonts must stay declared before the metrics: members are initialised in declaration
        // order, and each metrics object reads its font.
        QFont base;
        QFont name;
        QFont originalName;
        QFont path;
        QFontMetrics nameMetrics;
        QFontMetrics originalNameMetrics;
        QFontMetrics pathMetrics;
    };

    // Building fonts and metrics for each painted row would be wasteful, so one set is kept until
    // the list's font differs. The returned reference holds until the next rebuild.
    const RowFonts& fontsFor(const QFont& base) const {
        if (!fonts_ || fonts_->base != base) fonts_.emplace(base);
        return *fonts_;
    }

    DuplicatePathList* list_;
    mutable std::optional<RowFonts> fonts_;
    mutable RowPixmaps pixmaps_;
};

}  // namespace

// The assignment must stay between the two calls, so that the view does not use old indexes on the
// new list.
void DuplicatePathModel::setPaths(const QStringList& paths) {
    beginResetModel();
    paths_ = paths;
    endResetModel();
}

int DuplicatePathModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(paths_.size());
}

QVariant DuplicatePathModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= paths_.size()) return {};
    return paths_.at(index.row());
}

DuplicatePathList::DuplicatePathList(const DuplicatesSession& session, QWidget* parent)
    : QListView(parent), session_(session), model_(new DuplicatePathModel(this)) {
    setModel(model_);
    setItemDelegate(new DuplicatePathDelegate(this));
    setUpLazyList(this);
}

void DuplicatePathList::setPaths(const QStringList& paths) {
    // An equal list skips the reset, which keeps the view's state; the repaint below still runs
    // because marks may have changed with the same paths.
    if (paths != model_->paths()) model_->setPaths(paths);
    viewport()->update();
}

QRect DuplicatePathList::boxArea(const QRect& row) {
    // The 18 pixel icon starts at 6 and ends at 24, so a box at 32 leaves a gap of 8.
    return {row.left() + kPadding + 26, row.center().y() - TickBox::kSize / 2, TickBox::kSize,
            TickBox::kSize};
}

// The target spans the full row height, though the icon in its centre is only 16 pixels.
QRect DuplicatePathList::excludeArea(const QRect& row) {
    return {row.right() - kExcludeWidth, row.top(), kExcludeWidth, row.height()};
}

void DuplicatePathList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = leftReleasedRow(*this, *event);
    if (!index.isValid()) return;
    const QPoint point = event->position().toPoint();
    const QRect row = visualRect(index);
    const QString& path = paths().at(index.row());
    // Tested for every row, so the original can be excluded too, while its box does not react.
    if (excludeArea(row).contains(point)) {
        emit excludeRequested(path);
    } else if (index.row() > 0 && boxArea(row).adjusted(-6, -6, 6, 6).contains(point)) {
        // Sends the opposite of the present mark, so the receiver sets a value and need not
        // toggle.
        emit copyToggled(path, !session_.state().selection.contains(path));
    }
}

bool DuplicatePathList::viewportEvent(QEvent* event) {
    // Other events must reach the base class, or the view would lose its normal handling of them.
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    // The position of a help event is relative to the viewport, as indexAt and visualRect expect.
    const QModelIndex index = indexAt(help.pos());
    const bool overExclude = index.isValid() && excludeArea(visualRect(index)).contains(help.pos());
    // Away from the exclusion icon the text is empty, so its tooltip is not offered for the rest
    // of the row.
    return answerRowTooltip(*this, help, overExclude ? excludeTooltip(*this) : QString());
}
