#include "ui/pages/disks/ntfs_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bridge/bridge_answer.h"
#include "bridge/coded_error.h"
#include "domain/disks/ntfs_service.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_label.h"
#include "ui/components/empty_state.h"
#include "ui/components/message_bar.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/disks/ntfs_volume_card.h"

namespace {

TextStyle ntfsTitleStyle() {
    TextStyle style;
    style.fontSize = 20;
    style.weight = QFont::DemiBold;
    return style;
}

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
      service_(std::move(service)),
      diskInventoryRevision_(diskInventoryRevision),
      layout_(new QVBoxLayout(this)),
      refreshButton_(new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                      QStringLiteral("Обновить"), this)) {
    setObjectName(QStringLiteral("ntfsPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(14);
    auto* header = new QHBoxLayout();
    auto* title = new AppText(QStringLiteral("Безопасное подключение NTFS"), ntfsTitleStyle(), this);
    title->setSingleLine();
    header->addWidget(title, 1);
    header->addWidget(refreshButton_);
    connect(refreshButton_, &ActionButton::clicked, this, [this] { refresh(); });
    layout_->addLayout(header);
    refreshTimer_.setInterval(refreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(true); });
    render();
}

QCoro::Task<> NtfsPage::start() {
    QCoro::Task<> load = refresh();
    refreshTimer_.start();
    return load;
}

void NtfsPage::showState(NtfsPageState state) {
    state_ = std::move(state);
    render();
}

QCoro::Task<> NtfsPage::setDiskInventoryRevision(int revision) {
    if (revision == diskInventoryRevision_) co_return;
    diskInventoryRevision_ = revision;
    co_await refresh(true);
}

QCoro::Task<> NtfsPage::refresh(bool background) {
    if (refreshing_) co_return;
    refreshing_ = true;
    refreshButton_->setEnabled(false);
    if (!background) {
        state_.loading = true;
        render();
    }
    const QPointer<NtfsPage> alive(this);
    // Held for the call: the page may close while the bridge runs.
    const std::shared_ptr<const NtfsService> service = service_;
    try {
        NtfsDiscovery discovery = co_await service->discover();
        if (!alive) co_return;
        state_.discovery = std::move(discovery);
        state_.loading = false;
    } catch (const MalformedBridgeAnswer&) {
        // The list on the screen stays; the next tick tries again.
        if (!alive) co_return;
    }
    refreshing_ = false;
    refreshButton_->setEnabled(true);
    render();
}

QCoro::Task<> NtfsPage::inspect(int index) {
    if (index >= state_.cards.size() || state_.cards.at(index).busy || !state_.discovery) co_return;
    const int generation = cardGeneration_;
    const NtfsVolume volume = state_.discovery->volumes.at(index);
    state_.cards[index].busy = true;
    render();
    const QPointer<NtfsPage> alive(this);
    const std::shared_ptr<const NtfsService> service = service_;
    try {
        NtfsInspection inspection = co_await service->inspect(volume);
        if (!alive || !cardShown(index, generation)) co_return;
        state_.cards[index].inspection = std::move(inspection);
        MessageBar::show(this, ComposedText(QStringLiteral("Структура NTFS проверена в режиме чтения.")));
    } catch (const CodedError& failure) {
        if (alive && cardShown(index, generation)) {
            MessageBar::show(this, ComposedText(failure.message()), MessageBar::Kind::Failure);
        }
    }
    if (!alive || !cardShown(index, generation)) co_return;
    state_.cards[index].busy = false;
    render();
}

QCoro::Task<> NtfsPage::run(int index, QString action) {
    if (index >= state_.cards.size() || state_.cards.at(index).busy || !state_.discovery) co_return;
    const int generation = cardGeneration_;
    const NtfsVolume volume = state_.discovery->volumes.at(index);
    state_.cards[index].busy = true;
    render();
    const QPointer<NtfsPage> alive(this);
    const std::shared_ptr<const NtfsService> service = service_;
    try {
        const NtfsLifecycleResult result = co_await service->lifecycle(volume, action);
        if (!alive || !cardShown(index, generation)) co_return;
        MessageBar::show(this, ComposedText(result.message));
        co_await refresh();
    } catch (const CodedError& failure) {
        if (alive && cardShown(index, generation)) {
            MessageBar::show(this, ComposedText(failure.message()), MessageBar::Kind::Failure);
        }
    }
    if (!alive || !cardShown(index, generation)) co_return;
    state_.cards[index].busy = false;
    render();
}

bool NtfsPage::cardShown(int index, int generation) const {
    return generation == cardGeneration_ && index < state_.cards.size();
}

void NtfsPage::render() {
    // The spinner replaces the cards; those made after it start afresh.
    if (state_.loading || !state_.discovery) {
        if (!state_.cards.isEmpty()) ++cardGeneration_;
        state_.cards.clear();
    } else {
        state_.cards.resize(state_.discovery->volumes.size());
    }
    refreshButton_->setEnabled(!refreshing_);
    if (content_ != nullptr) {
        // Out of the tree at once; deleted later, as a click inside it may still run.
        layout_->removeWidget(content_);
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = body();
    layout_->addWidget(content_, 1);
}

QWidget* NtfsPage::body() {
    if (state_.loading || !state_.discovery) {
        auto* box = new QWidget(this);
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new BusySpinner(36), 0, Qt::AlignCenter);
        return box;
    }
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(safetyCard());
    if (state_.discovery->volumes.isEmpty()) {
        column->addWidget(
            new EmptyState(QStringLiteral("usb"), QStringLiteral("NTFS-диски не найдены"),
                           QStringLiteral("Подключите NTFS-диск: список обновится автоматически.")));
    }
    for (int index = 0; index < state_.discovery->volumes.size(); ++index)
        column->addWidget(volumeCard(index));
    column->addStretch(1);
    auto* scroll = transparentScroll(list, this);
    return scroll;
}

QWidget* NtfsPage::safetyCard() {
    const NtfsDiscovery& discovery = *state_.discovery;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString limitation =
        discovery.limitation.isEmpty()
            ? QStringLiteral("Запись будет доступна после подключения проверенного backend-а.")
            : discovery.limitation;
    column->addWidget(composedLabel(ComposedText(limitation), TextStyle{}, content));
    column->addWidget(composedLabel(ntfsEngineLine(discovery), muted(12), content));
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Режим безопасности"));
    card->setIcon(QStringLiteral("shield"));
    return card;
}

QWidget* NtfsPage::volumeCard(int index) {
    const NtfsVolume& volume = state_.discovery->volumes.at(index);
    return new NtfsVolumeCard(
        volume, state_.cards.at(index),
        {[this, index] { inspect(index); }, [this, index](const QString& action) { run(index, action); }});
}
