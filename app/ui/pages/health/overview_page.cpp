/*
 * Assembles the overview page from its cards and keeps them in step with an OverviewSession. The
 * session's changed signal leads to render, which pushes the whole state into the banner, the
 * metrics and the cards. Layout is separate from content: the cards are built once, and a resize
 * that crosses a width limit only moves them into new row layouts. Refreshes start from the retry
 * button, the last-check card, the pull gesture or a request for details that have not been read
 * yet. Dialogs go through the presenter, which the page awaits.
 */
#include "ui/pages/health/overview_page.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/notice_box.h"
#include "ui/components/pull_to_refresh.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"
#include "ui/pages/health/health_details_dialog.h"
#include "ui/pages/health/overview_card_parts.h"
#include "ui/pages/health/overview_cards.h"
#include "ui/pages/health/overview_side_cards.h"
#include "ui/pages/health/temporary_files_dialog.h"

namespace {

// From this width the cards of a row stand side by side.
constexpr int kWideWidth = 900;
// From this width the three metric cards of a stacked page share one row.
constexpr int kMetricGridWidth = 720;
constexpr int kOverviewGap = 16;

// Drops HOLDER's former layout (its widgets stay) and gives it a new one.
QBoxLayout* freshRow(QWidget* holder, bool sideBySide) {
    // A widget accepts only one layout, so the old one must go before the new one is built. On the
    // first call there is none, and deleting null does nothing. Layouts nested in the old one go
    // with it.
    delete holder->layout();
    QBoxLayout* row = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(holder))
                                 : static_cast<QBoxLayout*>(new QVBoxLayout(holder));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kOverviewGap);
    return row;
}

}  // namespace

OverviewPage::OverviewPage(ReadingClients clients, const StabilityService& stability, Actions actions,
                           DialogPresenter presenter, WallClock clock,
                           std::chrono::milliseconds diskRefreshInterval, QWidget* parent)
    : QWidget(parent),
      session_(new OverviewSession(clients, stability, std::move(clock), diskRefreshInterval, this)),
      actions_(std::move(actions)),
      presenter_(std::move(presenter)) {
    setObjectName(QStringLiteral("overviewPage"));
    // The order matters: arrange needs the cards and row holders made by buildCards, and render
    // writes to their labels. The signal is connected last, so an update cannot reach a page that
    // is only half built.
    buildCards();
    arrange();
    render();
    connect(session_, &OverviewSession::changed, this, &OverviewPage::render);
}

// The cards held by unique_ptr must be complete types where the destructor is generated, and their
// headers are included here.
OverviewPage::~OverviewPage() = default;

void OverviewPage::buildCards() {
    health_ = std::make_unique<OverviewHealthCard>([this] { showHealthDetails(); });
    // render addresses these by position, so the order of temporary files, browser cache and
    // startup must match there.
    metrics_ = {new OverviewMetricCard(QStringLiteral("Временные файлы"), QStringLiteral("cleaning_services"),
                                       accent::cyan, [this] { showTemporaryFilesDetails(); }),
                new OverviewMetricCard(QStringLiteral("Кэш браузеров"), QStringLiteral("public"),
                                       accent::blue, [this] { actions_.openPage(Page::Browsers); }),
                new OverviewMetricCard(QStringLiteral("Автозагрузка"), QStringLiteral("rocket_launch"),
                                       accent::violet, [this] { actions_.openPage(Page::Startup); })};
    volumes_ = std::make_unique<OverviewVolumesCard>(actions_.openPage);
    smartCleanup_ = std::make_unique<OverviewSmartCleanupCard>(actions_.smartCleanup);
    recommendations_ = std::make_unique<OverviewRecommendationsCard>([this] { showTemporaryFilesDetails(); },
                                                                     actions_.openPage);
    lastCheck_ = std::make_unique<OverviewLastCheckCard>([this] { refresh(); }, actions_.openPage);
    auto* content = new QWidget();
    auto* column = columnLayout(content, kOverviewGap);
    column->addWidget(buildErrorBanner());
    // The holders stay for the life of the page; arrange replaces only the layouts inside them.
    summaryRow_ = new QWidget();
    middleRow_ = new QWidget();
    bottomRow_ = new QWidget();
    // The rows rise into place when the page is first shown.
    column->addWidget(new ZReveal(summaryRow_, 12));
    column->addWidget(new ZReveal(middleRow_, 18));
    column->addWidget(new ZReveal(bottomRow_, 22));
    column->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = transparentScroll(content, this);
    layout->addWidget(scroll_);
    // Captures the session pointer instead of the page and returns the refresh task, so the
    // gesture can follow it to its end.
    pull_ = new PullToRefresh(scroll_, [session = session_] { return session->refresh(); });
}

QWidget* OverviewPage::buildErrorBanner() {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    errorText_ = new AppText(QString(), TextStyle{}, content);
    row->addWidget(errorText_, 1);
    auto* retry = new QPushButton(content);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    bindTranslation(
        retry, [retry] { retry->setText(AppLocaleScope::translate(retry, QStringLiteral("Повторить"))); });
    connect(retry, &QAbstractButton::clicked, this, [this] { refresh(); });
    row->addWidget(retry);
    errorBanner_ = new NoticeBox(QStringLiteral("error_outline"), AppTheme::of(this).error, content);
    errorBanner_->setObjectName(QStringLiteral("overviewErrorBanner"));
    return errorBanner_;
}

QCoro::Task<> OverviewPage::showHealthDetails() {
    // The assessment is taken at the moment of opening; a refresh behind the open dialog does not
    // change what it shows.
    co_await presenter_(new HealthDetailsDialog(state().readings.assessment(), this));
}

QCoro::Task<> OverviewPage::showTemporaryFilesDetails() {
    // The page may be destroyed while the refresh is awaited. The guarded pointer then turns null,
    // and the coroutine must leave before it touches any member.
    const QPointer<OverviewPage> alive(this);
    if (!state().readings.temporaryFiles) {
        co_await refresh();
        if (!alive) co_return;
    }
    // Checked again because a refresh can end without these readings; in that case no dialog
    // opens.
    if (!state().readings.temporaryFiles) co_return;
    // The dialog gets its own copy of the openPage callback, so its button does not reach back
    // through the page.
    auto* dialog = new TemporaryFilesDialog(
        *state().readings.temporaryFiles, [open = actions_.openPage] { open(Page::Cleanup); }, this);
    co_await presenter_(dialog);
}

void OverviewPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The banner takes the error colour of the theme the page is shown in.
    if (event->type() == QEvent::PaletteChange) errorBanner_->setColour(AppTheme::of(this).error);
}

void OverviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds the rows only when the shape changes: going from 950 to 1000 does nothing, while
    // going from 910 to 890 switches from Wide to Grid.
    if (arranged_ != arrangement()) arrange();
}

OverviewPage::Arrangement OverviewPage::arrangement() const {
    // 900 and above is Wide, 720 to 899 is Grid, and anything narrower is Column.
    if (width() >= kWideWidth) return Arrangement::Wide;
    return width() >= kMetricGridWidth ? Arrangement::Grid : Arrangement::Column;
}

void OverviewPage::arrange() {
    const Arrangement shape = arrangement();
    // Remembered so that resizeEvent can tell whether the next width needs another shape.
    arranged_ = shape;
    const bool wide = shape == Arrangement::Wide;
    arrangeSummary(shape);
    QBoxLayout* middle = freshRow(middleRow_, wide);
    // The stretches divide the width when size limits allow: in a row of 976, the 960 left after
    // the gap splits into 544 and 416. Stacked cards get 0, so their height follows their content.
    middle->addWidget(volumes_->card(), wide ? 17 : 0);
    middle->addWidget(smartCleanup_->card(), wide ? 13 : 0);
    QBoxLayout* bottom = freshRow(bottomRow_, wide);
    bottom->addWidget(recommendations_->card(), wide ? 1 : 0);
    bottom->addWidget(lastCheck_->card(), wide ? 1 : 0);
}

void OverviewPage::arrangeSummary(Arrangement shape) {
    QBoxLayout* summary = freshRow(summaryRow_, shape == Arrangement::Wide);
    if (shape == Arrangement::Wide) {
        // The health card gets 23 parts and each metric 10, 53 in all. In a row of 1108, three
        // gaps leave 1060, which gives 460 for the health card and 200 for each metric.
        summary->addWidget(health_->card(), 23);
        for (OverviewMetricCard* metric : metrics_) summary->addWidget(metric, 10);
        return;
    }
    summary->addWidget(health_->card());
    auto* grid = new QGridLayout();
    grid->setSpacing(kOverviewGap);
    for (int index = 0; index < metrics_.size(); ++index) {
        // Grid places the metrics in one row at columns 0 to 2; Column places them one below the
        // other at rows 0 to 2.
        if (shape == Arrangement::Grid) {
            grid->addWidget(metrics_.at(index), 0, index);
        } else {
            grid->addWidget(metrics_.at(index), index, 0);
        }
    }
    // The grid was made without a parent. Adding it here gives it to the row's layout and makes
    // the metrics children of the row holder.
    summary->addLayout(grid);
}

// Runs once from the constructor and again on each change. It always writes from the full state,
// so no earlier call has to be taken into account.
void OverviewPage::render() {
    const OverviewState& shown = state();
    errorBanner_->setVisible(shown.error.has_value());
    errorBanner_->setColour(AppTheme::of(this).error);
    // With no error the banner is hidden, so its former text can stay until the next error
    // replaces it.
    if (shown.error) errorText_->setText(*shown.error);
    const OverviewReadings& readings = shown.readings;
    const bool loading = shown.loading;
    // While loading, the metrics show this dash instead of figures from the previous reading.
    const ComposedText dash(QStringLiteral("—"));
    const QString analysing = QStringLiteral("Идёт анализ");
    metrics_.at(0)->showValue(
        loading ? dash : ComposedText::size(readings.cleanupBytes(), ByteStyle::Overview),
        loading ? analysing : QStringLiteral("Можно подготовить"));
    metrics_.at(1)->showValue(
        loading ? dash : ComposedText::size(readings.browserBytes(), ByteStyle::Overview),
        loading ? analysing : QStringLiteral("Пароли не затрагиваются"));
    metrics_.at(2)->showValue(loading ? dash : ComposedText(QString::number(readings.startupCount())),
                              loading ? analysing : QStringLiteral("Найдено программ"));
    // The remaining cards receive the whole state, loading flag included, and decide for
    // themselves what to show.
    health_->showState(shown);
    volumes_->showState(shown);
    smartCleanup_->showState(shown);
    recommendations_->showState(shown);
    lastCheck_->showState(shown);
}
