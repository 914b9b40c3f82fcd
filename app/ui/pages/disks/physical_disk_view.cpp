/*
 * Builds a static picture of one disk from top to bottom: header, summary tiles, notes that apply,
 * recommendations and the controller rows. What to show is decided by the PhysicalDiskDetails
 * functions; this code only turns their answers into widgets and colours. After construction only
 * the tile grid changes, when a resize crosses kTileRowWidth. Showing another disk takes a new
 * view, as nothing here updates the texts.
 */
#include "ui/pages/disks/physical_disk_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/metric_box.h"
#include "ui/components/notice_box.h"
#include "ui/components/status_pill.h"

using PhysicalDiskDetails::Tone;

// The storage map uses these colours too, so a change here shows on both pages. There is no
// default case, which lets a compiler warn when a new tone has no colour.
QColor toneColour(Tone tone) {
    switch (tone) {
        case Tone::Green:
            return accent::green;
        case Tone::Grey:
            return QColor(0x8A, 0x94, 0xA6);
        case Tone::Amber:
            return QColor(0xF5, 0x9E, 0x0B);
        case Tone::Orange:
            return QColor(0xF9, 0x73, 0x16);
        case Tone::Red:
            return QColor(0xEF, 0x44, 0x44);
        case Tone::Blue:
            return accent::blue;
        case Tone::Indigo:
            return QColor(0x63, 0x66, 0xF1);
    }
    // Reached only by a value outside the enumerators; it gives the same grey as Tone::Grey.
    return QColor(0x8A, 0x94, 0xA6);
}

namespace {

// Paired by position with the tiles from PhysicalDiskDetails::summary(). A tile added or moved
// there needs the same change here, as the constructor indexes this array directly.
const QString kTileIcons[] = {QStringLiteral("health_and_safety"), QStringLiteral("thermostat"),
                              QStringLiteral("battery_std"), QStringLiteral("schedule")};

// Returned without a parent; the view's column layout adopts it. The heading appears even when
// there are no recommendations.
QWidget* recommendationsBox(const PhysicalDiskItemResult& disk) {
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("diskRecommendations"));
    auto* column = columnLayout(box, 8);
    column->addWidget(new AppText(QStringLiteral("Рекомендации"), semibold(14), box));
    for (const PhysicalDiskDetails::Recommendation& line : PhysicalDiskDetails::recommendations(disk)) {
        // The row has no widget of its own yet, so the icon and text are given the box as parent
        // directly.
        auto* row = rowLayout(nullptr, 10);
        auto* icon = new MaterialIconView(line.icon, 18, box);
        icon->setColour(toneColour(line.tone));
        // Keeps the icon beside the first line when a long text wraps.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* text = new AppText(ComposedText(line.text), TextStyle{.fontSize = 12}, box);
        text->setObjectName(QStringLiteral("diskRecommendation"));
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    return box;
}

// One line of the controller table. The label takes the spare width, which pushes the value and
// the pill to the right edge. The pill follows row.received alone; the value is shown as given
// either way.
QWidget* smartRow(const PhysicalDiskDetails::SmartRow& row) {
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("smartRow"));
    auto* layout = rowLayout(line, 10, {0, 3, 0, 3});
    auto* label = new AppText(row.label, muted(12), line);
    label->setObjectName(QStringLiteral("smartLabel"));
    label->setSingleLine();
    layout->addWidget(label, 1);
    auto* value = new AppText(ComposedText(row.value), semibold(12), line);
    value->setObjectName(QStringLiteral("smartValue"));
    value->setSingleLine();
    layout->addWidget(value);
    auto* pill = new StatusPill(row.received ? QStringLiteral("Получено") : QStringLiteral("Недоступно"),
                                toneColour(row.received ? Tone::Green : Tone::Grey));
    // At least as wide as the longer Russian word; a longer translation widens it.
    pill->setMinimumWidth(104);
    layout->addWidget(pill);
    return line;
}

}  // namespace

// Reads the disk only while building and stores nothing of it, so the record needn't outlive the
// call. The order of the addWidget and addLayout calls is the order on screen.
PhysicalDiskView::PhysicalDiskView(const PhysicalDiskItemResult& disk, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("physicalDiskView"));
    auto* column = columnLayout(this, 12);

    // The localized word serves twice: as the pill's text and as the input of healthTone(). The
    // tone is therefore chosen from the displayed word, not from the raw status, and new wording
    // for a status must be known to healthTone() as well.
    const QString health = localizedHealthStatus(disk.healthStatus);
    auto* header = new QHBoxLayout();
    auto* title = composedLabel(
        ComposedText(localizedMediaType(disk.mediaType)).addValue(QStringLiteral(" — ") + disk.name),
        semibold(15), this);
    title->setSingleLine();
    header->addWidget(title, 1);
    header->addWidget(new StatusPill(health, toneColour(PhysicalDiskDetails::healthTone(health))));
    column->addLayout(header);

    tileGrid_ = new QGridLayout();
    tileGrid_->setSpacing(10);
    const QList<PhysicalDiskDetails::SummaryTile> summary = PhysicalDiskDetails::summary(disk);
    for (qsizetype index = 0; index < summary.size(); ++index) {
        const PhysicalDiskDetails::SummaryTile& tile = summary.at(index);
        auto* box = new MetricBox(kTileIcons[index], toneColour(tile.tone), tile.label,
                                  ComposedText(tile.value), QString(), true, this);
        box->setObjectName(QStringLiteral("diskSummaryTile"));
        box->setValueWraps();
        tiles_.append(box);
    }
    // Must follow the loop. Run on an empty tiles_, it would record the shape as done, and a later
    // call for the same shape would return without placing the tiles.
    arrangeTiles(true);
    column->addLayout(tileGrid_);

    const QStringList missing = PhysicalDiskDetails::missingValues(disk);
    if (!missing.isEmpty()) {
        ComposedText note(QStringLiteral("Контроллер или ОС не передали: "));
        for (qsizetype index = 0; index < missing.size(); ++index) {
            // Puts the comma before each name but the first: two names A and B read "A, B", and
            // the sentence goes on after them.
            if (index > 0) note.addValue(QStringLiteral(", "));
            note.add(missing.at(index));
        }
        note.add(QStringLiteral(
            ". Kalvor не заменяет такие значения нулями и не делает вывод о состоянии накопителя по "
            "отсутствующим данным."));
        auto* text = composedLabel(note, muted(12));
        text->setObjectName(QStringLiteral("missingDataNote"));
        column->addWidget(new NoticeBox(QStringLiteral("info"), toneColour(Tone::Grey), text, this));
    }
    // This note and the HDD remark at the end have separate conditions: a USB hard disk is asked
    // about here, a hard disk of any connection there.
    if (PhysicalDiskDetails::isUsbHdd(disk)) {
        auto* text =
            new AppText(QStringLiteral("Внешний HDD подключён по USB. Перед отключением завершите операции с "
                                       "файлами и используйте штатное «Извлечь» в Windows или macOS."),
                        TextStyle{.fontSize = 12});
        text->setObjectName(QStringLiteral("usbHddNote"));
        column->addWidget(new NoticeBox(QStringLiteral("usb"), toneColour(Tone::Blue), text, this));
    }
    column->addWidget(recommendationsBox(disk));

    column->addWidget(new AppText(QStringLiteral("Данные контроллера"), semibold(14), this));
    for (const PhysicalDiskDetails::SmartRow& row : PhysicalDiskDetails::smartRows(disk))
        column->addWidget(smartRow(row));
    if (PhysicalDiskDetails::isHdd(disk)) {
        column->addWidget(
            new AppText(QStringLiteral("Для HDD показатели наработки и температуры зависят от контроллера и "
                                       "USB-адаптера. Если Windows их не передаёт, Kalvor не подставляет "
                                       "значение."),
                        muted(11), this));
    }
}

// Takes the width from the event. At 620 the tiles share one row; at 619 they go two by two.
void PhysicalDiskView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeTiles(event->size().width() >= kTileRowWidth);
}

// oneRow_ starts empty and so equals neither true nor false, which makes the first call always
// place the tiles. Later calls act only when the shape flips, so dragging the window edge doesn't
// rebuild the grid at each step.
void PhysicalDiskView::arrangeTiles(bool oneRow) {
    if (oneRow_ == oneRow) return;
    oneRow_ = oneRow;
    // Takes the tiles out of the grid without deleting them; they remain children of the view and
    // are placed again below.
    for (QWidget* tile : tiles_) tileGrid_->removeWidget(tile);
    // Tile 2 stands at row 0, column 2 with four in a row, and at row 1, column 0 with two.
    const int perRow = oneRow ? 4 : 2;
    for (int index = 0; index < tiles_.size(); ++index)
        tileGrid_->addWidget(tiles_.at(index), index / perRow, index % perRow);
}
