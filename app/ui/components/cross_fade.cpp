/*
 * Stacks two widgets in one grid cell and runs an animation from 0 to 1 that gives them opposite
 * opacities. The animation starts in the constructor, but the effects are attached in showEvent,
 * and until then showProgress changes nothing. When the animation ends, finish removes the
 * outgoing widget and the incoming one's effect, then emits finished().
 */
#include "ui/components/cross_fade.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QVariantAnimation>

#include "ui/components/effect_nesting.h"

namespace {

QGraphicsOpacityEffect* fadeOf(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    // The widget takes ownership of the effect and deletes it when it is replaced or cleared, so
    // the members that point to it are QPointers.
    widget->setGraphicsEffect(effect);
    return effect;
}

}  // namespace

CrossFade::CrossFade(QWidget* outgoing, QWidget* incoming, int durationMilliseconds, QWidget* parent)
    : QWidget(parent), outgoing_(outgoing), incoming_(incoming), animation_(new QVariantAnimation(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment place = Qt::AlignLeft | Qt::AlignVCenter;
    layout->addWidget(outgoing, 0, 0, place);
    layout->addWidget(incoming, 0, 0, place);
    outgoing->setAttribute(Qt::WA_TransparentForMouseEvents);
    outgoing->setFocusPolicy(Qt::NoFocus);
    animation_->setDuration(durationMilliseconds);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { showProgress(value.toReal()); });
    connect(animation_, &QVariantAnimation::finished, this, &CrossFade::finish);
    animation_->start();
}

bool CrossFade::isFading() const { return animation_->state() == QAbstractAnimation::Running; }

void CrossFade::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A repeated show must not attach a second pair of effects, and a fade that ended before the
    // first show needs none.
    if (!isFading() || fadingIn_ != nullptr || outgoing_ == nullptr) return;
    if (mayCarryGraphicsEffect(this)) {
        fadingOut_ = fadeOf(outgoing_);
        fadingIn_ = fadeOf(incoming_);
        // The animation may already be under way: at 0.25 the widgets start at 0.75 and 0.25
        // instead of the effects' default opacity.
        showProgress(animation_->currentValue().toReal());
    } else {
        outgoing_->hide();
    }
}

void CrossFade::showProgress(qreal progress) {
    if (fadingOut_ != nullptr) fadingOut_->setOpacity(1.0 - progress);
    if (fadingIn_ != nullptr) fadingIn_->setOpacity(progress);
}

void CrossFade::finish() {
    // Deleting the widget clears the QPointer, so outgoing() returns null by the time finished()
    // is emitted.
    delete outgoing_;
    // At full opacity the incoming widget paints directly again.
    incoming_->setGraphicsEffect(nullptr);
    emit finished();
}
