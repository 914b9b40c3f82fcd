/*
 * Shows a running scan as a centred column and adapts it to the height available. Texts arrive
 * through setProgress, while resizeEvent decides between a roomy and a compact form and
 * applyCompactness puts that choice into the widgets. Both spinners exist from the start and trade
 * places by visibility.
 */
#include "ui/pages/storage/large_file_scan_view.h"

#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_text_label.h"

LargeFileScanView::LargeFileScanView(QWidget* parent)
    : QWidget(parent), spinner_(new BusySpinner(36, this)), smallSpinner_(new BusySpinner(20, this)) {
    QVBoxLayout* column = columnLayout(this, 8, {24, 12, 24, 12});
    // This stretch and the one at the end share the spare height equally, which centres the
    // content vertically.
    column->addStretch(1);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addWidget(smallSpinner_, 0, Qt::AlignHCenter);
    auto* title = new AppText(QStringLiteral("Фоновое сканирование продолжается"), semibold(14), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    stage_ = new ComposedTextLabel(muted(12), this);
    stage_->setObjectName(QStringLiteral("scanViewStage"));
    stage_->setAlignment(Qt::AlignCenter);
    column->addWidget(stage_);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setMaximumWidth(420);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    elapsed_ = new ComposedTextLabel(muted(12), this);
    elapsed_->setObjectName(QStringLiteral("scanViewElapsed"));
    elapsed_->setAlignment(Qt::AlignCenter);
    column->addWidget(elapsed_);
    hint_ =
        new AppText(QStringLiteral("Можно открыть другой раздел: поиск локальных дисков продолжится в фоне, "
                                   "результат появится здесь. Сетевые диски и большие папки могут отвечать "
                                   "медленно."),
                    muted(11), this);
    hint_->setObjectName(QStringLiteral("scanViewHint"));
    hint_->setAlignment(Qt::AlignCenter);
    column->addWidget(hint_);
    column->addStretch(1);
    // Needed here because resizeEvent returns early when the mode has not changed, which would
    // leave both spinners visible. It comes last since it touches the stage and hint labels.
    applyCompactness();
}

void LargeFileScanView::setProgress(const ComposedText& stage, const ComposedText& elapsed) {
    stage_->setComposed(stage);
    elapsed_->setComposed(ComposedText(QStringLiteral("Прошло: ")).append(elapsed));
}

void LargeFileScanView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().height() < kRoomyHeight;
    // Resizing within the same mode changes nothing, so the widgets are not laid out anew at every
    // step of a drag.
    if (compact == compact_) return;
    compact_ = compact;
    applyCompactness();
}

// Brings the widgets in line with compact_. The compact form swaps in the small spinner, drops the
// hint and caps the stage at four lines with an ellipsis, so that a long stage text cannot push
// the rest out of a low view.
void LargeFileScanView::applyCompactness() {
    spinner_->setVisible(!compact_);
    smallSpinner_->setVisible(compact_);
    hint_->setVisible(!compact_);
    stage_->setMaxLines(compact_ ? 4 : 0);
    stage_->setOverflow(compact_ ? AppText::Overflow::Ellipsis : AppText::Overflow::Clip);
}
