#include "ui/pages/health/overview_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "bridge/bridge_clients.h"
#include "domain/health/stability_service.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/notice_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_reveal.h"
#include "ui/pages/health/health_details_dialog.h"
#include "ui/pages/health/overview_cards.h"
#include "ui/pages/health/temporary_files_dialog.h"

namespace {

const QColor kCyan(0x14, 0xB8, 0xF1);
const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kViolet(0x8B, 0x5C, 0xF6);
constexpr int kGap = 16;
const QString kFailure = QStringLiteral("Не удалось получить данные системы. Повторите проверку.");

// Awaits TASK into RESULT; false when it threw.
template <typename T>
QCoro::Task<bool> awaitInto(QCoro::Task<T> task, std::optional<T>& result) {
    try {
        result = co_await std::move(task);
        co_return true;
    } catch (const std::exception&) {
        co_return false;
    }
}

QHBoxLayout* rowLayout(QWidget* holder) {
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    return row;
}

}  // namespace

OverviewPage::OverviewPage(const BridgeClients& bridge, const StabilityService& stability, Actions actions,
                           DialogPresenter presenter, WallClock clock,
                           std::chrono::milliseconds diskRefreshInterval, QWidget* parent)
    : QWidget(parent),
      bridge_(bridge),
      stability_(stability),
      actions_(std::move(actions)),
      presenter_(std::move(presenter)),
      clock_(std::move(clock)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("overviewPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    diskTimer_.setInterval(diskRefreshInterval);
    connect(&diskTimer_, &QTimer::timeout, this, [this] { refreshDiskSpace(); });
    render();
}

void OverviewPage::start() {
    refresh();
    diskTimer_.start();
}

void OverviewPage::showState(OverviewPageState state) {
    state_ = std::move(state);
    render();
}

QCoro::Task<> OverviewPage::refresh() {
    const QPointer<OverviewPage> alive(this);
    state_.loading = true;
    state_.error.reset();
    render();
    // All six start before any is awaited, so they run side by side.
    const QString browserRule = QStringLiteral("browser_cache");
    QCoro::Task<DryRunResult> temporaryTask = bridge_.plans.previewCleanup();
    QCoro::Task<DryRunResult> browserTask = bridge_.plans.previewRule(browserRule);
    QCoro::Task<StartupScanResult> startupTask = bridge_.startup.scanStartup();
    QCoro::Task<DiskScanResult> volumesTask = bridge_.inspections.inspectDisks();
    QCoro::Task<SystemMonitorSnapshot> snapshotTask = bridge_.inspections.inspectSystemMonitor();
    QCoro::Task<PhysicalDiskScanResult> physicalTask = bridge_.inspections.inspectPhysicalDisks();
    OverviewReadings pass;
    // Each is awaited even when an earlier one failed, so none is left running
    // unawaited; the waits are named first, as g++ 12 mishandles temporaries
    // inside co_await.
    QCoro::Task<bool> waits[] = {awaitInto(std::move(temporaryTask), pass.temporaryFiles),
                                 awaitInto(std::move(browserTask), pass.browserCache),
                                 awaitInto(std::move(startupTask), pass.startup),
                                 awaitInto(std::move(volumesTask), pass.volumes),
                                 awaitInto(std::move(snapshotTask), pass.snapshot),
                                 awaitInto(std::move(physicalTask), pass.physicalDisks)};
    bool complete = true;
    for (QCoro::Task<bool>& wait : waits) complete = co_await std::move(wait) && complete;
    if (!alive) co_return;
    state_.loading = false;
    if (!complete) {
        // The readings of the last good pass stay.
        state_.error = kFailure;
        render();
        co_return;
    }
    state_.readings = std::move(pass);
    state_.lastCheck = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count());
    render();
    refreshStability();
}

QCoro::Task<> OverviewPage::refreshStability() {
    const QPointer<OverviewPage> alive(this);
    std::optional<StabilityReport> report;
    QCoro::Task<bool> collection = awaitInto(stability_.collect(), report);
    if (!co_await std::move(collection) || !alive) co_return;
    state_.readings.stability = std::move(report);
    render();
}

QCoro::Task<> OverviewPage::refreshDiskSpace() {
    const QPointer<OverviewPage> alive(this);
    std::optional<DiskScanResult> volumes;
    QCoro::Task<bool> reading = awaitInto(bridge_.inspections.inspectDisks(), volumes);
    if (!co_await std::move(reading) || !alive) co_return;
    state_.readings.volumes = std::move(volumes);
    render();
}

QCoro::Task<> OverviewPage::showHealthDetails() {
    co_await presenter_(new HealthDetailsDialog(state_.readings.assessment(), this));
}

QCoro::Task<> OverviewPage::showTemporaryFilesDetails() {
    const QPointer<OverviewPage> alive(this);
    if (!state_.readings.temporaryFiles) {
        co_await refresh();
        if (!alive) co_return;
    }
    if (!state_.readings.temporaryFiles) co_return;
    auto* dialog = new TemporaryFilesDialog(
        *state_.readings.temporaryFiles, [open = actions_.openPage] { open(Page::Cleanup); }, this);
    co_await presenter_(dialog);
}

void OverviewPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown from here on; later updates come without the entrance.
    QTimer::singleShot(0, this, [this] { entranceShown_ = true; });
}

void OverviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (rendered_ != arrangement()) render();
}

OverviewPage::Arrangement OverviewPage::arrangement() const {
    if (width() >= kWideWidth) return Arrangement::Wide;
    return width() >= kMetricGridWidth ? Arrangement::Grid : Arrangement::Column;
}

void OverviewPage::render() {
    rendered_ = arrangement();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    if (state_.error) column->addWidget(errorBanner());
    // The rows rise into place when the page is first shown, not on every update.
    const auto entering = [this](QWidget* row, int distance) -> QWidget* {
        return entranceShown_ ? row : new ZReveal(row, distance);
    };
    column->addWidget(entering(summaryRow(), 12));
    column->addWidget(entering(middleRow(), 18));
    column->addWidget(entering(bottomRow(), 22));
    column->addStretch(1);
    QScrollArea* scroll = transparentScroll(content, this);
    if (content_ != nullptr) {
        // The item that held the old widget is handed back for the caller to delete.
        delete layout_->replaceWidget(content_, scroll);
        content_->hide();
        content_->deleteLater();
    } else {
        layout_->addWidget(scroll);
    }
    scroll->show();
    content_ = scroll;
}

QWidget* OverviewPage::errorBanner() {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new AppText(*state_.error, TextStyle{}, content), 1);
    auto* retry = new QPushButton(content);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    bindTranslation(
        retry, [retry] { retry->setText(AppLocaleScope::translate(retry, QStringLiteral("Повторить"))); });
    connect(retry, &QAbstractButton::clicked, this, [this] { refresh(); });
    row->addWidget(retry);
    auto* banner = new NoticeBox(QStringLiteral("error_outline"), AppTheme::of(this).error, content);
    banner->setObjectName(QStringLiteral("overviewErrorBanner"));
    return banner;
}

QWidget* OverviewPage::summaryRow() {
    const bool loading = state_.loading;
    const QString dash = QStringLiteral("—");
    const QString analysing = QStringLiteral("Идёт анализ");
    const OverviewReadings& readings = state_.readings;
    QList<QWidget*> metrics = {
        new OverviewMetricCard(
            QStringLiteral("Временные файлы"), QStringLiteral("cleaning_services"), kCyan,
            loading ? ComposedText(dash) : ComposedText::size(readings.cleanupBytes(), ByteStyle::Overview),
            loading ? analysing : QStringLiteral("Можно подготовить"),
            [this] { showTemporaryFilesDetails(); }),
        new OverviewMetricCard(
            QStringLiteral("Кэш браузеров"), QStringLiteral("public"), kBlue,
            loading ? ComposedText(dash) : ComposedText::size(readings.browserBytes(), ByteStyle::Overview),
            loading ? analysing : QStringLiteral("Пароли не затрагиваются"),
            [this] { actions_.openPage(Page::Browsers); }),
        new OverviewMetricCard(QStringLiteral("Автозагрузка"), QStringLiteral("rocket_launch"), kViolet,
                               ComposedText(loading ? dash : QString::number(readings.startupCount())),
                               loading ? analysing : QStringLiteral("Найдено программ"),
                               [this] { actions_.openPage(Page::Startup); }),
    };
    QWidget* healthCard = OverviewCards::health(state_, [this] { showHealthDetails(); });
    auto* holder = new QWidget();
    const Arrangement shape = arrangement();
    if (shape == Arrangement::Wide) {
        QHBoxLayout* row = rowLayout(holder);
        row->addWidget(healthCard, 23);
        for (QWidget* metric : metrics) row->addWidget(metric, 10);
        return holder;
    }
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(healthCard);
    auto* grid = new QGridLayout();
    grid->setSpacing(kGap);
    for (int index = 0; index < metrics.size(); ++index) {
        if (shape == Arrangement::Grid) {
            grid->addWidget(metrics.at(index), 0, index);
        } else {
            grid->addWidget(metrics.at(index), index, 0);
        }
    }
    column->addLayout(grid);
    return holder;
}

QWidget* OverviewPage::middleRow() {
    QWidget* volumes = OverviewCards::volumes(state_, actions_.openPage);
    QWidget* smart = OverviewCards::smartCleanup(state_.loading, actions_.smartCleanup);
    auto* holder = new QWidget();
    if (arrangement() == Arrangement::Wide) {
        QHBoxLayout* row = rowLayout(holder);
        row->addWidget(volumes, 17);
        row->addWidget(smart, 13);
    } else {
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);
        column->addWidget(volumes);
        column->addWidget(smart);
    }
    return holder;
}

QWidget* OverviewPage::bottomRow() {
    QWidget* recommendations = OverviewCards::recommendations(
        state_, [this] { showTemporaryFilesDetails(); }, actions_.openPage);
    QWidget* lastCheck = OverviewCards::lastCheck(
        state_, [this] { refresh(); }, actions_.openPage);
    auto* holder = new QWidget();
    if (arrangement() == Arrangement::Wide) {
        QHBoxLayout* row = rowLayout(holder);
        row->addWidget(recommendations, 1);
        row->addWidget(lastCheck, 1);
    } else {
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGap);
        column->addWidget(recommendations);
        column->addWidget(lastCheck);
    }
    return holder;
}
