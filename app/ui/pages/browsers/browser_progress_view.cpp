/*
 * Shows how far a scan or a cleanup of browser data has come, as a centred column of widgets. The
 * constructor builds the widgets once, and showState then derives what is visible from the state
 * it is given, so no earlier call affects the display. A percentage and counts appear only during
 * a cleanup with pages to count; browser_prompts composes the counts.
 */
#include "ui/pages/browsers/browser_progress_view.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/components/app_text.h"
#include "ui/components/progress_ring.h"
#include "ui/pages/browsers/browser_prompts.h"

BrowserProgressView::BrowserProgressView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("browserProgress"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    ring_ = new ProgressRing(104, 9, this);
    ring_->setObjectName(QStringLiteral("progressRing"));
    column->addWidget(ring_, 0, Qt::AlignHCenter);
    headline_ = new AppText(QString(), semibold(14), this);
    headline_->setObjectName(QStringLiteral("progressHeadline"));
    headline_->setAlignment(Qt::AlignCenter);
    column->addWidget(headline_);
    hint_ = new AppText(
        QStringLiteral("Можно перейти в другой раздел: результат сохранится для просмотра здесь."), muted(11),
        this);
    hint_->setAlignment(Qt::AlignCenter);
    column->addWidget(hint_);
    counts_ = new AppText(QString(), muted(11), this);
    counts_->setObjectName(QStringLiteral("progressCounts"));
    // shownIn hands over text already composed for this label, so the label must not translate it
    // again.
    counts_->setTranslate(false);
    counts_->setAlignment(Qt::AlignCenter);
    column->addWidget(counts_);
    column->addStretch(1);
}

void BrowserProgressView::showState(const BrowserPageState& state) {
    // The total is the divisor below, so a cleanup with no pages gets the same ring without a
    // fraction as a scan.
    const bool counted = state.cleaning && state.totalPages > 0;
    if (counted) {
        // The clamp holds the ring at full if the done count overshoots; 2 of 5 pages gives 0.4,
        // shown as 40%.
        const qreal fraction = std::clamp(qreal(state.pagesDone) / state.totalPages, 0.0, 1.0);
        ring_->setFraction(fraction);
        ring_->setCentreText(QString::number(std::lround(fraction * 100)) + QLatin1Char('%'), 20);
    } else {
        ring_->setFraction(std::nullopt);
        ring_->setCentreText(QStringLiteral("…"), 20);
    }
    headline_->setText(ComposedText(
        state.cleaning ? state.progressText
                       : SentenceTemplate{QStringLiteral("Фоновое сканирование данных браузеров"), {}, {}}));
    hint_->setVisible(!state.cleaning);
    counts_->setVisible(counted);
    if (counted) counts_->setText(browser_prompts::runningCounts(state).shownIn(counts_));
}
