/*
 * Shows the disks of a snapshot as rows with a chooser, and plots the history of one disk as
 * tiles. The owner passes the whole state to showDisks() and showTrend() on each redraw; both
 * compare it with what they showed last and rebuild widgets only on a difference. A choice in the
 * chooser leaves through the callback as a disk key, and takes effect on the cards when the owner
 * passes the matching disk back as the charted one.
 */
#include "ui/pages/disks/disk_history_disk_cards.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>

#include "domain/disks/disk_history_trends.h"
#include "domain/disks/disk_records.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/disks/disk_history_views.h"

namespace {

using DiskHistoryTrends::physicalDiskKey;

// The translation happens at once and yields a plain string, so a label already shown does not
// follow a language change by itself. Both users, the chooser and the trend title, therefore
// rebuild it from a bindTranslation() callback.
QString diskLabel(const DiskHistoryPhysical& disk, const QWidget* context) {
    return AppLocaleScope::translate(context, localizedMediaType(disk.mediaType)) + QStringLiteral(" · ") +
           disk.name;
}

// One disk: its name and temperature, and its remaining life or health word.
QWidget* diskRow(const DiskHistoryPhysical& disk) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = columnLayout(nullptr, 2);
    auto* title = composedLabel(
        ComposedText(localizedMediaType(disk.mediaType)).addValue(QStringLiteral(" · ") + disk.name),
        semibold(13), row);
    title->setSingleLine();
    texts->addWidget(title);
    const ComposedText temperature =
        disk.temperatureCelsius
            ? ComposedText(QStringLiteral("Температура: "))
                  .addValue(QString::number(*disk.temperatureCelsius) + QStringLiteral("°C"))
            : ComposedText(QStringLiteral("Температура: нет данных"));
    texts->addWidget(composedLabel(temperature, muted(11), row));
    layout->addLayout(texts, 1);
    // Remaining life is 100 minus the wear, held within 0 to 100: a wear of 7 shows 93%, while a
    // wear of 120 would give -20 and shows 0%. A disk without a wear reading shows its health word
    // instead.
    const ComposedText state =
        disk.wearPercent ? ComposedText()
                               .addValue(QString::number(std::clamp<qint64>(100 - *disk.wearPercent, 0, 100)))
                               .add(QStringLiteral("% ресурса"))
                         : ComposedText(localizedHealthStatus(disk.healthStatus));
    auto* stateText = composedLabel(state, semibold(13), row);
    stateText->setObjectName(QStringLiteral("diskState"));
    layout->addWidget(stateText);
    return row;
}

}  // namespace

DiskHistoryDisksCard::DiskHistoryDisksCard(std::function<void(const QString&)> select, QWidget* parent)
    : ZCard(new QWidget(), parent) {
    setObjectName(QStringLiteral("disksCard"));
    setTitle(QStringLiteral("Последнее состояние накопителей"));
    setIcon(QStringLiteral("monitor_heart"));
    QWidget* body = content();
    auto* column = columnLayout(body, 10);
    rows_ = columnLayout(nullptr, 10);
    column->addLayout(rows_);
    chooserCaption_ = new AppText(QStringLiteral("Накопитель для графика"), muted(11), body);
    column->addWidget(chooserCaption_);
    chooser_ = new QComboBox(body);
    chooser_->setObjectName(QStringLiteral("chartDiskBox"));
    column->addWidget(chooser_);
    // Rewrites the entry texts in place, which keeps the selection and the keys stored with the
    // entries. The double bound makes it do nothing before the first showRows(), when both lists
    // are empty.
    bindTranslation(chooser_, [this] {
        for (int index = 0; index < chooser_->count() && index < shownDisks_.size(); ++index) {
            chooser_->setItemText(index, diskLabel(shownDisks_.at(index), chooser_));
        }
    });
    // QComboBox emits activated only for a user's choice, so the setCurrentIndex() in showDisks()
    // never calls back into SELECT.
    connect(chooser_, &QComboBox::activated, this, [this, select = std::move(select)](int index) {
        if (index >= 0) select(chooser_->itemData(index).toString());
    });
}

void DiskHistoryDisksCard::showDisks(const QList<DiskHistoryPhysical>& disks,
                                     const std::optional<DiskHistoryPhysical>& charted) {
    // This must come before the selection below, because findData() searches the entries that
    // showRows() creates.
    if (disks != shownDisks_) showRows(disks);
    chooserCaption_->setVisible(disks.size() > 1);
    chooser_->setVisible(disks.size() > 1);
    const QSignalBlocker quiet(chooser_);
    // A key that is not among the entries gives -1, which leaves the box with nothing selected.
    if (charted) chooser_->setCurrentIndex(chooser_->findData(physicalDiskKey(*charted)));
}

void DiskHistoryDisksCard::showRows(const QList<DiskHistoryPhysical>& disks) {
    shownDisks_ = disks;
    // takeAt() hands over the layout item but not the widget it holds, so both are deleted;
    // without the first delete the old rows would stay on the card.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const DiskHistoryPhysical& disk : disks) rows_->addWidget(diskRow(disk));
    // Adding the first entry to an empty box makes it current, which would signal a change nobody
    // made.
    const QSignalBlocker quiet(chooser_);
    chooser_->clear();
    for (const DiskHistoryPhysical& disk : disks)
        chooser_->addItem(diskLabel(disk, chooser_), physicalDiskKey(disk));
}

DiskHistoryTrendCard::DiskHistoryTrendCard(QWidget* parent) : ZCard(new QWidget(), parent) {
    setObjectName(QStringLiteral("trendCard"));
    setIcon(QStringLiteral("show_chart"));
    tiles_ = new QBoxLayout(QBoxLayout::LeftToRight, content());
    tiles_->setContentsMargins(0, 0, 0, 0);
    bindTranslation(this, [this] { retitle(); });
}

void DiskHistoryTrendCard::retitle() {
    // The binding can run before showTrend() has supplied a disk.
    if (!disk_) return;
    setTitle(AppLocaleScope::translate(this, QStringLiteral("Динамика ")) + diskLabel(*disk_, this), false);
}

void DiskHistoryTrendCard::showTrend(const QList<DiskHistorySnapshot>& snapshots,
                                     const std::optional<DiskHistoryPhysical>& disk) {
    using DiskHistoryTrends::Series;
    const QList<qint64> temperatures =
        disk ? DiskHistoryTrends::physicalHistory(snapshots, *disk, Series::Temperature) : QList<qint64>();
    const QList<qint64> life =
        disk ? DiskHistoryTrends::physicalHistory(snapshots, *disk, Series::RemainingLife) : QList<qint64>();
    // Visibility is settled before the early return below. With 3 temperatures and 1 life reading
    // the card shows, but gets only the temperature tile.
    setVisible(temperatures.size() >= 2 || life.size() >= 2);
    // The disk is compared as well as its readings, since the title carries its name and media
    // type.
    if (disk == disk_ && temperatures == temperatures_ && life == life_) return;
    disk_ = disk;
    temperatures_ = temperatures;
    life_ = life;
    retitle();
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (temperatures.size() >= 2) {
        tiles_->addWidget(new DiskTrendTile(QStringLiteral("Температура"), temperatures, QStringLiteral("°C"),
                                            accent::statusBlue),
                          1);
    }
    if (life.size() >= 2) {
        tiles_->addWidget(new DiskTrendTile(QStringLiteral("Остаточный ресурс"), life, QStringLiteral("%"),
                                            accent::statusGreen),
                          1);
    }
}

void DiskHistoryTrendCard::setSideBySide(bool sideBySide) {
    // Turning the direction keeps the existing tiles, and later tiles follow it too because the
    // layout itself is never replaced.
    tiles_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    tiles_->setSpacing(sideBySide ? 18 : 14);
}
