#include "ui/components/cross_fade.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QVariantAnimation>

namespace {

QGraphicsOpacityEffect* fadeOf(QWidget* widget, qreal opacity) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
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
    QGraphicsOpacityEffect* fadingOut = fadeOf(outgoing, 1.0);
    QGraphicsOpacityEffect* fadingIn = fadeOf(incoming, 0.0);
    animation_->setDuration(durationMilliseconds);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [fadingOut, fadingIn](const QVariant& value) {
        fadingOut->setOpacity(1.0 - value.toReal());
        fadingIn->setOpacity(value.toReal());
    });
    connect(animation_, &QVariantAnimation::finished, this, &CrossFade::finish);
    animation_->start();
}

bool CrossFade::isFading() const { return animation_->state() == QAbstractAnimation::Running; }

void CrossFade::finish() {
    delete outgoing_;
    // At full opacity the incoming widget paints directly again.
    incoming_->setGraphicsEffect(nullptr);
    emit finished();
}
