/*
 * Lays out the disk history page and keeps it in step with its session. Buttons and the chart
 * chooser call the session, whose signals come back to three places: changed redraws everything
 * through render(), while finished and alerted put up message bars. The widgets are built once in
 * the constructor, and render() only pushes state into them, so it can run at any time after that.
 * Layout depends on the width alone and is handled apart from the state, in arrange().
 */
#include "ui/pages/disks/disk_history_page.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "domain/disks/disk_history_trends.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/disks/disk_history_disk_cards.h"
#include "ui/pages/disks/disk_history_views.h"

namespace {

// From these widths the period cards share a row and the trend tiles stand side by side.
constexpr int kPeriodRowWidth = 900;
constexpr int kTrendRowWidth = 650;
constexpr int kGap = 12;
// Width divided by height. A card 310 wide in the row is 200 high, and so is a card 900 wide in
// the column, so both shapes give cards of similar height.
constexpr qreal kRowRatio = 1.55;
constexpr qreal kColumnRatio = 4.5;

// The values are indexes into body_, so their order must match the order in which the constructor
// adds the spinner and the list.
enum DiskHistoryBodyPage { DiskHistoryReadingPage, DiskHistoryListPage };

// A card keeps its width-to-height ratio.
class RatioCard : public QWidget {
  public:
    explicit RatioCard(QWidget* card) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
    }
    void setRatio(qreal ratio) {
        ratio_ = ratio;
        // The height for a given width has just changed, and the surrounding layout would go on
        // using its old size hints without being told.
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width / ratio_); }

  private:
    qreal ratio_ = kColumnRatio;
};

// An outlined toolbar button named NAME that runs ACTION in CONTEXT when clicked.
ActionButton* toolbarButton(QObject* context, const QString& name, const QString& icon, const QString& label,
                            std::function<void()> action) {
    auto* button = new ActionButton(ActionButton::Kind::Outlined, icon, label);
    button->setObjectName(name);
    // CONTEXT bounds the connection: once it is destroyed, ACTION, which captures the page, is no
    // longer called.
    QObject::connect(button, &QAbstractButton::clicked, context, std::move(action));
    return button;
}

}  // namespace

DiskHistoryPage::DiskHistoryPage(const DiskHistoryService& history, const InspectionClient& inspections,
                                 const PromptPresenter& prompts, QWidget* parent)
    : QWidget(parent), session_(new DiskHistorySession(history, inspections, this)), prompts_(prompts) {
    setObjectName(QStringLiteral("diskHistoryPage"));
    auto* layout = columnLayout(this, kGap);
    // The toolbar goes into the layout of this widget, so the layout has to exist by now; being
    // added first also puts it above the body.
    buildToolbar(this);
    body_ = new QStackedWidget(this);
    body_->addWidget(centredSpinner(32));
    listScroll_ = transparentScroll(buildList());
    body_->addWidget(listScroll_);
    layout->addWidget(body_, 1);
    connect(session_, &DiskHistorySession::changed, this, &DiskHistoryPage::render);
    connect(session_, &DiskHistorySession::finished, this, &DiskHistoryPage::showOutcome);
    connect(session_, &DiskHistorySession::alerted, this, &DiskHistoryPage::showAlert);
    // Places the period cards for the first time, so it must follow buildList(), which creates
    // them without putting them in the grid. The render() after it draws the initial state, which
    // no signal has announced to this page.
    arrange();
    render();
}

void DiskHistoryPage::start() { load(); }

void DiskHistoryPage::buildToolbar(QWidget* holder) {
    captureButton_ = toolbarButton(this, QStringLiteral("captureButton"), QStringLiteral("search"),
                                   QStringLiteral("Подробный анализ"), [this] { captureDetailedSnapshot(); });
    exportButton_ = toolbarButton(this, QStringLiteral("exportButton"), QStringLiteral("download"),
                                  QStringLiteral("Экспорт"), [this] { exportHistory(); });
    clearButton_ = toolbarButton(this, QStringLiteral("clearButton"), QStringLiteral("delete"),
                                 QStringLiteral("Очистить историю"), [this] { clearHistory(); });
    refreshButton_ = toolbarButton(this, QStringLiteral("refreshButton"), QStringLiteral("refresh"),
                                   QStringLiteral("Обновить"), [this] { load(); });
    holder->layout()->addWidget(
        new PageToolbar(new SourceBadge(QStringLiteral("local"), true),
                        {captureButton_, exportButton_, clearButton_, refreshButton_}));
}

QWidget* DiskHistoryPage::buildList() {
    auto* list = new QWidget();
    auto* cards = columnLayout(list, kGap);
    summary_ = new AppText(ComposedText(), muted(12));
    summary_->setObjectName(QStringLiteral("historySummary"));
    auto* summaryCard = new ZCard(summary_);
    summaryCard->setTitle(QStringLiteral("История заполнения дисков"));
    summaryCard->setIcon(QStringLiteral("timeline"));
    cards->addWidget(summaryCard);
    // The card only reports the key. Which disk is charted is worked out in render() from the
    // session's selectedDiskKey.
    disksCard_ = new DiskHistoryDisksCard([this](const QString& key) { selectChartDisk(key); });
    cards->addWidget(disksCard_);
    trendCard_ = new DiskHistoryTrendCard();
    cards->addWidget(trendCard_);
    auto* periods = new QWidget();
    periodGrid_ = new QGridLayout(periods);
    periodGrid_->setContentsMargins(0, 0, 0, 0);
    periodGrid_->setSpacing(10);
    // The order day, week, month is relied on by render(), which addresses the cards by position.
    for (const QString& title :
         {QStringLiteral("За день"), QStringLiteral("За 7 дней"), QStringLiteral("За 30 дней")}) {
        auto* card = new DiskHistoryPeriodCard(title);
        periodCards_.append(card);
        // The holder is only recorded here; arrange() picks its grid cell and its ratio.
        periodHolders_.append(new RatioCard(card));
    }
    cards->addWidget(periods);
    growthCard_ = new DiskHistoryGrowthCard();
    cards->addWidget(growthCard_);
    // Takes up spare height below the cards, so that they stay at the top of a tall window.
    cards->addStretch(1);
    return list;
}

PromptRequest DiskHistoryPage::clearQuestion() {
    return {QStringLiteral("Очистить историю дисков?"),
            ComposedText(QStringLiteral(
                "Будут удалены только сохранённые агрегированные снимки Kalvor Ravirov. Файлы и "
                "содержимое дисков не затрагиваются.")),
            QStringLiteral("Отмена"), QStringLiteral("Очистить историю"), QStringLiteral("delete")};
}

QCoro::Task<> DiskHistoryPage::clearHistory() {
    // The page can be destroyed while the question is open, and the session, being its child, goes
    // with it. The pointer must therefore be checked after the wait and before session_ is
    // touched.
    const QPointer<DiskHistoryPage> alive(this);
    QCoro::Task<bool> asking = prompts_.ask(this, clearQuestion());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !alive) co_return;
    co_await session_->clearHistory();
}

void DiskHistoryPage::showOutcome(DiskHistorySession::Outcome outcome, const QString& path) {
    using Outcome = DiskHistorySession::Outcome;
    // Each case returns and there is no default, so a compiler that checks enum switches can point
    // out an outcome added later. PATH is used only for the Exported message.
    switch (outcome) {
        case Outcome::Captured:
            MessageBar::show(this,
                             ComposedText(QStringLiteral("Подробный снимок сохранён. Повторите анализ в "
                                                         "другой день для сравнения роста.")));
            return;
        case Outcome::CaptureNotSaved:
            MessageBar::show(this,
                             ComposedText(QStringLiteral("Не удалось сохранить подробный снимок диска.")),
                             MessageBar::Kind::Failure);
            return;
        case Outcome::CaptureFailed:
            MessageBar::show(this,
                             ComposedText(QStringLiteral("Не удалось выполнить подробный анализ диска.")),
                             MessageBar::Kind::Failure);
            return;
        case Outcome::Exported:
            MessageBar::show(
                this,
                ComposedText(QStringLiteral("История экспортирована: ")).addValue(displayFileName(path)),
                MessageBar::Kind::Success);
            return;
        case Outcome::ExportFailed:
            MessageBar::show(this, ComposedText(QStringLiteral("Не удалось экспортировать историю.")),
                             MessageBar::Kind::Failure);
            return;
        case Outcome::Cleared:
            MessageBar::show(this, ComposedText(QStringLiteral("История дисков очищена.")),
                             MessageBar::Kind::Success);
            return;
        case Outcome::ClearFailed:
            MessageBar::show(this, ComposedText(QStringLiteral("Не удалось очистить историю дисков.")),
                             MessageBar::Kind::Failure);
            return;
    }
}

void DiskHistoryPage::showAlert(const DiskHistoryAlert& alert) {
    // Built now and copied into the timer's callback, because ALERT is a reference that need not
    // outlive this call. The page is the timer's context, so nothing is shown if it is destroyed
    // first.
    const ComposedText notice = ComposedText(QStringLiteral("За 7 дней "))
                                    .addValue(displayPath(alert.path))
                                    .add(QStringLiteral(" занял дополнительно "))
                                    .addSize(alert.growthBytes)
                                    .addValue(QStringLiteral("."));
    // Shown once the new state is on screen.
    QTimer::singleShot(0, this, [this, notice] { MessageBar::show(this, notice); });
}

void DiskHistoryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// The period cards in a row or a column, the trend tiles side by side or stacked.
void DiskHistoryPage::arrange() {
    // The two thresholds are independent: at a width of 700 the shape is {false, true}, with the
    // period cards in a column but the trend tiles side by side.
    const std::pair<bool, bool> shape{width() >= kPeriodRowWidth, width() >= kTrendRowWidth};
    // Most resize steps cross no threshold and stop here. The optional is empty at first and
    // equals no shape, so the first call always lays out the cards.
    if (arrangedShape_ == shape) return;
    arrangedShape_ = shape;
    const bool row = shape.first;
    for (int index = 0; index < periodHolders_.size(); ++index) {
        // The list holds plain QWidget pointers because RatioCard is local to this source file.
        // The cast holds as long as buildList() appends nothing but RatioCard objects.
        auto* holder = static_cast<RatioCard*>(periodHolders_.at(index));
        // Frees the old cell before the card moves to its new one; on the first pass the card is
        // not in the grid and this does nothing.
        periodGrid_->removeWidget(holder);
        holder->setRatio(row ? kRowRatio : kColumnRatio);
        periodGrid_->addWidget(holder, row ? 0 : index, row ? index : 0);
        // Columns 1 and 2 are empty in the column shape, and a stretch left at 1 would let them
        // keep claiming width from column 0.
        periodGrid_->setColumnStretch(index, row ? 1 : 0);
    }
    trendCard_->setSideBySide(shape.second);
}

void DiskHistoryPage::render() {
    const DiskHistoryState& shown = state();
    // False during a reading even if older snapshots are still on screen, so export and clear wait
    // until it ends.
    const bool hasHistory = !shown.loading && !shown.snapshots.isEmpty();
    captureButton_->setBusy(shown.capturing);
    captureButton_->setEnabled(!shown.loading && !shown.capturing);
    exportButton_->setEnabled(hasHistory);
    clearButton_->setEnabled(hasHistory);
    refreshButton_->setBusy(shown.loading);
    refreshButton_->setEnabled(!shown.loading);
    // A reading of a page already shown keeps the cards in view while the refresh button turns.
    body_->setCurrentIndex(shown.loading && !shown.readOnce ? DiskHistoryReadingPage : DiskHistoryListPage);
    renderSummary();
    // The last snapshot is taken as the newest. The check for an empty list matters, since last()
    // must not be called on one.
    const QList<DiskHistoryPhysical> disks =
        shown.snapshots.isEmpty() ? QList<DiskHistoryPhysical>() : shown.snapshots.last().physicalDisks;
    const std::optional<DiskHistoryPhysical> charted =
        DiskHistoryTrends::chartDisk(shown.snapshots, shown.selectedDiskKey);
    disksCard_->setVisible(!disks.isEmpty());
    // Called even with no disks, so the hidden card does not hold on to rows from an earlier
    // state.
    disksCard_->showDisks(disks, charted);
    // The trend card decides its own visibility from the number of readings, unlike the disks card
    // above.
    trendCard_->showTrend(shown.snapshots, charted);
    periodCards_.at(0)->showDelta(shown.dayDelta);
    periodCards_.at(1)->showDelta(shown.weekDelta);
    periodCards_.at(2)->showDelta(shown.monthDelta);
    growthCard_->showDelta(shown.growthDelta());
}

void DiskHistoryPage::renderSummary() {
    const QList<DiskHistorySnapshot>& snapshots = state().snapshots;
    // Returning here also protects the last() call further down, which needs at least one
    // snapshot.
    if (snapshots.isEmpty()) {
        summary_->setText(ComposedText(
            QStringLiteral("Снимки ещё не накоплены. Откройте «Состояние дисков» и выполните анализ.")));
        return;
    }
    summary_->setText(ComposedText(QStringLiteral("Сохранено агрегированных снимков: "))
                          .addValue(QString::number(snapshots.size()))
                          .add(QStringLiteral(". Последний анализ: "))
                          .addDate(DiskHistoryTrends::localMoment(snapshots.last().timestamp))
                          .addValue(QStringLiteral(".")));
}
