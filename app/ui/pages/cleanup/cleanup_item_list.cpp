/*
 * Draws cleanup items as rows of a RecordList, in one of two looks: a table with one line per
 * item, or a confirmation list whose names and paths wrap. records() first turns plan items into
 * ListedRecord values, and create() makes a list with the look for the chosen mode; the list then
 * asks that look for heights, painting and clickable areas. The looks hold no data of their own
 * and work each answer out from the row, the record and the list's font and theme. Sizes and
 * positions therefore have to be calculated alike wherever they are needed.
 */
#include "ui/pages/cleanup/cleanup_item_list.h"

#include <QPainter>

#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/table_header.h"
#include "ui/components/table_row_cells.h"
#include "ui/components/text_style.h"
#include "ui/components/tick_box.h"

namespace cleanup_item_list {

namespace {

// Taken from TableHeader, so a change of its metrics also moves the text of the confirmation rows.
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
        // The order of the widths here fixes the meaning of the indices below: 0 is the size, 1
        // the exclude cell. Painting and the click areas both go through this struct, which keeps
        // a click on the cell that was drawn.
        const TableRowCells cells(row, {kSizeWidth, kExcludeWidth});
        tick = cells.tick;
        name = cells.name;
        path = cells.path;
        size = cells.fixed[0];
        exclude = cells.fixed[1];
    }
};

QString shownSize(const RecordList& list, const ListedRecord& record) {
    // The language comes from the list, so the size is formatted to suit the widget it is drawn
    // in.
    return formatBytes(record.sizeBytes, ByteStyle::Answer, AppLocaleScope::languageOf(&list));
}

// Draws the chips of a terminal-profile item from the left of AREA.
void paintChips(QPainter& painter, const QRect& area, const QStringList& chips, const AppTheme& theme,
                const QFont& font) {
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int x = area.left();
    const int y = area.top() + (area.height() - kChipHeight) / 2;
    for (const QString& chip : chips) {
        // The extra 14 px leave 7 on each side of the centred text.
        const int width = metrics.horizontalAdvance(chip) + 14;
        // Stops at the first chip that does not fit, even if a later one would. In an area from 0
        // to 99 with texts 30, 40 and 20 wide, the first chip takes 44 and moves x to 50; the
        // second would end at 104, so the third is not drawn either.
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

// The page's table: one line per item.
class TableLook : public RecordRowLook {
  public:
    int rowHeight(const RecordList&, const ListedRecord&, int) const override { return kTableRowHeight; }

    void paint(QPainter& painter, const RecordList& list, const QRect& row,
               const ListedRecord& record) const override {
        const AppTheme theme = AppTheme::of(&list);
        const TableColumns columns(row);
        // QRect::center() rounds down for an even height, and the added 1 makes up for it: a 16 px
        // box in a 40 px cell from 0 has centre 19 and starts at 19 - 8 + 1 = 12, with 12 px free
        // above and below.
        const QRect box(columns.tick.left(), columns.tick.center().y() - TickBox::kSize / 2 + 1,
                        TickBox::kSize, TickBox::kSize);
        paintTickBox(painter, box, list.isTicked(record.key) ? Qt::Checked : Qt::Unchecked, list.isEnabled(),
                     theme);
        const QFont nameFont = sizedFont(list.font(), 13, false);
        painter.setFont(nameFont);
        painter.setPen(theme.text);
        painter.drawText(columns.name, Qt::AlignLeft | Qt::AlignVCenter, shownName(list, row, record));
        // Chips take the place of the path; a record never shows both.
        if (record.chips.isEmpty()) {
            const QFont smallFont = sizedFont(list.font(), 11, false);
            painter.setFont(smallFont);
            painter.setPen(withOpacity(theme.text, 0.57));
            painter.drawText(columns.path, Qt::AlignLeft | Qt::AlignVCenter,
                             RecordList::fitted(record.shownPath, smallFont, columns.path.width()));
        } else {
            paintChips(painter, columns.path, record.chips, theme, sizedFont(list.font(), 10, false));
        }
        painter.setFont(nameFont);
        painter.setPen(theme.text);
        painter.drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter, shownSize(list, record));
        // Half of the 18 px icon is taken off the centre of the cell. The clickable area is the
        // whole cell, not just the icon.
        MaterialIcons::paint(
            painter, QRectF(columns.exclude.center().x() - 9, columns.exclude.center().y() - 9, 18, 18),
            QStringLiteral("shield"), withOpacity(theme.text, 0.6));
    }

    QString shownName(const RecordList& list, const QRect& row, const ListedRecord& record) const override {
        // Must use the font that paint() sets for the name, or the shortened text would not match
        // the width it is drawn in.
        return RecordList::fitted(record.name, sizedFont(list.font(), 13, false),
                                  TableColumns(row).name.width());
    }

    // The name belongs to the tick: a click there ticks the row too.
    QRect tickArea(const QRect& row) const override {
        const TableColumns columns(row);
        // united() gives the bounding rectangle, so the gap between the two cells counts as well.
        return columns.tick.united(columns.name);
    }
    QRect excludeArea(const QRect& row) const override { return TableColumns(row).exclude; }
    QRect pathArea(const QRect& row) const override { return TableColumns(row).path; }
};

// The confirmation's list: the name and the path wrap.
class ConfirmationLook : public RecordRowLook {
  public:
    // Rows differ in height with their wrapped text, so one height can't stand for all of them.
    bool uniformRows() const override { return false; }

    int rowHeight(const RecordList& list, const ListedRecord& record, int width) const override {
        const int textWidth = textWidthOf(width);
        const QFontMetrics nameMetrics(sizedFont(list.font(), 13, true));
        const QFontMetrics pathMetrics(sizedFont(list.font(), 11, false));
        const int nameLines = std::min(2, lineCount(nameMetrics, record.name, textWidth));
        // lineCount() returns at least 1, so 0 lines stands for a record with chips and selects
        // the chip height below.
        const int pathLines =
            record.chips.isEmpty() ? std::min(3, lineCount(pathMetrics, record.shownPath, textWidth)) : 0;
        const int pathHeight = pathLines > 0 ? pathLines * pathMetrics.lineSpacing() : kChipHeight;
        // The 20 is 10 px above and 10 below, the 4 the gap under the name. With line spacings of
        // 16 and 13, a two-line name and a one-line path need 20 + 32 + 4 + 13 = 69. paint()
        // relies on these same distances.
        return 20 + nameLines * nameMetrics.lineSpacing() + 4 + pathHeight;
    }

    void paint(QPainter& painter, const RecordList& list, const QRect& row,
               const ListedRecord& record) const override {
        const AppTheme theme = AppTheme::of(&list);
        const int textWidth = textWidthOf(row.width());
        const QFont nameFont = sizedFont(list.font(), 13, true);
        const QFont pathFont = sizedFont(list.font(), 11, false);
        const QFontMetrics nameMetrics(nameFont);
        // Repeats the calculation of rowHeight() with the same font, width and limit of two lines;
        // if they differed, the path would overlap the name or leave the row. Further lines of a
        // long name are clipped by the rectangle.
        const int nameLines = std::min(2, lineCount(nameMetrics, record.name, textWidth));
        QRect name(row.left() + kPadding, row.top() + 10, textWidth, nameLines * nameMetrics.lineSpacing());
        painter.setFont(nameFont);
        painter.setPen(theme.text);
        painter.drawText(name, Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, record.name);
        // Uses what rowHeight() reserved for the path or the chips, plus 4 px of slack: in a 69 px
        // row from 0 the name ends at 41, so this starts at 45 and is 68 - 41 - 10 = 17 high for a
        // 13 px line.
        const QRect below(name.left(), name.bottom() + 4, textWidth, row.bottom() - name.bottom() - 10);
        if (record.chips.isEmpty()) {
            painter.setFont(pathFont);
            painter.setPen(withOpacity(theme.text, 0.57));
            painter.drawText(below, Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop, record.shownPath);
        } else {
            paintChips(painter, below, record.chips, theme, sizedFont(list.font(), 10, false));
        }
        // Spans the full row height, so the size is centred against the name and path together.
        const QRect size(row.right() - kPadding - kConfirmationSizeWidth, row.top(), kConfirmationSizeWidth,
                         row.height());
        painter.setFont(sizedFont(list.font(), 13, false));
        painter.setPen(theme.text);
        painter.drawText(size, Qt::AlignRight | Qt::AlignVCenter, shownSize(list, record));
    }

    // The whole name, on up to two lines.
    QString shownName(const RecordList&, const QRect&, const ListedRecord& record) const override {
        return record.name;
    }

  private:
    static int textWidthOf(int rowWidth) {
        // Leaves room for both paddings, the gap and the size column. The minimum of 40 keeps the
        // wrapping width positive in a very narrow row.
        return std::max(40, rowWidth - 2 * kPadding - kSpacing - kConfirmationSizeWidth);
    }

    static int lineCount(const QFontMetrics& metrics, const QString& text, int width) {
        // Lays the text out in a box tall enough not to limit it, with the wrapping flag that
        // paint() uses, and divides the height by the line spacing: 48 px at 16 px a line is 3
        // lines. Empty text still counts as one line, and the inner maximum prevents a division by
        // zero.
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWrapAnywhere | Qt::AlignLeft, text);
        return std::max(1, bounds.height() / std::max(1, metrics.lineSpacing()));
    }
};

}  // namespace

RecordList* create(Mode mode, QWidget* parent) {
    std::unique_ptr<RecordRowLook> look;
    if (mode == Mode::Table) {
        look = std::make_unique<TableLook>();
    } else {
        look = std::make_unique<ConfirmationLook>();
    }
    // The list takes over the look through the moved pointer, while the list itself belongs to the
    // parent.
    return new RecordList(std::move(look), parent);
}

QList<ListedRecord> records(const QList<CleanupPlanItemResult>& items) {
    QList<ListedRecord> shown;
    shown.reserve(items.size());
    for (const CleanupPlanItemResult& item : items) {
        // The values follow the field order of ListedRecord. The item's own path is kept beside
        // the one made for display, and ticks are looked up by the key. Order and number of the
        // items are preserved; duplicates are not merged.
        shown.append({maintenanceItemKey(item), item.path, maintenanceItemName(item),
                      maintenanceItemPath(item), item.sizeBytes, terminalCleanupBreakdown(item)});
    }
    return shown;
}

}  // namespace cleanup_item_list
