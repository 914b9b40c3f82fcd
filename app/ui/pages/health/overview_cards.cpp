/*
 * Builds the metric cards and the health card of the overview and updates them in place when new
 * state arrives. A metric card is a widget that receives ready-made texts and switches its type
 * size by its own width. The health card is a plain object around a widget tree: its constructor
 * builds the tree, card() hands out the root, and showState fills the labels through stored
 * pointers. While loading it swaps the body for an indicator; afterwards it passes the assessment
 * to the ring, which animates only when the score differs from the one already shown.
 */
#include "ui/pages/health/overview_cards.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "domain/health/overview_session.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/progress_ring.h"
#include "ui/components/status_pill.h"
#include "ui/components/z_card.h"
#include "ui/pages/health/overview_card_parts.h"

using namespace OverviewParts;

namespace {

constexpr int kRingDiameter = 132;
constexpr int kRingAnimationMilliseconds = 1050;

}  // namespace

// The score gauge: fills to a new score from empty over 1050 ms with the
// percentage in its centre, the level below.
class OverviewHealthRing : public QWidget {
  public:
    explicit OverviewHealthRing(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
        auto* column = columnLayout(this, 8);
        ring_ = new ProgressRing(kRingDiameter, 11, this);
        ring_->setObjectName(QStringLiteral("healthRing"));
        ring_->setColour(accent::cyan);
        column->addWidget(ring_, 0, Qt::AlignHCenter);
        level_ = new AppText(QString(), semibold(13), this);
        level_->setObjectName(QStringLiteral("healthLevel"));
        level_->setAlignment(Qt::AlignCenter);
        column->addWidget(level_);
        animation_->setDuration(kRingAnimationMilliseconds);
        animation_->setEasingCurve(QEasingCurve::OutCubic);
        // Each animation step redraws both the arc and the percentage, so the two move together.
        connect(animation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { showFraction(value.toReal()); });
    }

    void showAssessment(const HealthAssessment& assessment) {
        // Set before the early return below, so the level is refreshed even when the score stays
        // the same.
        level_->setText(assessment.level());
        std::optional<qreal> target;
        // The ring works in fractions: a score of 87 becomes 0.87. Without factors the target
        // stays empty, which is kept apart from a real score of 0.
        if (!assessment.factors.isEmpty()) target = assessment.score() / 100.0;
        // An unchanged score does not replay the animation. The flag is needed for the first call:
        // target_ starts empty, so an assessment without factors would otherwise count as already
        // shown and the dash would never appear.
        if (assessed_ && target == target_) return;
        assessed_ = true;
        target_ = target;
        // Must come before the dash is set, or a running animation would overwrite it with its
        // next percentage.
        animation_->stop();
        if (!target) {
            ring_->setFraction(0.0);
            ring_->setCentreText(QStringLiteral("—"), 26);
            return;
        }
        animation_->setStartValue(0.0);
        animation_->setEndValue(*target);
        // Clears the former score before the ring starts to fill.
        showFraction(0.0);
        animation_->start();
    }

  private:
    void showFraction(qreal fraction) {
        ring_->setFraction(fraction);
        // Rounds because the product can fall just short of a whole number: 0.29 * 100 gives
        // 28.999…, which plain truncation would show as 28%.
        ring_->setCentreText(QString::number(std::lround(fraction * 100)) + QLatin1Char('%'), 26);
        // A wider number takes its width at once, not after the next pass of the event loop.
        ring_->layout()->activate();
    }

    ProgressRing* ring_;
    AppText* level_;
    QVariantAnimation* animation_;
    bool assessed_ = false;
    // The score shown; none while the assessment has no factors.
    std::optional<qreal> target_;
};

OverviewMetricCard::OverviewMetricCard(const QString& title, const QString& icon, const QColor& colour,
                                       std::function<void()> tap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("overviewMetric"));
    auto* content = new QWidget();
    auto* column = columnLayout(content, 4);
    // The title and the caption wrap: three cards share the row beside the
    // health card, and their translated labels are longer than a card is wide.
    auto* head = new QHBoxLayout();
    head->addWidget(new AppText(title, muted(12), content), 1);
    icon_ = new MaterialIconView(icon, 22, content);
    icon_->setColour(colour);
    head->addWidget(icon_, 0, Qt::AlignTop);
    column->addLayout(head);
    value_ = new AppText(QString(), semibold(22), content);
    value_->setObjectName(QStringLiteral("metricValue"));
    value_->setSingleLine();
    column->addWidget(value_);
    caption_ = new AppText(QString(), muted(11), content);
    caption_->setObjectName(QStringLiteral("metricCaption"));
    column->addWidget(caption_);
    // Pushes the last line to the bottom, so it lines up across cards of equal height whose
    // captions wrap differently.
    column->addStretch(1);
    TextStyle more = semibold(11);
    more.colour = colour;
    more.readableOnTheme = true;
    column->addWidget(new AppText(QStringLiteral("Подробнее"), more, content));
    // The whole content sits inside the card, which makes all of it one tap target.
    auto* card = new ZCard(content, this);
    card->setTapAction(std::move(tap));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void OverviewMetricCard::showValue(const ComposedText& value, const QString& caption) {
    value_->setText(value);
    caption_->setText(caption);
}

void OverviewMetricCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < kCompactWidth;
    // Restyles only when the width crosses the limit: 159 is compact, 160 is not. Other resizes
    // leave the icon and font alone.
    if (compact != compact_) applySize(compact);
}

void OverviewMetricCard::applySize(bool compact) {
    // Recorded before the sizes change, so a resize caused by them compares against the new state.
    // The constructor's sizes match the initial value, false.
    compact_ = compact;
    icon_->setFixedSize(compact ? 16 : 22, compact ? 16 : 22);
    value_->setTextStyle(semibold(compact ? 16 : 22));
}

OverviewHealthCard::OverviewHealthCard(std::function<void()> showDetails) {
    auto* trailing = new QWidget();
    auto* trailingRow = rowLayout(trailing, 4);
    // Starts with the same text and colour that showState uses while loading.
    badge_ = new StatusPill(QStringLiteral("Анализ"), kGrey);
    badge_->setObjectName(QStringLiteral("liveDataBadge"));
    trailingRow->addWidget(badge_);
    info_ = iconButton(QStringLiteral("info_outline"), QStringLiteral("Почему такая оценка"),
                       std::move(showDetails));
    info_->setObjectName(QStringLiteral("healthInfoButton"));
    trailingRow->addWidget(info_);
    auto* holder = new QWidget();
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    // The indicator and the body share one column; showState keeps one of them hidden, so they
    // take turns in the same place.
    loading_ = cardLoading();
    stack->addWidget(loading_);
    body_ = new QWidget();
    auto* row = rowLayout(body_, 22);
    ring_ = new OverviewHealthRing(body_);
    row->addWidget(ring_);
    row->addWidget(buildFigures(), 1);
    stack->addWidget(body_);
    card_ =
        titledCard(holder, QStringLiteral("Состояние системы"), QStringLiteral("monitor_heart"), trailing);
    card_->setObjectName(QStringLiteral("healthCard"));
}

// Called from the constructor; besides building the widgets it sets the label pointers that
// showState writes to, so it must run before the first showState. The stretches above and below
// centre the figures beside the ring.
QWidget* OverviewHealthCard::buildFigures() {
    auto* figures = new QWidget();
    auto* column = columnLayout(figures, 6);
    column->addStretch(1);
    column->addWidget(new AppText(QStringLiteral("Найдено для очистки"), muted(12), figures));
    total_ = new AppText(QString(), TextStyle{.fontSize = 26, .weight = QFont::Bold}, figures);
    total_->setObjectName(QStringLiteral("cleanupTotal"));
    column->addWidget(total_);
    column->addWidget(legendLine(accent::cyan, QStringLiteral("Служебный мусор"), &temporaryBytes_));
    column->addWidget(legendLine(accent::blue, QStringLiteral("Кэш браузеров"), &browserBytes_));
    column->addWidget(legendLine(accent::violet, QStringLiteral("Автозагрузка"), &startupCount_));
    column->addStretch(1);
    return figures;
}

void OverviewHealthCard::showState(const OverviewState& state) {
    const bool live = state.readings.usesLiveData();
    if (state.loading) {
        badge_->setText(QStringLiteral("Анализ"), kGrey);
    } else {
        badge_->setText(live ? QStringLiteral("Система") : QStringLiteral("Резервный режим"),
                        live ? accent::green : kAmber);
    }
    // Hides the button while loading, so the explanation cannot be opened from here before there
    // is a finished reading.
    info_->setVisible(!state.loading);
    showLoading(loading_, state.loading, {body_});
    // The old figures stay in the hidden body until the new ones are ready.
    if (state.loading) return;
    // showLoading hides the body but does not bring it back, so it is shown here on every finished
    // state.
    body_->show();
    const OverviewReadings& readings = state.readings;
    ring_->showAssessment(readings.assessment());
    total_->setText(ComposedText::size(readings.foundBytes(), ByteStyle::Overview));
    temporaryBytes_->setText(ComposedText::size(readings.cleanupBytes(), ByteStyle::Overview));
    browserBytes_->setText(ComposedText::size(readings.browserBytes(), ByteStyle::Overview));
    startupCount_->setText(ComposedText().addValue(QString::number(readings.startupCount())));
}
