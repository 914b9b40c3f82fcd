/*
 * Paints a three-quarter arc that a timer turns, with the timer running between the widget's show
 * and hide events.
 */
#include "ui/components/busy_spinner.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/app_theme.h"

namespace {

constexpr int kStepMilliseconds = 40;
constexpr int kStepDegrees = 24;
constexpr int kArcDegrees = 270;

}  // namespace

BusySpinner::BusySpinner(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    timer_.setInterval(kStepMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Fifteen steps of 24 degrees make a full turn, about 600 ms at 40 ms a step; the
        // remainder keeps the angle below 360.
        angle_ = (angle_ + kStepDegrees) % 360;
        update();
    });
}

void BusySpinner::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void BusySpinner::showEvent(QShowEvent* event) {
    timer_.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eighth of the width but at least 2: a size of 40 gives 5.
    const qreal pen = qMax(2.0, width() / 8.0);
    painter.setPen(QPen(colour_.value_or(AppTheme::of(this).primary), pen, Qt::SolidLine, Qt::RoundCap));
    // The stroke is centred on the arc, so half of it is kept inside each edge.
    const QRectF arc = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    // Qt counts in sixteenths of a degree, anticlockwise, so the negated angle turns the arc
    // clockwise.
    painter.drawArc(arc, -angle_ * 16, kArcDegrees * 16);
}

QWidget* centredSpinner(int size) {
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(new BusySpinner(size, holder), 0, Qt::AlignCenter);
    column->addStretch(1);
    return holder;
}
