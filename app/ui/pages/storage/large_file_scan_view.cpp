#include "ui/pages/storage/large_file_scan_view.h"

#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/translation_binding.h"

LargeFileScanView::LargeFileScanView(QWidget* parent)
    : QWidget(parent), spinner_(new BusySpinner(36, this)), smallSpinner_(new BusySpinner(20, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addWidget(smallSpinner_, 0, Qt::AlignHCenter);
    TextStyle titleStyle;
    titleStyle.fontSize = 14;
    titleStyle.weight = QFont::DemiBold;
    auto* title = new AppText(QStringLiteral("Фоновое сканирование продолжается"), titleStyle, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    stage_ = new AppText(QString(), muted(12), this);
    stage_->setObjectName(QStringLiteral("scanViewStage"));
    stage_->setTranslate(false);
    stage_->setAlignment(Qt::AlignCenter);
    bindTranslation(stage_, [this] { stage_->setText(stageText_.shownIn(stage_)); });
    column->addWidget(stage_);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setMaximumWidth(420);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    elapsed_ = new AppText(QString(), muted(12), this);
    elapsed_->setObjectName(QStringLiteral("scanViewElapsed"));
    elapsed_->setTranslate(false);
    elapsed_->setAlignment(Qt::AlignCenter);
    bindTranslation(elapsed_, [this] { elapsed_->setText(elapsedText_.shownIn(elapsed_)); });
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
    applyCompactness();
}

void LargeFileScanView::setProgress(const ComposedText& stage, const ComposedText& elapsed) {
    stageText_ = stage;
    elapsedText_ = ComposedText(QStringLiteral("Прошло: ")).append(elapsed);
    stage_->setText(stageText_.shownIn(stage_));
    elapsed_->setText(elapsedText_.shownIn(elapsed_));
}

void LargeFileScanView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().height() < kRoomyHeight;
    if (compact == compact_) return;
    compact_ = compact;
    applyCompactness();
}

void LargeFileScanView::applyCompactness() {
    spinner_->setVisible(!compact_);
    smallSpinner_->setVisible(compact_);
    hint_->setVisible(!compact_);
    stage_->setMaxLines(compact_ ? 4 : 0);
    stage_->setOverflow(compact_ ? AppText::Overflow::Ellipsis : AppText::Overflow::Clip);
}
