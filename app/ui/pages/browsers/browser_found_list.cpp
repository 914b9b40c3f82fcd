/*
 * Supplies the found list with its records and with the painting of its rows. records() turns each
 * item into a record, with the category already translated and the path in display form, and
 * FoundLook draws these into the columns that FoundColumns works out from the row's rectangle. A
 * change of language therefore needs new records, while the size is formatted anew at each
 * painting.
 */
#include "ui/pages/browsers/browser_found_list.h"

#include <QPainter>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_theme.h"
#include "ui/components/table_header.h"
#include "ui/components/text_style.h"

namespace browser_found_list {

namespace {

// Category (flex 2), path (flex 3), size (fixed), as the card's header lays them out.
struct FoundColumns {
    QRect category, path, size;

    explicit FoundColumns(const QRect& row) {
        const int left = row.left() + TableHeader::kHorizontalPadding;
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the outer
        // edge.
        const int right = row.right() + 1 - TableHeader::kHorizontalPadding;
        size = QRect(right - kSizeWidth, row.top(), kSizeWidth, row.height());
        // Two gaps are taken off, one on each side of the path. In a row too narrow for the fixed
        // parts the result stops at 0 rather than giving negative widths.
        const int flexible = std::max(0, size.left() - 2 * TableHeader::kCellSpacing - left);
        // The division rounds down and the path takes the remainder: 301 pixels give 120 to the
        // category and 181 to the path.
        const int categoryWidth = flexible * 2 / 5;
        category = QRect(left, row.top(), categoryWidth, row.height());
        path = QRect(left + categoryWidth + TableHeader::kCellSpacing, row.top(), flexible - categoryWidth,
                     row.height());
    }
};

class FoundLook : public RecordRowLook {
  public:
    int rowHeight(const RecordList&, const ListedRecord&, int) const override { return kRowHeight; }

    void paint(QPainter& painter, const RecordList& list, const QRect& row,
               const ListedRecord& record) const override {
        const AppTheme theme = AppTheme::of(&list);
        const FoundColumns columns(row);
        const QFont main = sizedFont(list.font(), 12);
        const QFont small = sizedFont(list.font(), 11);
        painter.setFont(main);
        painter.setPen(theme.text);
        painter.drawText(columns.category, Qt::AlignLeft | Qt::AlignVCenter, shownName(list, row, record));
        painter.setFont(small);
        painter.setPen(withOpacity(theme.text, 0.57));
        painter.drawText(columns.path, Qt::AlignLeft | Qt::AlignVCenter,
                         RecordList::fitted(record.shownPath, small, columns.path.width()));
        painter.setFont(main);
        painter.setPen(theme.text);
        painter.drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter,
                         formatBytes(record.sizeBytes, ByteStyle::Answer, AppLocaleScope::languageOf(&list)));
    }

    // paint() draws exactly this text, so the font size and the column here must stay those of the
    // drawn name.
    QString shownName(const RecordList& list, const QRect& row, const ListedRecord& record) const override {
        return RecordList::fitted(record.name, sizedFont(list.font(), 12),
                                  FoundColumns(row).category.width());
    }
};

}  // namespace

RecordList* create(QWidget* parent) { return new RecordList(std::make_unique<FoundLook>(), parent); }

QList<ListedRecord> records(const QList<DryRunItem>& items, const QWidget* context) {
    QList<ListedRecord> shown;
    shown.reserve(items.size());
    for (const DryRunItem& item : items) {
        // The fields are filled by position, so their order has to follow ListedRecord.
        shown.append({item.path,
                      item.path,
                      AppLocaleScope::translate(context, item.category),
                      displayPath(item.path),
                      item.sizeBytes,
                      {}});
    }
    return shown;
}

}  // namespace browser_found_list
