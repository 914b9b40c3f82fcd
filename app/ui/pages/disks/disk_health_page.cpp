#include "ui/pages/disks/disk_health_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "bridge/attempt.h"
#include "domain/disks/disk_history_service.h"
#include "domain/disks/physical_disk_details.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/fill_bar.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/split_page_content.h"
#include "ui/components/status_pill.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/physical_disk_view.h"
#include "ui/pages/disks/storage_map_view.h"

namespace {

const std::pair<QString, QString> kMapScopes[] = {
    {QStringLiteral("home"), QStringLiteral("Домашняя папка")},
    {QStringLiteral("downloads"), QStringLiteral("Загрузки")},
    {QStringLiteral("applications"), QStringLiteral("Приложения")},
    {QStringLiteral("system"), QStringLiteral("Системный диск")},
};

using PhysicalDiskDetails::physicalIndexForMount;
using PhysicalDiskDetails::physicalKey;
using PhysicalDiskDetails::physicalVolumeLabel;
using PhysicalDiskDetails::Tone;

constexpr int kGap = 14;
constexpr int kStackedListHeight = 440;
constexpr int kStackedDashboardHeight = 760;

int clamped(int index, qsizetype count) { return count == 0 ? 0 : std::clamp(index, 0, int(count) - 1); }

TextStyle semibold(qreal size) {
    TextStyle style;
    style.fontSize = size;
    style.weight = QFont::DemiBold;
    return style;
}

QWidget* volumeRow(const DiskItemResult& volume, const QList<PhysicalDiskItemResult>& disks) {
    auto* row = new QWidget();
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* icon = new MaterialIconView(QStringLiteral("storage"), 18, row);
    icon->setOpacity(0.75);
    head->addWidget(icon);
    auto* title =
        composedLabel(ComposedText(QStringLiteral("Том ")).addValue(volume.mount), semibold(13), row);
    title->setSingleLine();
    head->addWidget(title, 1);
    column->addLayout(head);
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
    sizes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizes->setSingleLine();
    figures->addWidget(sizes, 1);
    column->addLayout(figures);
    return row;
}

}  // namespace

DiskHealthPage::DiskHealthPage(const InspectionClient& inspections, const DiskHistoryService& history,
                               int diskInventoryRevision, std::chrono::milliseconds rescanInterval,
                               WallClock clock, QWidget* parent)
    : QWidget(parent),
      session_(new DiskHealthSession(inspections, history, diskInventoryRevision, rescanInterval,
                                     std::move(clock), this)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("diskHealthPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(session_, &DiskHealthSession::changed, this, &DiskHealthPage::render);
    connect(session_, &DiskHealthSession::disksAdded, this, &DiskHealthPage::showNewDiskNotice);
    connect(session_, &DiskHealthSession::failed, this, [this](const QString& what, const QString& detail) {
        MessageBar::show(this, ComposedText(what).addValue(detail), MessageBar::Kind::Failure);
    });
    render();
}

void DiskHealthPage::showNewDiskNotice(const QStringList& newMounts,
                                       const QList<PhysicalDiskItemResult>& newDisks) {
    ComposedText notice(QStringLiteral("Подключён новый диск: "));
    if (!newMounts.isEmpty()) {
        notice.addValue(newMounts.join(QStringLiteral(", ")));
    } else {
        for (qsizetype index = 0; index < newDisks.size(); ++index) {
            if (index > 0) notice.addValue(QStringLiteral(", "));
            notice.add(localizedMediaType(newDisks.at(index).mediaType))
                .addValue(QLatin1Char(' ') + newDisks.at(index).name);
        }
    }
    MessageBar::show(this, notice);
}

void DiskHealthPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (renderedWide_ != (width() >= kWideWidth)) render();
}

void DiskHealthPage::render() {
    renderedWide_ = width() >= kWideWidth;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(toolbar());
    column->addWidget(body(), 1);
    swapPageContent(layout_, content_, content);
}

QWidget* DiskHealthPage::toolbar() {
    const bool busy = state().loading || state().mapLoading;
    auto* mapSwitch = new ActionButton(
        ActionButton::Kind::Outlined,
        state().mapShown ? QStringLiteral("monitor_heart") : QStringLiteral("grid_view"),
        state().mapShown ? QStringLiteral("Состояние дисков") : QStringLiteral("Карта занятого места"));
    mapSwitch->setObjectName(QStringLiteral("mapSwitch"));
    mapSwitch->setEnabled(!busy);
    connect(mapSwitch, &QAbstractButton::clicked, this, [this] { toggleMap(); });
    QList<QWidget*> actions{mapSwitch};
    if (state().mapShown) {
        auto* scopes = new QComboBox();
        scopes->setObjectName(QStringLiteral("mapScopeBox"));
        for (const auto& [value, label] : kMapScopes) scopes->addItem(label, value);
        bindTranslation(scopes, [scopes] {
            for (int index = 0; index < scopes->count(); ++index) {
                scopes->setItemText(index, AppLocaleScope::translate(scopes, kMapScopes[index].second));
            }
        });
        scopes->setCurrentIndex(scopes->findData(state().mapScope));
        scopes->setEnabled(!busy);
        connect(scopes, &QComboBox::activated, this, [this, scopes](int index) {
            if (index >= 0) setMapScope(scopes->itemData(index).toString());
        });
        actions.append(scopes);
    }
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    refreshButton_->setEnabled(!busy);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] {
        if (state().mapShown) {
            scanMap();
        } else {
            scan();
        }
    });
    actions.append(refreshButton_);
    if (!state().mapShown) {
        auto* exportButton = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("description"),
                                              QStringLiteral("Экспорт отчёта"));
        exportButton->setObjectName(QStringLiteral("exportReportButton"));
        exportButton->setEnabled(!state().loading && state().volumes && !state().volumes->items.isEmpty());
        connect(exportButton, &QAbstractButton::clicked, this, [this] { exportReport(); });
        actions.append(exportButton);
    }
    QString source = state().volumes ? state().volumes->source : QStringLiteral("fixture");
    if (state().mapShown) {
        source = state().storageMap   ? state().storageMap->source
                 : state().mapLoading ? QStringLiteral("pending")
                                      : QStringLiteral("fixture");
    }
    return new PageToolbar(new SourceBadge(source, false), actions);
}

void DiskHealthPage::exportReport() {
    if (!state().volumes || state().volumes->items.isEmpty()) return;
    try {
        const QString path = session_->exportReport();
        MessageBar::show(this, ComposedText(QStringLiteral("Отчёт сохранён: ")).addValue(path),
                         MessageBar::Kind::Success);
    } catch (const std::exception& error) {
        MessageBar::show(
            this,
            ComposedText(QStringLiteral("Не удалось сохранить отчёт: ")).addValue(failureMessage(error)),
            MessageBar::Kind::Failure);
    }
}

QWidget* DiskHealthPage::body() {
    if (state().mapShown) return mapBody();
    if (state().loading) {
        auto* holder = new QWidget();
        auto* column = new QVBoxLayout(holder);
        column->addStretch(1);
        column->addWidget(new BusySpinner(32, holder), 0, Qt::AlignCenter);
        column->addStretch(1);
        return holder;
    }
    if (width() >= kWideWidth) {
        auto* holder = new QWidget();
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kGap);
        QWidget* list = volumeList();
        list->setFixedWidth(kListWidth);
        row->addWidget(list, 0);
        row->addWidget(dashboard(), 1);
        return holder;
    }
    auto* stacked = new QWidget();
    auto* column = new QVBoxLayout(stacked);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    QWidget* list = volumeList();
    list->setFixedHeight(kStackedListHeight);
    column->addWidget(list);
    QWidget* board = dashboard();
    board->setFixedHeight(kStackedDashboardHeight);
    column->addWidget(board);
    return transparentScroll(stacked);
}

QWidget* DiskHealthPage::mapBody() {
    if (state().mapLoading) {
        auto* holder = new QWidget();
        auto* column = new QVBoxLayout(holder);
        column->addStretch(1);
        column->addWidget(new BusySpinner(32, holder), 0, Qt::AlignCenter);
        column->addStretch(1);
        return holder;
    }
    if (!state().storageMap || state().storageMap->nodes.isEmpty()) {
        auto* empty =
            new EmptyState(QStringLiteral("grid_view"), QStringLiteral("Нет данных для карты диска"));
        empty->setObjectName(QStringLiteral("emptyMap"));
        return new ZCard(empty);
    }
    return transparentScroll(new StorageMapView(*state().storageMap, state().selectedMapNode,
                                                [this](int index) { selectMapNode(index); }));
}

QWidget* DiskHealthPage::volumeList() {
    const QList<DiskItemResult> volumes = state().volumes ? state().volumes->items : QList<DiskItemResult>();
    if (volumes.isEmpty()) {
        auto* card = new ZCard(new EmptyState(QStringLiteral("storage"), QStringLiteral("Диски не найдены")));
        card->setTitle(QStringLiteral("Диски"));
        return card;
    }
    const QList<PhysicalDiskItemResult> disks =
        state().physicalDisks ? state().physicalDisks->items : QList<PhysicalDiskItemResult>();
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const int selected = clamped(state().selectedVolume, volumes.size());
    for (int index = 0; index < volumes.size(); ++index) {
        auto* card = new ZCard(volumeRow(volumes.at(index), disks));
        card->setObjectName(QStringLiteral("volumeRow"));
        card->setPadding(12);
        card->setHighlighted(index == selected);
        card->setTapAction([this, index] { selectVolume(index); });
        rows->addWidget(card);
    }
    rows->addStretch(1);
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(transparentScroll(list));
    auto* card = new ZCard(holder);
    card->setTitle(QStringLiteral("Диски (") + QString::number(volumes.size()) + QLatin1Char(')'));
    card->setIcon(QStringLiteral("storage"));
    return card;
}

QWidget* DiskHealthPage::dashboard() {
    const QList<DiskItemResult> volumes = state().volumes ? state().volumes->items : QList<DiskItemResult>();
    if (volumes.isEmpty())
        return new ZCard(new EmptyState(QStringLiteral("storage"), QStringLiteral("Нет данных")));
    auto* board = new QWidget();
    auto* column = new QVBoxLayout(board);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(volumeCard(volumes.at(clamped(state().selectedVolume, volumes.size()))));
    column->addWidget(physicalCard());
    column->addStretch(1);
    return transparentScroll(board);
}

QWidget* DiskHealthPage::volumeCard(const DiskItemResult& volume) {
    auto* tiles = new QWidget();
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QColor blue = toneColour(Tone::Blue);
    row->addWidget(new MetricBox(QStringLiteral("storage"), blue, QStringLiteral("Объём тома"),
                                 ComposedText::size(volume.totalBytes, ByteStyle::Answer), QString(), true),
                   1);
    row->addWidget(
        new MetricBox(QStringLiteral("check_circle"), toneColour(Tone::Green), QStringLiteral("Свободно"),
                      ComposedText::size(volume.availableBytes, ByteStyle::Answer), QString(), true),
        1);
    row->addWidget(new MetricBox(QStringLiteral("health_and_safety"), toneColour(Tone::Indigo),
                                 QStringLiteral("Состояние тома"), localizedHealthStatus(volume.smartStatus),
                                 QString(), true),
                   1);
    row->addWidget(
        new MetricBox(QStringLiteral("pie_chart"), toneColour(Tone::Amber), QStringLiteral("Занято"),
                      QString::number(volume.usedPercent) + QLatin1Char('%'), QString(), true),
        1);
    auto* card = new ZCard(tiles);
    card->setTitle(QStringLiteral("Том ") + volume.mount);
    card->setIcon(QStringLiteral("storage"));
    card->setTrailing(new StatusPill(QStringLiteral("Подключён"), toneColour(Tone::Green)));
    card->setObjectName(QStringLiteral("volumeCard"));
    return card;
}

QWidget* DiskHealthPage::physicalCard() {
    const QList<PhysicalDiskItemResult> disks =
        state().physicalDisks ? state().physicalDisks->items : QList<PhysicalDiskItemResult>();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (disks.isEmpty()) {
        column->addWidget(
            new EmptyState(QStringLiteral("memory"), QStringLiteral("SMART-данные недоступны"),
                           QStringLiteral("macOS или контроллер диска не передали сведения о физическом "
                                          "накопителе.")));
    } else {
        const int selected = clamped(state().selectedPhysicalDisk, disks.size());
        if (disks.size() > 1) {
            column->addWidget(new AppText(QStringLiteral("Выберите накопитель"), muted(11), content));
            auto* chips = new QWidget();
            auto* chipRow = new QHBoxLayout(chips);
            chipRow->setContentsMargins(0, 0, 0, 0);
            chipRow->setSpacing(8);
            for (int index = 0; index < disks.size(); ++index) {
                const PhysicalDiskItemResult& disk = disks.at(index);
                auto* chip = new QPushButton(chips);
                chip->setObjectName(QStringLiteral("diskChip"));
                chip->setCheckable(true);
                chip->setChecked(index == selected);
                bindTranslation(chip, [chip, disk] {
                    chip->setText(AppLocaleScope::translate(chip, QStringLiteral("Диск ")) +
                                  QString::number(disk.diskNumber) + QStringLiteral(" · ") +
                                  AppLocaleScope::translate(chip, localizedMediaType(disk.mediaType)) +
                                  QStringLiteral(" · ") +
                                  AppLocaleScope::translate(chip, physicalVolumeLabel(disk)));
                });
                connect(chip, &QAbstractButton::clicked, this, [this, index] { selectPhysicalDisk(index); });
                chipRow->addWidget(chip);
            }
            chipRow->addStretch(1);
            auto* scroller = new QScrollArea();
            scroller->setWidget(chips);
            scroller->setWidgetResizable(true);
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroller->setFixedHeight(chips->sizeHint().height() + 14);
            scroller->viewport()->setAutoFillBackground(false);
            chips->setAutoFillBackground(false);
            column->addWidget(scroller);
            column->addWidget(new Divider());
        }
        const PhysicalDiskItemResult& disk = disks.at(selected);
        column->addWidget(composedLabel(
            ComposedText(QStringLiteral("Локальные тома этого накопителя: ")).add(physicalVolumeLabel(disk)),
            muted(12), content));
        column->addWidget(new PhysicalDiskView(disk, content));
    }
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Физические накопители (") + QString::number(disks.size()) +
                   QLatin1Char(')'));
    card->setIcon(QStringLiteral("memory"));
    card->setObjectName(QStringLiteral("physicalCard"));
    return card;
}
