/*
 * Draws an NtfsSession as a header over a two-page stack: a spinner until the first discovery
 * arrives, then a scrolled list with the safety card, an empty state and the volume cards. The
 * widgets are built before the first render(), because render() writes to them without null
 * checks. From then on the session's changed signal drives render(), which redraws from state()
 * and keeps no copy of it. User actions travel the other way: a card calls back with its index,
 * and the page hands that to the session.
 */
#include "ui/pages/disks/ntfs_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/disks/ntfs_service.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/empty_state.h"
#include "ui/components/reused_rows.h"
#include "ui/components/session_notices.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/ntfs_volume_card.h"

namespace {

// The values are indexes into body_, so they must follow the order in which the constructor adds
// the spinner and the list.
enum NtfsBodyPage { NtfsLoadingPage, NtfsListPage };

// With version 1.2, reading on and writing off this gives "NTFS Engine 1.2 · чтение доступно ·
// запись отключена".
ComposedText ntfsEngineLine(const NtfsDiscovery& discovery) {
    return ComposedText(QStringLiteral("NTFS Engine "))
        .addValue(discovery.engineVersion)
        .add(QStringLiteral(" · "))
        .add(discovery.capabilities.readOnly ? QStringLiteral("чтение доступно")
                                             : QStringLiteral("чтение недоступно"))
        .add(QStringLiteral(" · "))
        .add(discovery.capabilities.readWrite ? QStringLiteral("запись доступна")
                                              : QStringLiteral("запись отключена"));
}

}  // namespace

NtfsPage::NtfsPage(std::shared_ptr<const NtfsService> service, int diskInventoryRevision,
                   std::chrono::milliseconds refreshInterval, QWidget* parent)
    : QWidget(parent),
      session_(new NtfsSession(std::move(service), diskInventoryRevision, refreshInterval, this)) {
    setObjectName(QStringLiteral("ntfsPage"));
    auto* layout = columnLayout(this, 14);
    buildHeader(layout);
    body_ = new QStackedWidget(this);
    body_->addWidget(centredSpinner(36));
    listScroll_ = transparentScroll(buildList());
    body_->addWidget(listScroll_);
    layout->addWidget(body_, 1);
    connect(session_, &NtfsSession::changed, this, &NtfsPage::render);
    showSessionNotices(session_, this);
    // The signal reports later changes only, so the state the session starts with has to be drawn
    // by hand.
    render();
}

void NtfsPage::buildHeader(QVBoxLayout* layout) {
    auto* header = new QHBoxLayout();
    auto* title = new AppText(QStringLiteral("Безопасное подключение NTFS"), semibold(20), this);
    title->setSingleLine();
    header->addWidget(title, 1);
    refreshButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                      QStringLiteral("Обновить"), this);
    // refresh() runs with its default argument here, so a click is a foreground refresh.
    connect(refreshButton_, &ActionButton::clicked, this, [this] { refresh(); });
    header->addWidget(refreshButton_);
    layout->addLayout(header);
}

// Returns the list without a parent for the scroll area to take. The layout order is fixed: safety
// card at 0, empty state at 1, stretch last. cardAt() counts on it when it inserts.
QWidget* NtfsPage::buildList() {
    auto* list = new QWidget();
    cardsLayout_ = columnLayout(list, 12);
    auto* safety = new QWidget();
    auto* column = columnLayout(safety, 6);
    limitation_ = new AppText(ComposedText(), TextStyle{}, safety);
    column->addWidget(limitation_);
    engine_ = new AppText(ComposedText(), muted(12), safety);
    column->addWidget(engine_);
    auto* card = new ZCard(safety);
    card->setTitle(QStringLiteral("Режим безопасности"));
    card->setIcon(QStringLiteral("shield"));
    cardsLayout_->addWidget(card);
    noVolumes_ = new EmptyState(QStringLiteral("usb"), QStringLiteral("NTFS-диски не найдены"),
                                QStringLiteral("Подключите NTFS-диск: список обновится автоматически."));
    cardsLayout_->addWidget(noVolumes_);
    cardsLayout_->addStretch(1);
    return list;
}

void NtfsPage::render() {
    const NtfsState& shown = state();
    refreshButton_->setEnabled(!session_->isRefreshing());
    // The button turns only when a list is already shown; during the first load the spinner page
    // does that job.
    refreshButton_->setBusy(shown.loading && shown.discovery.has_value());
    // A refresh of a listed page keeps the list in view while the refresh button turns.
    if (!shown.discovery) {
        body_->setCurrentIndex(NtfsLoadingPage);
        return;
    }
    const NtfsDiscovery& discovery = *shown.discovery;
    limitation_->setText(
        ComposedText(discovery.limitation.isEmpty()
                         ? QStringLiteral("Запись будет доступна после подключения проверенного backend-а.")
                         : discovery.limitation));
    engine_->setText(ntfsEngineLine(discovery));
    // Hiding the empty state leaves it in the layout, so the positions of the cards after it don't
    // shift.
    noVolumes_->setVisible(discovery.volumes.isEmpty());
    renderCards();
    body_->setCurrentIndex(NtfsListPage);
}

// Needs a discovery; render() returns early without one. With three cards and two volumes, cards 0
// and 1 are refilled and the third is dropped. A volume with no entry in shown.cards gets a
// default card state.
void NtfsPage::renderCards() {
    const NtfsState& shown = state();
    const QList<NtfsVolume>& volumes = shown.discovery->volumes;
    for (int index = 0; index < volumes.size(); ++index) {
        cardAt(index)->showVolume(volumes.at(index), shown.cards.value(index));
    }
    // Cards of volumes no longer listed go.
    dropRowsPast(cards_, volumes.size());
}

// INDEX may be at most cards_.size(), which holds because renderCards() climbs from 0. A card's
// callbacks capture its position, not its volume, so they act on whatever volume the card shows
// now. Card 0 lands at layout position 2 and card 1 at 3, ahead of the stretch.
NtfsVolumeCard* NtfsPage::cardAt(int index) {
    if (index < cards_.size()) return cards_.at(index);
    auto* card = new NtfsVolumeCard(
        {[this, index] { inspect(index); }, [this, index](const QString& action) { run(index, action); }});
    // After the safety card, the empty state and the cards before it.
    cardsLayout_->insertWidget(2 + index, card);
    cards_.append(card);
    return card;
}
