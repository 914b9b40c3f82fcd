/*
 * Draws one card per visible duplicate group and turns clicks into session changes. The model
 * copies no groups: it maps a row to a group index through the session's visible list, and the
 * delegate reads marks, paths and sizes from the session at each paint. The click handler changes
 * the session and draws nothing itself, so refresh has to follow for the cards to show the new
 * state. Rows and group indexes are different numbers, and the current group is kept as a row.
 */
#include "ui/pages/storage/duplicate_group_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "domain/storage/duplicates_session.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "l10n/sentence_template.h"
#include "ui/components/app_theme.h"
#include "ui/components/lazy_list.h"
#include "ui/components/list_row_events.h"
#include "ui/components/row_pixmaps.h"
#include "ui/components/text_style.h"
#include "ui/components/tick_box.h"

namespace {

// Gap between neighbouring cards, half above and half below: a 62 pixel row holds a 58 pixel card.
constexpr int kMargin = 4;
constexpr int kInner = 12;

Qt::CheckState checkStateOf(CopiesMark mark) {
    switch (mark) {
        case CopiesMark::all:
            return Qt::Checked;
        case CopiesMark::some:
            return Qt::PartiallyChecked;
        case CopiesMark::none:
            break;
    }
    // Reached for none, and for a value outside the enumerators.
    return Qt::Unchecked;
}

class DuplicateGroupDelegate : public QStyledItemDelegate {
  public:
    explicit DuplicateGroupDelegate(DuplicateGroupList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), DuplicateGroupList::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const AppTheme theme = AppTheme::of(list_);
        const DuplicatesSession& session = list_->groupModel()->session();
        // With a filter on, row 0 may show group 5, so the session calls below that take a group
        // need this index and not the row.
        const int groupIndex = list_->groupModel()->groupAt(index.row());
        const DuplicateGroupResult& group = session.group(groupIndex);
        const QStringList& paths = session.orderedPaths(groupIndex);
        const QRect card = option.rect.adjusted(0, kMargin / 2, 0, -kMargin / 2);
        // Compared with the row, because mouseReleaseEvent stores a row as the current group.
        const bool current = session.state().currentGroup == index.row();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(current ? theme.primary : withOpacity(theme.divider, 0.8), current ? 1.5 : 1));
        painter->setBrush(current ? withOpacity(theme.primary, 0.1)
                                  : (option.state & QStyle::State_MouseOver ? withOpacity(theme.primary, 0.04)
                                                                            : QColor(Qt::transparent)));
        // The half pixel inset puts a one pixel outline on pixel centres; without it antialiasing
        // would spread the line over two pixels.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

        const QRect box = DuplicateGroupList::boxArea(option.rect);
        // A group with a single path has no copy to mark, so its box is drawn disabled; the click
        // handler applies the same test.
        pixmaps_.paintTickBox(*painter, box, checkStateOf(session.groupMark(groupIndex)), paths.size() > 1,
                              theme);
        const QRectF icon(box.right() + 10, card.center().y() - 11, 22, 22);
        pixmaps_.paintIcon(*painter, icon, QStringLiteral("content_copy"), withOpacity(theme.primary, 0.9));
        const QRect text(int(icon.right()) + 10, card.top() + 8,
                         card.right() - int(icon.right()) - 10 - kInner, card.height() - 16);
        const QFont titleFont = sizedFont(list_->font(), 13, true);
        const QString language = AppLocaleScope::languageOf(list_);
        // The count includes the original, while the line below leaves it out: three files of 10
        // MB read as 3 here and as 20 MB to free there.
        const QString title = displayFileName(paths.value(0)) + QStringLiteral(" · ") +
                              SentenceTemplate::counted(QStringLiteral("{count} копий"),
                                                        QStringLiteral("{count} копия"), paths.size())
                                  .in(language) +
                              QStringLiteral(" · ") +
                              formatBytes(group.sizeBytes, ByteStyle::Answer, language);
        painter->setFont(titleFont);
        painter->setPen(theme.text);
        // Cutting the middle keeps the count and size at the end visible beside a long file name.
        painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(titleFont).elidedText(title, Qt::ElideMiddle, text.width()));
        const QFont lineFont = sizedFont(list_->font(), 11, false);
        const QString line = AppLocaleScope::translate(list_, QStringLiteral("Можно освободить ")) +
                             formatBytes(group.sizeBytes * (paths.size() - 1), ByteStyle::Rounded,
                                         AppLocaleScope::languageOf(list_));
        painter->setFont(lineFont);
        painter->setPen(withOpacity(theme.text, 0.57));
        painter->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(lineFont).elidedText(line, Qt::ElideRight, text.width()));
        painter->restore();
    }

  private:
    DuplicateGroupList* list_;
    // Mutable because paint is const yet draws through this object.
    mutable RowPixmaps pixmaps_;
};

}  // namespace

DuplicateGroupModel::DuplicateGroupModel(const DuplicatesSession& session, QObject* parent)
    : QAbstractListModel(parent), session_(session) {}

// There are no rows to replace here, since rowCount reads the session live. The begin and end pair
// makes the view drop its old indexes and ask for the count again, so it has to follow a change of
// the visible groups.
void DuplicateGroupModel::reset() {
    beginResetModel();
    endResetModel();
}

int DuplicateGroupModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(session_.visibleGroups().size());
}

QVariant DuplicateGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount()) return {};
    return session_.group(groupAt(index.row())).sha256;
}

// The row must be within rowCount, as at() does not accept an index out of range.
int DuplicateGroupModel::groupAt(int row) const { return session_.visibleGroups().at(row); }

DuplicateGroupList::DuplicateGroupList(DuplicatesSession& session, QWidget* parent)
    : QListView(parent), session_(session), model_(new DuplicateGroupModel(session, this)) {
    setModel(model_);
    setItemDelegate(new DuplicateGroupDelegate(this));
    setUpLazyList(this);
}

void DuplicateGroupList::refresh(bool groupsChanged) {
    // A changed mark or current group needs only the repaint; resetting then would needlessly
    // discard the view's own selection and layout.
    if (groupsChanged) model_->reset();
    viewport()->update();
}

// Shared by paint and the click test, so the box drawn and the box hit stay in the same place.
QRect DuplicateGroupList::boxArea(const QRect& row) {
    return {row.left() + kInner, row.center().y() - TickBox::kSize / 2, TickBox::kSize, TickBox::kSize};
}

void DuplicateGroupList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = leftReleasedRow(*this, *event);
    if (!index.isValid()) return;
    const QPoint point = event->position().toPoint();
    const int group = model_->groupAt(index.row());
    // The target is 6 pixels larger than the box on each side, so a near miss still counts as a
    // click on the box.
    if (boxArea(visualRect(index)).adjusted(-6, -6, 6, 6).contains(point)) {
        if (session_.orderedPaths(group).size() > 1) session_.toggleGroupCopies(group);
        // Returns even when the group has no copies, so a click on a disabled box does not make
        // the group current.
        return;
    }
    session_.setCurrentGroup(index.row());
}
