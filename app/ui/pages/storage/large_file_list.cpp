/*
 * Supplies the drawing and the data of the large-file table, while RecordList runs the list
 * itself. Painting and the area methods derive their rectangles from the same LargeFileColumns
 * split of a row, so what is drawn and what is reported as a tick, path or exclusion area stay
 * aligned. The records function turns plan items into the entries that paint later reads, with
 * display texts prepared once instead of on every repaint.
 */
#include "ui/pages/storage/large_file_list.h"

#include <QPainter>

#include "domain/cleanup/cleanup_plan_items.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icons.h"
#include "ui/components/table_row_cells.h"
#include "ui/components/text_style.h"
#include "ui/components/tick_box.h"
#include "ui/pages/storage/large_file_texts.h"

namespace large_file_list {

namespace {

const QColor kAmber(0xF5, 0xA6, 0x23);

// The columns of a row: tick, file (flex 2), volume and path (flex 3), size, risk, exclude.
struct LargeFileColumns {
    QRect tick, name, path, size, risk, exclude;

    // The widths go in as size, risk, exclude, and the fixed cells are read back by the same
    // positions 0, 1, 2. Changing the order in one place requires changing it in the other.
    explicit LargeFileColumns(const QRect& row) {
        const TableRowCells cells(row, {kSizeWidth, kRiskWidth, kExcludeWidth});
        tick = cells.tick;
        name = cells.name;
        path = cells.path;
        size = cells.fixed[0];
        risk = cells.fixed[1];
        exclude = cells.fixed[2];
    }
};

// The name's text beside its file icon.
QRect nameTextArea(const QRect& nameColumn) { return nameColumn.adjusted(28, 0, 0, 0); }

// Stateless: everything it draws comes from the list, the row rectangle and the record, so one
// instance serves every row.
class LargeFileLook : public RecordRowLook {
  public:
    int rowHeight(const RecordList&, const ListedRecord&, int) const override { return kRowHeight; }
    qreal selectedTint() const override { return 0.12; }

    void paint(QPainter& painter, const RecordList& list, const QRect& row,
               const ListedRecord& record) const override {
        const AppTheme theme = AppTheme::of(&list);
        const LargeFileColumns columns(row);
        // QRect::center() rounds down for an even height, and the added 1 makes up for it: in a
        // cell from y 0 with height 52 the centre is reported as 25, while the true middle is 26.
        const QRectF box(columns.tick.left(), columns.tick.center().y() - TickBox::kSize / 2.0 + 1,
                         TickBox::kSize, TickBox::kSize);
        paintTickBox(painter, box, list.isTicked(record.key) ? Qt::Checked : Qt::Unchecked, list.isEnabled(),
                     theme);
        // The icon takes the first 20 pixels of the name column; nameTextArea starts the text at
        // 28, which leaves a gap of 8.
        MaterialIcons::paint(painter, QRectF(columns.name.left(), columns.name.center().y() - 10, 20, 20),
                             QStringLiteral("insert_drive_file"), withOpacity(theme.primary, 0.85));
        painter.setFont(sizedFont(list.font(), 13));
        painter.setPen(theme.text);
        // Drawn through shownName, so the text the list can ask for is exactly the text on screen.
        painter.drawText(nameTextArea(columns.name), Qt::AlignLeft | Qt::AlignVCenter,
                         shownName(list, row, record));
        paintPath(painter, list, columns.path, record, theme);
        painter.setFont(sizedFont(list.font(), 13));
        painter.setPen(theme.text);
        painter.drawText(columns.size, Qt::AlignRight | Qt::AlignVCenter,
                         formatBytes(record.sizeBytes, ByteStyle::Answer, AppLocaleScope::languageOf(&list)));
        paintRisk(painter, list, columns.risk);
        MaterialIcons::paint(
            painter, QRectF(columns.exclude.center().x() - 9, columns.exclude.center().y() - 9, 18, 18),
            QStringLiteral("shield"), withOpacity(theme.text, 0.6));
    }

    // Shortens the name to the width left beside the icon. The font size must stay the 13 that
    // paint uses, or the measured width would no longer match the drawn one.
    QString shownName(const RecordList& list, const QRect& row, const ListedRecord& record) const override {
        return RecordList::fitted(record.name, sizedFont(list.font(), 13),
                                  nameTextArea(LargeFileColumns(row).name).width());
    }

    QRect tickArea(const QRect& row) const override { return LargeFileColumns(row).tick; }
    QRect excludeArea(const QRect& row) const override { return LargeFileColumns(row).exclude; }
    QRect pathArea(const QRect& row) const override { return LargeFileColumns(row).path; }

  private:
    // Puts the volume line above the middle of the cell and the path line below it. With a cell
    // from y 0 of height 52 and a line height of 14, the centre is 25, the volume covers 11 to 24
    // and the path 26 to 39.
    static void paintPath(QPainter& painter, const RecordList& list, const QRect& area,
                          const ListedRecord& record, const AppTheme& theme) {
        const QFont volumeFont = sizedFont(list.font(), 11, true);
        const QFont pathFont = sizedFont(list.font(), 11);
        const int lineHeight = QFontMetrics(pathFont).height();
        const QRect volume(area.left(), area.center().y() - lineHeight, area.width(), lineHeight);
        const QRect path(area.left(), area.center().y() + 1, area.width(), lineHeight);
        painter.setFont(volumeFont);
        painter.setPen(withOpacity(theme.text, 0.8));
        // The volume is worked out from the record's real path; only the line below uses the
        // display form.
        const QString volumeText = large_file_texts::volumeLabel(record.path).shownIn(&list);
        painter.drawText(volume, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(volumeFont).elidedText(volumeText, Qt::ElideRight, area.width()));
        painter.setFont(pathFont);
        painter.setPen(withOpacity(theme.text, 0.57));
        painter.drawText(path, Qt::AlignLeft | Qt::AlignVCenter,
                         RecordList::fitted(record.shownPath, pathFont, area.width()));
    }

    // Draws the same risk label for every row as a rounded pill, since the record carries no risk
    // of its own.
    static void paintRisk(QPainter& painter, const RecordList& list, const QRect& area) {
        const QFont font = sizedFont(list.font(), 11, true);
        const QString text = AppLocaleScope::translate(&list, QStringLiteral("Средний"));
        // The pill is the text plus 16, capped by the cell. In a cell 75 wide, a text of 50 gives
        // a pill of 66 and is drawn whole; a text of 70 would need 86, so the pill stops at 75 and
        // the text is elided to 67.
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
};

}  // namespace

// The look is handed over to the list, which is in turn owned by PARENT when one is given.
RecordList* create(QWidget* parent) { return new RecordList(std::make_unique<LargeFileLook>(), parent); }

// Keeps the order of ITEMS, one record for each; an empty list gives an empty result.
QList<ListedRecord> records(const QList<CleanupPlanItemResult>& items) {
    QList<ListedRecord> shown;
    shown.reserve(items.size());
    for (const CleanupPlanItemResult& item : items) {
        // Filled by position, so this order must follow the fields of ListedRecord. The key is
        // what paint passes to isTicked, which ties a tick to the item and not to its row number.
        shown.append({maintenanceItemKey(item),
                      item.path,
                      displayFileName(item.path),
                      displayPath(item.path),
                      item.sizeBytes,
                      {}});
    }
    return shown;
}

}  // namespace large_file_list
