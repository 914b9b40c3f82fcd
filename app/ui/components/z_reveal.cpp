/*
 * Plays a one-time entrance by putting a temporary graphics effect on the wrapper around the
 * child. The first showEvent installs the effect and starts the animation, whose values drive the
 * effect's progress; when it finishes, the effect is removed. Where no effect may be carried, the
 * child is simply shown.
 */
#include "ui/components/z_reveal.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/components/effect_nesting.h"

namespace {

// Draws its widget faded and moved down by the part of the slide not yet done.
class RevealEffect : public QGraphicsEffect {
  public:
    RevealEffect(int slideDistance, QObject* parent)
        : QGraphicsEffect(parent), slideDistance_(slideDistance) {}

    void setProgress(qreal progress) {
        progress_ = progress;
        update();
    }

    // Reserves room below the widget for the shifted picture, which would otherwise be clipped.
    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.adjusted(0, 0, 0, slideDistance_);
    }

  protected:
    void draw(QPainter* painter) override {
        // Nothing is drawn at progress 0, so the child is invisible until the first step.
        if (progress_ <= 0) return;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        const QTransform transform = painter->worldTransform();
        // The pixmap is drawn in device coordinates, so the slide is converted too. Subtracting
        // the mapped origin removes the translation and keeps the scale: halfway through a slide
        // of 12 at double scale, 6 becomes 12 device pixels.
        const QPointF slide =
            transform.map(QPointF(0, (1 - progress_) * slideDistance_)) - transform.map(QPointF());
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->setOpacity(painter->opacity() * progress_);
        painter->drawPixmap(QPointF(offset) + slide, pixmap);
        painter->restore();
    }

  private:
    int slideDistance_;
    qreal progress_ = 0;
};

}  // namespace

ZReveal::ZReveal(QWidget* child, int slideDistance, QWidget* parent)
    : QWidget(parent), child_(child), slideDistance_(slideDistance), animation_(new QVariantAnimation(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    animation_->setDuration(kDurationMilliseconds);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
}

bool ZReveal::isPlaying() const { return animation_->state() == QAbstractAnimation::Running; }

void ZReveal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    // Set before the check below, so a reveal that could not play is not tried again on a later
    // show.
    started_ = true;
    // Inside (or around) another effect the widget simply appears in its place.
    if (!mayCarryGraphicsEffect(this)) return;
    auto* effect = new RevealEffect(slideDistance_, this);
    // The widget takes ownership of the effect, and removing it later deletes it. As the effect is
    // also the connection's context, progress updates end with it.
    setGraphicsEffect(effect);
    connect(animation_, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setProgress(value.toReal()); });
    // Once in place the widget paints directly again.
    connect(animation_, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    animation_->start();
}
