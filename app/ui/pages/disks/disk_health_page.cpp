/*
 * Shows the disk health page, which switches between the disks with their state and a map of the
 * used space. A DiskHealthSession owned by the page holds the state: toolbar and view callbacks
 * ask for a change, and its changed signal leads to render, which redraws from that state. render
 * picks one page of a stacked widget, while the toolbar above is updated on each pass.
 * Independently of the state, arrange places the volume list beside or above the dashboard,
 * depending on the page's width.
 */
#include "ui/pages/disks/disk_health_page.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QScrollArea>
#include <QStackedWidget>
#include <algorithm>
#include <exception>

#include "bridge/attempt.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/empty_state.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/disk_health_dashboard.h"
#include "ui/pages/disks/storage_map_view.h"

namespace {

// From this width the volume list stands beside the dashboard.
constexpr int kWideWidth = 900;
constexpr int kListWidth = 270;

// The first string is the scope value stored as item data and handed to setMapScope; the second is
// the label in its source language. The combo box has its items in this order, so an item's index
// also finds its label here.
const std::pair<QString, QString> kMapScopes[] = {
    {QStringLiteral("home"), QStringLiteral("Домашняя папка")},
    {QStringLiteral("downloads"), QStringLiteral("Загрузки")},
    {QStringLiteral("applications"), QStringLiteral("Приложения")},
    {QStringLiteral("system"), QStringLiteral("Системный диск")},
};

// The values are used as indices of body_, so their order must match the order of the addWidget
// calls in the constructor.
enum DiskHealthBodyPage {
    DiskHealthScanningPage,
    DiskHealthDisksPage,
    DiskHealthEmptyMapPage,
    DiskHealthMapPage
};

constexpr int kGap = 14;
constexpr int kStackedListHeight = 440;
constexpr int kStackedDashboardHeight = 760;

// Brings an index into the list: 5 with a count of 3 gives 2, and -1 gives 0. The empty list is
// handled first, because std::clamp must not get an upper bound below the lower one. The 0
// returned then is no valid index, so callers still have to check for an empty list.
int clamped(int index, qsizetype count) { return count == 0 ? 0 : std::clamp(index, 0, int(count) - 1); }

// Equal minimum and maximum pin the width. Without a value both go back to Qt's defaults, which
// lifts a width pinned earlier.
void fixWidth(QWidget* widget, std::optional<int> width) {
    widget->setMinimumWidth(width.value_or(0));
    widget->setMaximumWidth(width.value_or(QWIDGETSIZE_MAX));
}

void fixHeight(QWidget* widget, std::optional<int> height) {
    widget->setMinimumHeight(height.value_or(0));
    widget->setMaximumHeight(height.value_or(QWIDGETSIZE_MAX));
}

}  // namespace

DiskHealthPage::DiskHealthPage(const InspectionClient& inspections, const DiskHistoryService& history,
                               int diskInventoryRevision, std::chrono::milliseconds rescanInterval,
                               WallClock clock, QWidget* parent)
    : QWidget(parent),
      session_(new DiskHealthSession(inspections, history, diskInventoryRevision, rescanInterval,
                                     std::move(clock), this)) {
    setObjectName(QStringLiteral("diskHealthPage"));
    auto* layout = columnLayout(this, kGap);
    layout->addWidget(buildToolbar());
    body_ = new QStackedWidget(this);
    body_->addWidget(centredSpinner(32));
    body_->addWidget(buildHealthView());
    emptyMap_ =
        new ZCard(new EmptyState(QStringLiteral("grid_view"), QStringLiteral("Нет данных для карты диска")));
    emptyMap_->setObjectName(QStringLiteral("emptyMap"));
    body_->addWidget(emptyMap_);
    body_->addWidget(buildMapView());
    layout->addWidget(body_, 1);
    connect(session_, &DiskHealthSession::changed, this, &DiskHealthPage::render);
    connect(session_, &DiskHealthSession::disksAdded, this, &DiskHealthPage::showNewDiskNotice);
    connect(session_, &DiskHealthSession::failed, this, [this](const QString& what, const QString& detail) {
        MessageBar::show(this, ComposedText(what).addValue(detail), MessageBar::Kind::Failure);
    });
    // Both calls use widgets made by the build methods, so they stay at the end. The width may not
    // be final yet; resizeEvent arranges again when it changes.
    arrange();
    render();
}

// Names the new mounts if there are any and ignores the disks then, so two mounts read
// "/Volumes/A, /Volumes/B". Otherwise it lists the disks as media type and name, with the type
// added as a text piece and the name as a plain value.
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

QWidget* DiskHealthPage::buildToolbar() {
    mapSwitch_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("grid_view"),
                                  QStringLiteral("Карта занятого места"));
    mapSwitch_->setObjectName(QStringLiteral("mapSwitch"));
    connect(mapSwitch_, &QAbstractButton::clicked, this, [this] { toggleMap(); });
    scopes_ = new QComboBox();
    scopes_->setObjectName(QStringLiteral("mapScopeBox"));
    for (const auto& [value, label] : kMapScopes) scopes_->addItem(label, value);
    // Only the visible texts are replaced; the item data keeps the scope values, so finding a
    // scope does not depend on the language.
    bindTranslation(scopes_, [this] {
        for (int index = 0; index < scopes_->count(); ++index) {
            scopes_->setItemText(index, AppLocaleScope::translate(scopes_, kMapScopes[index].second));
        }
    });
    // QComboBox emits activated for a choice by the user only. The setCurrentIndex in
    // renderToolbar therefore does not come back here and start another change of scope.
    connect(scopes_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) setMapScope(scopes_->itemData(index).toString());
    });
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    // One button serves both views, so the view shown at the time of the click decides what is
    // scanned.
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] {
        if (state().mapShown) {
            scanMap();
        } else {
            scan();
        }
    });
    exportButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("description"),
                                     QStringLiteral("Экспорт отчёта"));
    exportButton_->setObjectName(QStringLiteral("exportReportButton"));
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { exportReport(); });
    // The source given here is a starting value; renderToolbar sets the real one at the first
    // render.
    sourceBadge_ = new SourceBadge(QStringLiteral("fixture"), false);
    return new PageToolbar(sourceBadge_, {mapSwitch_, scopes_, refreshButton_, exportButton_});
}

// The list is item 0 and the dashboard item 1. arrange counts on this when it removes the stretch
// at index 2, so another widget in this layout would need a change there as well.
QWidget* DiskHealthPage::buildHealthView() {
    auto* inner = new QWidget();
    healthLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, inner);
    healthLayout_->setContentsMargins(0, 0, 0, 0);
    healthLayout_->setSpacing(kGap);
    volumeList_ = new DiskVolumeListCard([this](int index) { selectVolume(index); });
    healthLayout_->addWidget(volumeList_, 0);
    dashboard_ = new DiskDashboard([this](int index) { selectPhysicalDisk(index); });
    healthLayout_->addWidget(dashboard_, 1);
    healthScroll_ = transparentScroll(inner);
    return healthScroll_;
}

QWidget* DiskHealthPage::buildMapView() {
    // The empty widget is a placeholder, which renderMap takes out when it sets the first map
    // view.
    mapScroll_ = transparentScroll(new QWidget());
    return mapScroll_;
}

void DiskHealthPage::exportReport() {
    // The same condition on the volumes as for enabling the export button, checked again so that
    // volumes is not read when there is none.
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

void DiskHealthPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Wide: the volume list at a fixed width beside the dashboard; otherwise both
// stacked at fixed heights in the page's scroll area.
void DiskHealthPage::arrange() {
    const bool wide = width() >= kWideWidth;
    // Nothing is done while the width stays on the same side of the limit: 899 is stacked, 900 is
    // wide. This also keeps repeated resizes from adding one stretch after another below.
    if (arrangedWide_ == wide) return;
    arrangedWide_ = wide;
    healthLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    fixWidth(volumeList_, wide ? std::optional(kListWidth) : std::nullopt);
    fixHeight(volumeList_, wide ? std::nullopt : std::optional(kStackedListHeight));
    fixHeight(dashboard_, wide ? std::nullopt : std::optional(kStackedDashboardHeight));
    // Stacked, the dashboard has a fixed height and the stretch added below takes the spare room.
    // Wide, the dashboard takes the room left beside the list.
    healthLayout_->setStretchFactor(dashboard_, wide ? 1 : 0);
    if (!wide) healthLayout_->addStretch(1);
    // Item 2 is the stretch from the stacked arrangement. takeAt gives up ownership, so it is
    // deleted here; without this it would share the width with the dashboard.
    if (wide && healthLayout_->count() > 2) delete healthLayout_->takeAt(2);
}

// The map is decided first, and renderMap picks its own page of body_. If loading has ended
// without volumes, the last branch runs and the disks view shows its empty states instead of a
// spinner.
void DiskHealthPage::render() {
    renderToolbar();
    if (state().mapShown) {
        renderMap();
    } else if (state().loading && !state().volumes) {
        // A rescan of disks already shown keeps them in view while the refresh button turns.
        body_->setCurrentIndex(DiskHealthScanningPage);
    } else {
        renderHealth();
        body_->setCurrentIndex(DiskHealthDisksPage);
    }
}

void DiskHealthPage::renderToolbar() {
    const DiskHealthState& shown = state();
    // Either scan locks the switch, the scope box and the refresh button, so a user cannot start a
    // second one from the toolbar while one is running.
    const bool busy = shown.loading || shown.mapLoading;
    mapSwitch_->setIconName(shown.mapShown ? QStringLiteral("monitor_heart") : QStringLiteral("grid_view"));
    mapSwitch_->setLabel(ComposedText(shown.mapShown ? QStringLiteral("Состояние дисков")
                                                     : QStringLiteral("Карта занятого места")));
    mapSwitch_->setEnabled(!busy);
    scopes_->setVisible(shown.mapShown);
    // A scope missing from the box gives -1, which leaves the box without a selection.
    scopes_->setCurrentIndex(scopes_->findData(shown.mapScope));
    scopes_->setEnabled(!busy);
    refreshButton_->setEnabled(!busy);
    // The button turns only when older data stays in view during the scan. A first scan has the
    // large spinner of the scanning page instead.
    refreshButton_->setBusy(shown.mapShown ? shown.mapLoading && shown.storageMap
                                           : shown.loading && shown.volumes);
    exportButton_->setVisible(!shown.mapShown);
    exportButton_->setEnabled(!shown.loading && shown.volumes && !shown.volumes->items.isEmpty());
    QString source = shown.volumes ? shown.volumes->source : QStringLiteral("fixture");
    // The map has its own source, which replaces that of the volumes: taken from the map if there
    // is one, otherwise "pending" during a scan and "fixture" when none runs.
    if (shown.mapShown) {
        source = shown.storageMap   ? shown.storageMap->source
                 : shown.mapLoading ? QStringLiteral("pending")
                                    : QStringLiteral("fixture");
    }
    sourceBadge_->setSource(source, false);
}

// Results that have not arrived count as empty lists, so the views need to handle only one kind of
// nothing.
void DiskHealthPage::renderHealth() {
    const DiskHealthState& shown = state();
    const QList<DiskItemResult> volumes = shown.volumes ? shown.volumes->items : QList<DiskItemResult>();
    const QList<PhysicalDiskItemResult> disks =
        shown.physicalDisks ? shown.physicalDisks->items : QList<PhysicalDiskItemResult>();
    // The selected index can be left over from a longer list: 4 with two volumes becomes 1. The
    // state itself is not corrected; only the drawing uses the clamped index.
    const int volume = clamped(shown.selectedVolume, volumes.size());
    volumeList_->showVolumes(volumes, disks, volume);
    dashboard_->showVolume(volumes.isEmpty() ? std::nullopt : std::optional(volumes.at(volume)));
    dashboard_->showDisks(disks, clamped(shown.selectedPhysicalDisk, disks.size()));
}

void DiskHealthPage::renderMap() {
    const DiskHealthState& shown = state();
    // The spinner is only for a scan with no earlier map; during a rescan the old map goes through
    // the checks below and stays in view.
    if (shown.mapLoading && !shown.storageMap) {
        body_->setCurrentIndex(DiskHealthScanningPage);
        return;
    }
    if (!shown.storageMap || shown.storageMap->nodes.isEmpty()) {
        body_->setCurrentIndex(DiskHealthEmptyMapPage);
        return;
    }
    body_->setCurrentIndex(DiskHealthMapPage);
    const std::pair<StorageMapResult, int> map{*shown.storageMap, shown.selectedMapNode};
    // render runs for any change of the state, so an equal map with the same chosen tile keeps its
    // view instead of being rebuilt.
    if (shownMap_ == map) return;
    shownMap_ = map;
    // The map view draws one map with one chosen tile. The old one goes out of
    // the tree at once and is deleted later, as the click on a tile still runs.
    if (QWidget* old = mapScroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // A click on a tile goes to selectMapNode; once the state has the new index, the pair above
    // differs and a fresh view is made.
    auto* view = new StorageMapView(map.first, map.second, [this](int index) { selectMapNode(index); });
    mapScroll_->setWidget(view);
    // Has to follow setWidget, which switches background filling on for the widget it takes.
    view->setAutoFillBackground(false);
}
