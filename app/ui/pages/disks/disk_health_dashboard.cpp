/*
 * Draws the disk health view from plain results: a card that lists the mounted volumes, and a
 * dashboard with the chosen volume's figures above the physical disks. The fixed widgets are built
 * once in the constructors, and the show methods then fill, hide or replace parts of them. A click
 * hands an index to the callback given at construction, and the choice takes effect when the owner
 * calls a show method with the new index. Copies of the lists and the disk last drawn tell the
 * show methods whether rows, chips or the disk detail must be made anew.
 */
#include "ui/pages/disks/disk_health_dashboard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/disks/physical_disk_details.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/fill_bar.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/metric_box.h"
#include "ui/components/status_pill.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/disks/physical_disk_view.h"

namespace {

using PhysicalDiskDetails::physicalIndexForMount;
using PhysicalDiskDetails::physicalVolumeLabel;
using PhysicalDiskDetails::Tone;

constexpr int kBoardGap = 14;

QWidget* volumeRow(const DiskItemResult& volume, const QList<PhysicalDiskItemResult>& disks) {
    auto* row = new QWidget();
    auto* column = columnLayout(row, 5);
    // No parent is passed, because row already has column as its layout; addLayout below hands
    // this one over to column.
    auto* head = rowLayout(nullptr, 8);
    auto* icon = new MaterialIconView(QStringLiteral("storage"), 18, row);
    icon->setOpacity(0.75);
    head->addWidget(icon);
    auto* title =
        composedLabel(ComposedText(QStringLiteral("Том ")).addValue(volume.mount), semibold(13), row);
    title->setSingleLine();
    head->addWidget(title, 1);
    column->addLayout(head);
    // A negative index means that no disk was matched to the mount, so disks.at below is reached
    // only with an index that was found. Disk number 0 named X then reads "Диск 0 · X", with
    // number and name joined into one value.
    const qsizetype diskIndex = physicalIndexForMount(volume.mount, disks);
    const ComposedText diskLine = diskIndex < 0
                                      ? ComposedText(QStringLiteral("Физический накопитель не определён"))
                                      : ComposedText(QStringLiteral("Диск "))
                                            .addValue(QString::number(disks.at(diskIndex).diskNumber) +
                                                      QStringLiteral(" · ") + disks.at(diskIndex).name);
    auto* diskText = composedLabel(diskLine, muted(11), row);
    diskText->setSingleLine();
    diskText->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(diskText);
    // The bar takes a fraction, and 100.0 keeps the division in floating point: 37 percent used
    // fills 0.37 of the bar, and the text below it says 63% free.
    column->addWidget(new FillBar(volume.usedPercent / 100.0, toneColour(Tone::Green), 7, row));
    auto* figures = new QHBoxLayout();
    TextStyle freeStyle = semibold(11);
    freeStyle.colour = toneColour(Tone::Green);
    auto* freeText = composedLabel(
        ComposedText().addValue(QString::number(100 - volume.usedPercent)).add(QStringLiteral("% свободно")),
        freeStyle, row);
    freeText->setSingleLine();
    figures->addWidget(freeText);
    auto* sizes = composedLabel(ComposedText::size(volume.availableBytes, ByteStyle::Answer)
                                    .add(QStringLiteral(" из "))
                                    .addSize(volume.totalBytes, ByteStyle::Answer),
                                muted(11), row);
    // The label gets the spare width of the line through its stretch of 1, so the alignment is
    // what moves the sizes to the far edge.
    sizes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizes->setSingleLine();
    figures->addWidget(sizes, 1);
    column->addLayout(figures);
    return row;
}

// Empties a layout and destroys what it held. takeAt gives up ownership, so the widget and the
// item are both deleted here. A stretch has no widget, and deleting null does nothing, so a
// trailing stretch goes too and the callers add it again. The widgets die at once, which is why
// the callers also clear their lists of pointers to them.
void clearLayout(QBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

DiskVolumeListCard::DiskVolumeListCard(std::function<void(int)> select, QWidget* parent)
    : ZCard(new QStackedWidget(), parent), select_(std::move(select)) {
    setIcon(QStringLiteral("storage"));
    // The cast relies on content() handing back the stacked widget passed to the ZCard constructor
    // above.
    body_ = static_cast<QStackedWidget*>(content());
    body_->addWidget(new EmptyState(QStringLiteral("storage"), QStringLiteral("Диски не найдены")));
    auto* list = new QWidget();
    rows_ = columnLayout(list, 8);
    rowScroll_ = transparentScroll(list);
    body_->addWidget(rowScroll_);
}

void DiskVolumeListCard::showVolumes(const QList<DiskItemResult>& volumes,
                                     const QList<PhysicalDiskItemResult>& disks, int selected) {
    setTitle(volumes.isEmpty()
                 ? QStringLiteral("Диски")
                 : QStringLiteral("Диски (") + QString::number(volumes.size()) + QLatin1Char(')'));
    // Page 0 is the empty state and page 1 the scrolled list, in the order the constructor added
    // them.
    body_->setCurrentIndex(volumes.isEmpty() ? 0 : 1);
    // Before the first call shown_ is empty, so the rows are built then in any case. Afterwards a
    // new selection alone leaves the cards in place, which also means that a tapped card is not
    // deleted while its own tap action still runs.
    if (!shown_ || shown_->first != volumes || shown_->second != disks) {
        shown_ = std::pair(volumes, disks);
        clearLayout(rows_);
        rowCards_.clear();
        for (int index = 0; index < volumes.size(); ++index) {
            auto* card = new ZCard(volumeRow(volumes.at(index), disks));
            card->setObjectName(QStringLiteral("volumeRow"));
            card->setPadding(12);
            // The captured index is a position in volumes. It stays right because a changed list
            // replaces the cards together with their actions.
            card->setTapAction([this, index] { select_(index); });
            rows_->addWidget(card);
            rowCards_.append(card);
        }
        // The stretch takes the spare height, so a few rows stay at the top at their own size. It
        // is not in rowCards_, whose indices therefore match those of volumes.
        rows_->addStretch(1);
    }
    for (int index = 0; index < rowCards_.size(); ++index)
        rowCards_.at(index)->setHighlighted(index == selected);
}

DiskDashboard::DiskDashboard(std::function<void(int)> selectDisk, QWidget* parent)
    : QWidget(parent), selectDisk_(std::move(selectDisk)) {
    auto* board = new QWidget();
    auto* column = columnLayout(board, kBoardGap);
    // This card stands in for the two below it; showVolume decides which of them are visible.
    noData_ = new ZCard(new EmptyState(QStringLiteral("storage"), QStringLiteral("Нет данных")));
    column->addWidget(noData_);
    column->addWidget(buildVolumeCard());
    column->addWidget(buildPhysicalCard());
    column->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = transparentScroll(board);
    layout->addWidget(scroll_);
}

QWidget* DiskDashboard::buildVolumeCard() {
    auto* tiles = new QWidget();
    auto* row = rowLayout(tiles, 10);
    // The order of these tiles is fixed by showVolume, which fills them by index: 0 total size, 1
    // free space, 2 health, 3 percent used. The accents below follow the same order, and the loop
    // expects four entries in both arrays.
    const std::pair<QString, QString> metrics[] = {
        {QStringLiteral("storage"), QStringLiteral("Объём тома")},
        {QStringLiteral("check_circle"), QStringLiteral("Свободно")},
        {QStringLiteral("health_and_safety"), QStringLiteral("Состояние тома")},
        {QStringLiteral("pie_chart"), QStringLiteral("Занято")}};
    const QColor accents[] = {toneColour(Tone::Blue), toneColour(Tone::Green), toneColour(Tone::Indigo),
                              toneColour(Tone::Amber)};
    for (int index = 0; index < 4; ++index) {
        auto* metric = new MetricBox(metrics[index].first, accents[index], metrics[index].second, QString(),
                                     QString(), true);
        metric->setValueWraps();
        metrics_.append(metric);
        row->addWidget(metric, 1);
    }
    volumeCard_ = new ZCard(tiles);
    volumeCard_->setIcon(QStringLiteral("storage"));
    volumeCard_->setTrailing(new StatusPill(QStringLiteral("Подключён"), toneColour(Tone::Green)));
    volumeCard_->setObjectName(QStringLiteral("volumeCard"));
    return volumeCard_;
}

// Builds the card with its parts for each case: the empty state, the chooser for several disks,
// the line of volumes and the place for the detail view. showDisks sets which of them are seen, so
// it has to run before the card makes sense to a user.
QWidget* DiskDashboard::buildPhysicalCard() {
    auto* content = new QWidget();
    auto* column = columnLayout(content, 10);
    noDisks_ = new EmptyState(QStringLiteral("memory"), QStringLiteral("SMART-данные недоступны"),
                              QStringLiteral("macOS или контроллер диска не передали сведения о физическом "
                                             "накопителе."));
    column->addWidget(noDisks_);
    chooser_ = new QWidget(content);
    auto* chooserColumn = columnLayout(chooser_, 10);
    chooserColumn->addWidget(new AppText(QStringLiteral("Выберите накопитель"), muted(11), chooser_));
    auto* chips = new QWidget();
    chipRow_ = rowLayout(chips, 8);
    auto* scroller = new QScrollArea();
    // showChips finds the scroll area by this name to set its height, so the two strings must stay
    // equal.
    scroller->setObjectName(QStringLiteral("diskChips"));
    scroller->setWidget(chips);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns background filling on for the widget it takes, so this has to
    // come after that call for the card to show through.
    chips->setAutoFillBackground(false);
    chooserColumn->addWidget(scroller);
    chooserColumn->addWidget(new Divider());
    column->addWidget(chooser_);
    diskVolumes_ = new AppText(ComposedText(), muted(12), content);
    column->addWidget(diskVolumes_);
    // Stays empty until showDisks puts a PhysicalDiskView in it, and holds at most one at a time.
    detail_ = new QVBoxLayout();
    column->addLayout(detail_);
    physicalCard_ = new ZCard(content);
    physicalCard_->setIcon(QStringLiteral("memory"));
    physicalCard_->setObjectName(QStringLiteral("physicalCard"));
    return physicalCard_;
}

// Without a volume the physical card is hidden too, even if disks are known. The early return then
// leaves the old figures in the hidden tiles, to be overwritten when the next volume is shown.
void DiskDashboard::showVolume(const std::optional<DiskItemResult>& volume) {
    noData_->setVisible(!volume);
    volumeCard_->setVisible(volume.has_value());
    physicalCard_->setVisible(volume.has_value());
    if (!volume) return;
    volumeCard_->setTitle(QStringLiteral("Том ") + volume->mount);
    metrics_.at(0)->setValue(ComposedText::size(volume->totalBytes, ByteStyle::Answer));
    metrics_.at(1)->setValue(ComposedText::size(volume->availableBytes, ByteStyle::Answer));
    metrics_.at(2)->setValue(localizedHealthStatus(volume->smartStatus));
    metrics_.at(3)->setValue(QString::number(volume->usedPercent) + QLatin1Char('%'));
}

// Needs selected to be a valid index into disks unless the list is empty; disks.at below does not
// correct it. The page clamps the index before it calls.
void DiskDashboard::showDisks(const QList<PhysicalDiskItemResult>& disks, int selected) {
    physicalCard_->setTitle(QStringLiteral("Физические накопители (") + QString::number(disks.size()) +
                            QLatin1Char(')'));
    noDisks_->setVisible(disks.isEmpty());
    // With a single disk there is nothing to choose, so the chips appear from two disks on.
    chooser_->setVisible(disks.size() > 1);
    diskVolumes_->setVisible(!disks.isEmpty());
    if (disks != shownDisks_) showChips(disks);
    // A checkable button toggles itself when clicked, so the checked states are set from selected
    // on each call, leaving one chip checked at most.
    for (int index = 0; index < chips_.size(); ++index) chips_.at(index)->setChecked(index == selected);
    const std::optional<PhysicalDiskItemResult> disk =
        disks.isEmpty() ? std::nullopt : std::optional(disks.at(selected));
    // Disks are compared by value: the detail view is kept when the same disk is shown again, and
    // replaced when its data or the choice changes. With no disk before or now both sides are
    // empty and nothing is done.
    if (disk == shownDisk_) return;
    shownDisk_ = disk;
    // Deleting the view also takes it out of detail_. The pointer is reset before the return
    // below, so a later call cannot delete the view twice.
    delete diskView_;
    diskView_ = nullptr;
    if (!disk) return;
    diskVolumes_->setText(
        ComposedText(QStringLiteral("Локальные тома этого накопителя: ")).add(physicalVolumeLabel(*disk)));
    diskView_ = new PhysicalDiskView(*disk);
    detail_->addWidget(diskView_);
}

// Records the list first, so showDisks rebuilds the chips only for a different one. The checked
// state is not set here but by the loop in showDisks that follows the call.
void DiskDashboard::showChips(const QList<PhysicalDiskItemResult>& disks) {
    shownDisks_ = disks;
    clearLayout(chipRow_);
    chips_.clear();
    QWidget* chips = chipRow_->parentWidget();
    for (int index = 0; index < disks.size(); ++index) {
        const PhysicalDiskItemResult& disk = disks.at(index);
        auto* chip = new QPushButton(chips);
        chip->setObjectName(QStringLiteral("diskChip"));
        chip->setCheckable(true);
        // The disk is captured by copy, because the reference into disks may be gone when the
        // binding runs again.
        bindTranslation(chip, [chip, disk] {
            chip->setText(AppLocaleScope::translate(chip, QStringLiteral("Диск ")) +
                          QString::number(disk.diskNumber) + QStringLiteral(" · ") +
                          AppLocaleScope::translate(chip, localizedMediaType(disk.mediaType)) +
                          QStringLiteral(" · ") + AppLocaleScope::translate(chip, physicalVolumeLabel(disk)));
        });
        connect(chip, &QAbstractButton::clicked, this, [this, index] { selectDisk_(index); });
        chipRow_->addWidget(chip);
        chips_.append(chip);
    }
    chipRow_->addStretch(1);
    // The height is measured only now, as the size hint depends on the chips just added. It must
    // be enough for the whole row, since the vertical scroll bar is switched off.
    auto* scroller = chooser_->findChild<QScrollArea*>(QStringLiteral("diskChips"));
    scroller->setFixedHeight(chips->sizeHint().height() + 14);
}
