#include "ui/pages/disks/disk_history_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "shell/bridge_clients.h"
#include "domain/disks/disk_history_service.h"
#include "domain/disks/disk_history_trends.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_label.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/split_page_content.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/disk_history_views.h"

namespace {

using namespace std::chrono;
using DiskHistoryTrends::physicalDiskKey;

constexpr int kGap = 12;
const QColor kTemperature(0x25, 0x8F, 0xFF);
const QColor kLife(0x25, 0xC7, 0x7A);

QString diskLabel(const DiskHistoryPhysical& disk, const QWidget* context) {
    return AppLocaleScope::translate(context, localizedMediaType(disk.mediaType)) + QStringLiteral(" · ") +
           disk.name;
}

// A card keeps its width-to-height ratio.
class RatioCard : public QWidget {
  public:
    RatioCard(QWidget* card, qreal ratio) : ratio_(ratio) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width / ratio_); }

  private:
    qreal ratio_;
};

}  // namespace

DiskHistoryPage::DiskHistoryPage(const DiskHistoryService& history, const BridgeClients& bridge,
                                 const PromptPresenter& prompts, QWidget* parent)
    : QWidget(parent), history_(history), bridge_(bridge), prompts_(prompts), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("diskHistoryPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    render();
}

void DiskHistoryPage::start() { load(); }

void DiskHistoryPage::showState(DiskHistoryPageState state) {
    state_ = std::move(state);
    render();
}

QCoro::Task<> DiskHistoryPage::load() {
    const QPointer<DiskHistoryPage> alive(this);
    state_.loading = true;
    render();
    QCoro::Task<QList<DiskHistorySnapshot>> reading = history_.read();
    QList<DiskHistorySnapshot> snapshots = co_await std::move(reading);
    // The three comparisons run side by side.
    QCoro::Task<std::optional<DiskHistoryDelta>> day = history_.compare(seconds(86'400));
    QCoro::Task<std::optional<DiskHistoryDelta>> week = history_.compare(seconds(604'800));
    QCoro::Task<std::optional<DiskHistoryDelta>> month = history_.compare(seconds(2'592'000));
    std::optional<DiskHistoryDelta> dayDelta = co_await std::move(day);
    std::optional<DiskHistoryDelta> weekDelta = co_await std::move(week);
    std::optional<DiskHistoryDelta> monthDelta = co_await std::move(month);
    QCoro::Task<QList<DiskHistoryAlert>> alerting = history_.alerts();
    const QList<DiskHistoryAlert> alerts = co_await std::move(alerting);
    if (!alive) co_return;
    state_.snapshots = std::move(snapshots);
    state_.dayDelta = std::move(dayDelta);
    state_.weekDelta = std::move(weekDelta);
    state_.monthDelta = std::move(monthDelta);
    state_.loading = false;
    render();
    if (alerts.isEmpty()) co_return;
    const DiskHistoryAlert& alert = alerts.first();
    const QString key = alert.path + QLatin1Char(':') + QString::number(alert.growthBytes) +
                        QLatin1Char(':') +
                        QString::number(duration_cast<microseconds>(alert.time.time_since_epoch()).count());
    if (state_.lastAlertKey == key) co_return;
    state_.lastAlertKey = key;
    const ComposedText notice = ComposedText(QStringLiteral("За 7 дней "))
                                    .addValue(displayPath(alert.path))
                                    .add(QStringLiteral(" занял дополнительно "))
                                    .addSize(alert.growthBytes)
                                    .addValue(QStringLiteral("."));
    // Shown once the new state is on screen.
    QTimer::singleShot(0, this, [this, notice] { MessageBar::show(this, notice); });
}

QCoro::Task<> DiskHistoryPage::captureDetailedSnapshot() {
    if (state_.capturing) co_return;
    const QPointer<DiskHistoryPage> alive(this);
    state_.capturing = true;
    render();
    try {
        DiskScanResult disks = co_await bridge_.inspections.inspectDisks();
        PhysicalDiskScanResult physical = co_await bridge_.inspections.inspectPhysicalDisks();
        const QString scope = QStringLiteral("home");
        StorageMapResult map = co_await bridge_.inspections.inspectStorageMap(scope);
        QCoro::Task<bool> recording = history_.record(disks, physical.items, map);
        const bool recorded = co_await std::move(recording);
        if (!alive) co_return;
        co_await load();
        if (!alive) co_return;
        if (recorded) {
            MessageBar::show(
                this, ComposedText(QStringLiteral(
                          "Подробный снимок сохранён. Повторите анализ в другой день для сравнения роста.")));
        } else {
            MessageBar::show(this,
                             ComposedText(QStringLiteral("Не удалось сохранить подробный снимок диска.")),
                             MessageBar::Kind::Failure);
        }
    } catch (const std::exception&) {
        if (alive) {
            MessageBar::show(this,
                             ComposedText(QStringLiteral("Не удалось выполнить подробный анализ диска.")),
                             MessageBar::Kind::Failure);
        }
    }
    if (!alive) co_return;
    state_.capturing = false;
    render();
}

QCoro::Task<> DiskHistoryPage::exportHistory() {
    const QPointer<DiskHistoryPage> alive(this);
    QCoro::Task<std::optional<QString>> exporting = history_.exportJson();
    const std::optional<QString> path = co_await std::move(exporting);
    if (!alive) co_return;
    if (path) {
        MessageBar::show(
            this, ComposedText(QStringLiteral("История экспортирована: ")).addValue(displayFileName(*path)),
            MessageBar::Kind::Success);
    } else {
        MessageBar::show(this, ComposedText(QStringLiteral("Не удалось экспортировать историю.")),
                         MessageBar::Kind::Failure);
    }
}

PromptRequest DiskHistoryPage::clearQuestion() {
    return {QStringLiteral("Очистить историю дисков?"),
            ComposedText(QStringLiteral(
                "Будут удалены только сохранённые агрегированные снимки Kalvor Ravirov. Файлы и "
                "содержимое дисков не затрагиваются.")),
            QStringLiteral("Отмена"), QStringLiteral("Очистить историю"), QStringLiteral("delete")};
}

QCoro::Task<> DiskHistoryPage::clearHistory() {
    const QPointer<DiskHistoryPage> alive(this);
    QCoro::Task<bool> asking = prompts_.ask(this, clearQuestion());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) co_return;
    QCoro::Task<bool> clearing = history_.clear();
    const bool cleared = co_await std::move(clearing);
    if (!alive) co_return;
    co_await load();
    if (!alive) co_return;
    if (cleared) {
        MessageBar::show(this, ComposedText(QStringLiteral("История дисков очищена.")),
                         MessageBar::Kind::Success);
    } else {
        MessageBar::show(this, ComposedText(QStringLiteral("Не удалось очистить историю дисков.")),
                         MessageBar::Kind::Failure);
    }
}

void DiskHistoryPage::selectChartDisk(const QString& key) {
    state_.selectedDiskKey = key;
    render();
}

void DiskHistoryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const std::pair<bool, bool> shape{width() >= kPeriodRowWidth, width() >= kTrendRowWidth};
    if (renderedShape_ != shape) render();
}

void DiskHistoryPage::render() {
    renderedShape_ = std::pair<bool, bool>{width() >= kPeriodRowWidth, width() >= kTrendRowWidth};
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(toolbar());
    if (state_.loading) {
        column->addStretch(1);
        column->addWidget(new BusySpinner(32, content), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else {
        auto* list = new QWidget();
        auto* cards = new QVBoxLayout(list);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(kGap);
        cards->addWidget(summaryCard());
        if (QWidget* disks = disksCard()) cards->addWidget(disks);
        if (QWidget* trend = trendCard()) cards->addWidget(trend);
        cards->addWidget(periodGrid());
        const std::optional<DiskHistoryDelta>& growth = state_.weekDelta    ? state_.weekDelta
                                                        : state_.monthDelta ? state_.monthDelta
                                                                            : state_.dayDelta;
        cards->addWidget(diskHistoryGrowthCard(growth));
        cards->addStretch(1);
        column->addWidget(transparentScroll(list), 1);
    }
    swapPageContent(layout_, content_, content);
}

QWidget* DiskHistoryPage::toolbar() {
    const bool hasHistory = !state_.loading && !state_.snapshots.isEmpty();
    auto* capture = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("search"),
                                     QStringLiteral("Подробный анализ"));
    capture->setObjectName(QStringLiteral("captureButton"));
    capture->setBusy(state_.capturing);
    capture->setEnabled(!state_.loading && !state_.capturing);
    connect(capture, &QAbstractButton::clicked, this, [this] { captureDetailedSnapshot(); });
    auto* exportButton =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("download"), QStringLiteral("Экспорт"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setEnabled(hasHistory);
    connect(exportButton, &QAbstractButton::clicked, this, [this] { exportHistory(); });
    auto* clear = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("delete"),
                                   QStringLiteral("Очистить историю"));
    clear->setObjectName(QStringLiteral("clearButton"));
    clear->setEnabled(hasHistory);
    connect(clear, &QAbstractButton::clicked, this, [this] { clearHistory(); });
    auto* refresh =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setBusy(state_.loading);
    refresh->setEnabled(!state_.loading);
    connect(refresh, &QAbstractButton::clicked, this, [this] { load(); });
    return new PageToolbar(new SourceBadge(QStringLiteral("local"), true),
                           {capture, exportButton, clear, refresh});
}

QWidget* DiskHistoryPage::summaryCard() {
    QWidget* body = nullptr;
    if (state_.snapshots.isEmpty()) {
        body = new AppText(
            QStringLiteral("Снимки ещё не накоплены. Откройте «Состояние дисков» и выполните анализ."),
            muted(12));
    } else {
        body = composedLabel(ComposedText(QStringLiteral("Сохранено агрегированных снимков: "))
                                 .addValue(QString::number(state_.snapshots.size()))
                                 .add(QStringLiteral(". Последний анализ: "))
                                 .addValue(DiskHistoryTrends::formatDate(state_.snapshots.last().timestamp) +
                                           QStringLiteral(".")),
                             muted(12));
    }
    body->setObjectName(QStringLiteral("historySummary"));
    auto* card = new ZCard(body);
    card->setTitle(QStringLiteral("История заполнения дисков"));
    card->setIcon(QStringLiteral("timeline"));
    return card;
}

QWidget* DiskHistoryPage::disksCard() {
    if (state_.snapshots.isEmpty() || state_.snapshots.last().physicalDisks.isEmpty()) return nullptr;
    const QList<DiskHistoryPhysical>& disks = state_.snapshots.last().physicalDisks;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const DiskHistoryPhysical& disk : disks) {
        auto* row = new QHBoxLayout();
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        TextStyle titleStyle;
        titleStyle.fontSize = 13;
        titleStyle.weight = QFont::DemiBold;
        auto* title = composedLabel(
            ComposedText(localizedMediaType(disk.mediaType)).addValue(QStringLiteral(" · ") + disk.name),
            titleStyle, content);
        title->setSingleLine();
        texts->addWidget(title);
        const ComposedText temperature =
            disk.temperatureCelsius
                ? ComposedText(QStringLiteral("Температура: "))
                      .addValue(QString::number(*disk.temperatureCelsius) + QStringLiteral("°C"))
                : ComposedText(QStringLiteral("Температура: нет данных"));
        texts->addWidget(composedLabel(temperature, muted(11), content));
        row->addLayout(texts, 1);
        const ComposedText state =
            disk.wearPercent
                ? ComposedText()
                      .addValue(QString::number(std::clamp<qint64>(100 - *disk.wearPercent, 0, 100)))
                      .add(QStringLiteral("% ресурса"))
                : ComposedText(localizedHealthStatus(disk.healthStatus));
        TextStyle stateStyle;
        stateStyle.fontSize = 13;
        stateStyle.weight = QFont::DemiBold;
        auto* stateText = composedLabel(state, stateStyle, content);
        stateText->setObjectName(QStringLiteral("diskState"));
        row->addWidget(stateText);
        column->addLayout(row);
    }
    if (disks.size() > 1) {
        column->addWidget(new AppText(QStringLiteral("Накопитель для графика"), muted(11), content));
        auto* chooser = new QComboBox(content);
        chooser->setObjectName(QStringLiteral("chartDiskBox"));
        for (const DiskHistoryPhysical& disk : disks) chooser->addItem(disk.name, physicalDiskKey(disk));
        bindTranslation(chooser, [chooser, disks] {
            for (int index = 0; index < chooser->count(); ++index) {
                chooser->setItemText(index, diskLabel(disks.at(index), chooser));
            }
        });
        const std::optional<DiskHistoryPhysical> charted =
            DiskHistoryTrends::chartDisk(state_.snapshots, state_.selectedDiskKey);
        if (charted) chooser->setCurrentIndex(chooser->findData(physicalDiskKey(*charted)));
        connect(chooser, &QComboBox::activated, this, [this, chooser](int index) {
            if (index >= 0) selectChartDisk(chooser->itemData(index).toString());
        });
        column->addWidget(chooser);
    }
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Последнее состояние накопителей"));
    card->setIcon(QStringLiteral("monitor_heart"));
    return card;
}

QWidget* DiskHistoryPage::trendCard() {
    const std::optional<DiskHistoryPhysical> disk =
        DiskHistoryTrends::chartDisk(state_.snapshots, state_.selectedDiskKey);
    if (!disk) return nullptr;
    using DiskHistoryTrends::Series;
    const QList<qint64> temperatures =
        DiskHistoryTrends::physicalHistory(state_.snapshots, *disk, Series::Temperature);
    const QList<qint64> life =
        DiskHistoryTrends::physicalHistory(state_.snapshots, *disk, Series::RemainingLife);
    if (temperatures.size() < 2 && life.size() < 2) return nullptr;
    auto* content = new QWidget();
    const bool sideBySide = width() >= kTrendRowWidth;
    auto* tiles = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, content);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(sideBySide ? 18 : 14);
    if (temperatures.size() >= 2) {
        tiles->addWidget(new DiskTrendTile(QStringLiteral("Температура"), temperatures, QStringLiteral("°C"),
                                           kTemperature),
                         1);
    }
    if (life.size() >= 2) {
        tiles->addWidget(
            new DiskTrendTile(QStringLiteral("Остаточный ресурс"), life, QStringLiteral("%"), kLife), 1);
    }
    auto* card = new ZCard(content);
    bindTranslation(card, [card, disk = *disk] {
        card->setTitle(AppLocaleScope::translate(card, QStringLiteral("Динамика ")) + diskLabel(disk, card),
                       false);
    });
    card->setIcon(QStringLiteral("show_chart"));
    card->setObjectName(QStringLiteral("trendCard"));
    return card;
}

QWidget* DiskHistoryPage::periodGrid() {
    const bool row = width() >= kPeriodRowWidth;
    auto* holder = new QWidget();
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QList<std::pair<QString, const std::optional<DiskHistoryDelta>*>> periods = {
        {QStringLiteral("За день"), &state_.dayDelta},
        {QStringLiteral("За 7 дней"), &state_.weekDelta},
        {QStringLiteral("За 30 дней"), &state_.monthDelta}};
    for (int index = 0; index < periods.size(); ++index) {
        if (row) grid->setColumnStretch(index, 1);
        auto* card = new RatioCard(diskHistoryPeriodCard(periods.at(index).first, *periods.at(index).second),
                                   row ? 1.55 : 4.5);
        grid->addWidget(card, row ? 0 : index, row ? index : 0);
    }
    return holder;
}
