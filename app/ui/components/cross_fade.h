#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

// Hands one widget's place over to another: both stand in the same spot while
// the outgoing one fades out and the incoming one fades in, then the outgoing
// one is deleted and the incoming one paints directly again. The outgoing
// widget takes no input meanwhile. The fade is drawn through opacity effects
// from the moment it is shown; where an effect would nest inside another (or
// hold one), the incoming widget stands alone at once instead.
class CrossFade : public QWidget {
    Q_OBJECT

  public:
    CrossFade(QWidget* outgoing, QWidget* incoming, int durationMilliseconds, QWidget* parent = nullptr);

    QWidget* incoming() const { return incoming_; }
    // Null once the fade has finished.
    QWidget* outgoing() const { return outgoing_; }
    bool isFading() const;

  signals:
    void finished();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showProgress(qreal progress);
    void finish();

    QPointer<QWidget> outgoing_;
    QWidget* incoming_;
    QVariantAnimation* animation_;
    QPointer<QGraphicsOpacityEffect> fadingOut_;
    QPointer<QGraphicsOpacityEffect> fadingIn_;
};
