/*
 * Shows the state of a scan session as a ring with a verdict, three figures, three stages and
 * three result cards. The session's changed signal leads to render, which reads the whole state
 * again and writes it into the widgets. Resize and show events lead to fitToWindow, which builds a
 * new status card when the window crosses the compact width and then calls render, since the new
 * widgets are empty. That card must exist before render runs, so the constructor ends with a first
 * fitToWindow. The widget lists are filled and read by position, so their order must agree in both
 * places.
 */
#include "ui/pages/health/system_scan_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/divider.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/source_badge.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"
#include "ui/pages/health/system_scan_views.h"

namespace {

// At most this window width the page is compact.
constexpr int kCompactWindowWidth = 1100;
// The same in both sizes, so a rebuilt card replaces the old one without a change of height.
constexpr int kStatusCardHeight = 255;
// A fixed look, not a measured share: every failed check fills the ring this far, whatever it
// managed to read.
constexpr qreal kFailedRingFraction = 0.72;

}  // namespace

SystemScanPage::SystemScanPage(ReadingClients clients, QWidget* parent)
    : QWidget(parent), session_(new SystemScanSession(clients, this)) {
    setObjectName(QStringLiteral("systemScanPage"));
    auto* content = new QWidget();
    auto* column = columnLayout(content, 16);
    column->addWidget(buildToolbar());
    // The holder stays empty here; buildStatusCard puts the card in and later swaps it, while the
    // area around it stays.
    auto* statusArea = new QWidget();
    statusHolder_ = new QVBoxLayout(statusArea);
    statusHolder_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ZReveal(statusArea));
    column->addWidget(buildResultCards());
    column->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = transparentScroll(content, this);
    layout->addWidget(scroll_);
    connect(session_, &SystemScanSession::changed, this, &SystemScanPage::render);
    // builtCompact_ is still empty, so this call builds the status card and draws the state once.
    // Without it, a changed signal before the first resize would make render use null widgets.
    fitToWindow();
}

void SystemScanPage::start() { session_->scan(); }

// window() gives the top-level widget, or the page itself when it has no parent, so the pointer is
// not null. That width decides, not the page's: 1100 is compact, 1101 is full.
bool SystemScanPage::isCompact() const {
    const QWidget* frame = window();
    return frame->width() <= kCompactWindowWidth;
}

void SystemScanPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWindow();
}

// The window may have changed while the page was hidden, so the size is checked again on each
// show.
void SystemScanPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitToWindow();
}

void SystemScanPage::fitToWindow() {
    const bool compact = isCompact();
    // An empty optional equals neither true nor false, so the first call gets past this line.
    // Later calls stop here unless the size class flips: going from 1300 to 1200 does nothing,
    // going on to 1100 rebuilds the card.
    if (builtCompact_ == compact) return;
    // Set before render, which takes the size of the ring's icon from it.
    builtCompact_ = compact;
    buildStatusCard(compact);
    grid_->setRatio(compact ? 1.65 : 2.1);
    render();
}

QWidget* SystemScanPage::buildToolbar() {
    rescanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                     QStringLiteral("Проверить снова"));
    rescanButton_->setObjectName(QStringLiteral("rescanButton"));
    connect(rescanButton_, &QAbstractButton::clicked, session_, [this] { session_->scan(); });
    // Starts with the same source that render falls back to while there is no cleanup preview.
    badge_ = new SourceBadge(QStringLiteral("fixture"), true);
    return new PageToolbar(badge_, {rescanButton_});
}

// The ring and the metric boxes take their size when made, so the card is made
// again when the page turns compact or full.
void SystemScanPage::buildStatusCard(bool compact) {
    // The member pointers and lists are all turned to the new widgets before the old card goes, so
    // render does not reach into a deleted one.
    auto* content = new QWidget();
    auto* row = rowLayout(content, 20);
    auto* left = new QWidget(content);
    auto* leftColumn = columnLayout(left, 8);
    leftColumn->addStretch(1);
    ring_ = new ProgressRing(compact ? 88 : 112, 10, left);
    ring_->setObjectName(QStringLiteral("statusRing"));
    leftColumn->addWidget(ring_, 0, Qt::AlignHCenter);
    statusTitle_ = new AppText(QString(), semibold(compact ? 16 : 19), left);
    statusTitle_->setObjectName(QStringLiteral("statusTitle"));
    statusTitle_->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(statusTitle_);
    statusLine_ = new AppText(QString(), muted(11), left);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(statusLine_);
    leftColumn->addStretch(1);
    // The stretches 3 and 7 share the width beside the divider: of 1000 pixels, 300 go to the ring
    // and 700 to the figures, if their minimum sizes allow it.
    row->addWidget(left, 3);
    row->addWidget(new Divider(content, Qt::Vertical));
    row->addWidget(buildStatusFigures(compact, content), 7);
    auto* card = new ZCard(content);
    card->setFixedHeight(kStatusCardHeight);
    // Null on the first build. Later, deleteLater frees the old card only once control is back in
    // the event loop, so it is taken out of the layout and hidden now, or it could still be seen
    // beside the new one.
    if (statusCard_ != nullptr) {
        statusHolder_->removeWidget(statusCard_);
        statusCard_->hide();
        statusCard_->deleteLater();
    }
    statusHolder_->addWidget(card);
    statusCard_ = card;
}

QWidget* SystemScanPage::buildStatusFigures(bool compact, QWidget* parent) {
    auto* right = new QWidget(parent);
    auto* column = columnLayout(right, 12);
    auto* metrics = rowLayout(nullptr, 10);
    // renderStatus fills these by position: 0 is the space to free, 1 the startup entries, 2 the
    // volumes.
    metrics_ = {new MetricBox(QStringLiteral("cleaning_services"), accent::cyan,
                              QStringLiteral("Можно освободить"), QString(), QString(), compact, right),
                new MetricBox(QStringLiteral("rocket_launch"), accent::violet, QStringLiteral("Автозагрузка"),
                              QString(), QStringLiteral("элементов"), compact, right),
                new MetricBox(QStringLiteral("storage"), accent::blue, QStringLiteral("Диски"), QString(),
                              QStringLiteral("томов доступно"), compact, right)};
    for (MetricBox* metric : metrics_) metrics->addWidget(metric, 1);
    column->addLayout(metrics);
    // The order follows the scan as renderStatus reads it: cleanup, browsers, then startup entries
    // and disks together.
    stages_ = {new ScanStage(QStringLiteral("delete_sweep"), QStringLiteral("Служебный мусор"), right),
               new ScanStage(QStringLiteral("public"), QStringLiteral("Кэш браузеров"), right),
               new ScanStage(QStringLiteral("storage"), QStringLiteral("Автозагрузка и диски"), right)};
    for (ScanStage* stage : stages_) column->addWidget(stage);
    column->addStretch(1);
    return right;
}

QWidget* SystemScanPage::buildResultCards() {
    // The grid is made first because it is the parent of its cards; renderResults addresses them
    // as 0, 1 and 2.
    grid_ = new ScanResultGrid();
    results_ = {new ScanResultCard(QStringLiteral("Очистка macOS"), QStringLiteral("cleaning_services"),
                                   accent::cyan, grid_),
                new ScanResultCard(QStringLiteral("Браузеры"), QStringLiteral("public"), accent::blue, grid_),
                new ScanResultCard(QStringLiteral("Безопасность"), QStringLiteral("verified_user"),
                                   accent::green, grid_)};
    for (ScanResultCard* card : results_) grid_->addCard(card);
    return grid_;
}

void SystemScanPage::render() {
    const SystemScanState& shown = state();
    badge_->setSource(shown.cleanupPreview ? shown.cleanupPreview->source : QStringLiteral("fixture"), true);
    // Off during a scan, so the button cannot ask for a second one while the first runs.
    rescanButton_->setEnabled(!shown.scanning);
    renderStatus();
    renderResults();
}

void SystemScanPage::renderStatus() {
    const SystemScanState& shown = state();
    const bool failed = shown.errorText.has_value();
    ring_->setColour(failed ? accent::amber : accent::cyan);
    const int iconSize = builtCompact_.value_or(false) ? 33 : 40;
    // Scanning is tested before failure here and in the two texts below, so a running scan shows
    // its own icon and wording even if an error text is set.
    if (shown.scanning) {
        ring_->setFraction(std::nullopt);
        ring_->setCentreIcon(QStringLiteral("radar"), iconSize);
    } else {
        ring_->setFraction(failed ? kFailedRingFraction : 1.0);
        ring_->setCentreIcon(failed ? QStringLiteral("warning") : QStringLiteral("check"), iconSize);
    }
    statusTitle_->setText(shown.scanning ? QStringLiteral("Проверяем систему")
                          : failed ? QStringLiteral("Проверка завершена частично")
                                   : QStringLiteral("Проверка завершена"));
    // The error text is dereferenced only when failed is true, which means that it holds a value.
    statusLine_->setText(shown.scanning ? QStringLiteral("Безопасно читаем доступные системные данные")
                         : failed ? *shown.errorText
                                  : QStringLiteral("Изменений в системе не выполнялось"));
    const QString dash = QStringLiteral("—");
    // A reading that is not there counts as 0. The space to free comes from the cleanup preview
    // alone: with 300 MB there and 200 MB in browsers, the box shows 300 MB.
    const qint64 freeable = shown.cleanupPreview ? shown.cleanupPreview->totalBytes : 0;
    const qsizetype startupCount = shown.startupResult ? shown.startupResult->items.size() : 0;
    const qsizetype volumeCount = shown.diskResult ? shown.diskResult->items.size() : 0;
    metrics_.at(0)->setValue(shown.scanning ? ComposedText().addValue(dash) : ComposedText::size(freeable));
    metrics_.at(1)->setValue(shown.scanning ? dash : QString::number(startupCount));
    // Neither form contains {count}, because the number already stands in the box as its value.
    metrics_.at(1)->setCaption(ComposedText(
        SentenceTemplate::counted(QStringLiteral("элементов"), QStringLiteral("элемент"), startupCount)));
    metrics_.at(2)->setValue(shown.scanning ? dash : QString::number(volumeCount));
    metrics_.at(2)->setCaption(ComposedText(SentenceTemplate::counted(
        QStringLiteral("томов доступно"), QStringLiteral("том доступен"), volumeCount)));
    const bool haveCleanup = shown.cleanupPreview.has_value();
    const bool haveBrowser = shown.browserPreview.has_value();
    // The first flag says that the stage has its reading, the second that it is at work. During a
    // scan with only the cleanup preview there, stage 0 has its reading, stage 1 is at work and
    // stage 2 is neither.
    stages_.at(0)->showProgress(haveCleanup, shown.scanning && !haveCleanup);
    stages_.at(1)->showProgress(haveBrowser, shown.scanning && haveCleanup);
    // Two readings share this stage, so it has its result only when both are there.
    stages_.at(2)->showProgress(shown.startupResult.has_value() && shown.diskResult.has_value(),
                                shown.scanning && haveBrowser);
}

void SystemScanPage::renderResults() {
    const SystemScanState& shown = state();
    const ComposedText analysing(QStringLiteral("Анализ…"));
    const qint64 cleanupBytes = shown.cleanupPreview ? shown.cleanupPreview->totalBytes : 0;
    const qsizetype cleanupItems = shown.cleanupPreview ? shown.cleanupPreview->items.size() : 0;
    const qint64 browserBytes = shown.browserPreview ? shown.browserPreview->totalBytes : 0;
    // While scanning, the text replaces the size, but the number of objects is still shown, as 0
    // until a preview exists. Here the form does contain {count}, so 12 items give "12 объектов".
    results_.at(0)->showResult(
        shown.scanning ? analysing : ComposedText::size(cleanupBytes),
        ComposedText(SentenceTemplate::counted(QStringLiteral("{count} объектов"),
                                               QStringLiteral("{count} объект"), cleanupItems)));
    results_.at(1)->showResult(shown.scanning ? analysing : ComposedText::size(browserBytes),
                               ComposedText(QStringLiteral("пароли не проверяются")));
    // The title depends on errorText alone, so this card does not switch to the analysing text
    // during a scan.
    results_.at(2)->showResult(
        ComposedText(shown.errorText ? QStringLiteral("Проверьте журнал") : QStringLiteral("Защищено")),
        ComposedText(QStringLiteral("только разрешённые корни")));
}
