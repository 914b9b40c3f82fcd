/*
 * Paints a round gauge and keeps a text and an icon in its centre, at most one of them showing. A
 * known fraction is drawn as a still arc; without one, a timer advances an angle and asks for a
 * repaint at each step. setFraction and the show and hide events together decide whether the timer
 * runs, so a hidden ring does no periodic work.
 */
#include "ui/components/progress_ring.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icon_view.h"

namespace {

// 12 degrees every 40 ms is 30 steps, so a full turn takes 1.2 seconds.
constexpr int kStepMilliseconds = 40;
constexpr int kStepDegrees = 12;
constexpr int kTurningArcDegrees = 90;

}  // namespace

ProgressRing::ProgressRing(int diameter, int stroke, QWidget* parent)
    : QWidget(parent),
      stroke_(stroke),
      text_(new AppText(QString(), this)),
      icon_(new MaterialIconView(QString(), 24, this)) {
    setFixedSize(diameter, diameter);
    text_->setAlignment(Qt::AlignCenter);
    text_->setSingleLine();
    text_->hide();
    icon_->hide();
    auto* layout = new QVBoxLayout(this);
    // The ring is painted along the widget's edge, so the margin clears the stroke and 4 pixels
    // more: a stroke of 6 gives 10.
    layout->setContentsMargins(stroke + 4, stroke + 4, stroke + 4, stroke + 4);
    layout->addWidget(text_, 0, Qt::AlignCenter);
    layout->addWidget(icon_, 0, Qt::AlignCenter);
    timer_.setInterval(kStepMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
}

void ProgressRing::setFraction(std::optional<qreal> fraction) {
    // Values out of range are clamped, so 1.3 is stored and read back as 1.
    fraction_ = fraction ? std::optional<qreal>(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt;
    updateTimer();
    update();
}

void ProgressRing::setColour(const QColor& colour) {
    colour_ = colour;
    icon_->setColour(colour);
    update();
}

void ProgressRing::setCentreText(const QString& text, qreal fontSize, bool translate) {
    text_->setTranslate(translate);
    text_->setText(text);
    showCentreText(fontSize);
}

void ProgressRing::setCentreText(const ComposedText& text, qreal fontSize) {
    text_->setText(text);
    showCentreText(fontSize);
}

void ProgressRing::showCentreText(qreal fontSize) {
    TextStyle style;
    style.fontSize = fontSize;
    style.weight = QFont::DemiBold;
    text_->setTextStyle(style);
    text_->show();
    icon_->hide();
}

void ProgressRing::setCentreIcon(const QString& icon, int size) {
    icon_->setName(icon);
    icon_->setFixedSize(size, size);
    icon_->show();
    text_->hide();
}

// isHidden looks at the label's own state, so the answer is right even while the ring itself is
// not on screen.
QString ProgressRing::centreText() const { return text_->isHidden() ? QString() : text_->displayedText(); }

QString ProgressRing::centreIcon() const { return icon_->isHidden() ? QString() : icon_->name(); }

void ProgressRing::showEvent(QShowEvent* event) {
    // A ring left without a fraction before it was shown has a stopped timer; it starts turning
    // here.
    updateTimer();
    QWidget::showEvent(event);
}

void ProgressRing::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::updateTimer() {
    if (!fraction_ && isVisible()) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

void ProgressRing::paintEvent(QPaintEvent*) {
    const AppTheme theme = AppTheme::of(this);
    const QColor colour = colour_.value_or(theme.primary);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = stroke_ / 2.0;
    // A pen draws half its width on each side of the path. Without the inset the outer half would
    // be clipped: a diameter of 48 and a stroke of 4 give an arc 44 wide.
    const QRectF arc = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(withOpacity(colour, 0.14), stroke_));
    painter.drawEllipse(arc);
    painter.setPen(QPen(colour, stroke_, Qt::SolidLine, Qt::RoundCap));
    if (fraction_) {
        // Qt counts sixteenths of a degree counterclockwise from three o'clock, so the arc starts
        // at the top and a negative span runs clockwise: 0.25 gives -1440. Zero is skipped because
        // the round cap would leave a dot.
        if (*fraction_ > 0) painter.drawArc(arc, 90 * 16, -qRound(*fraction_ * 360 * 16));
    } else {
        // The start angle is negated so that a growing angle turns the arc clockwise.
        painter.drawArc(arc, -angle_ * 16, kTurningArcDegrees * 16);
    }
}
