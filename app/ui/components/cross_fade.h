#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Hands one widget's place over to another: both stand in the same spot while
// the outgoing one fades out and the incoming one fades in, then the outgoing
// one is deleted and the incoming one paints directly again. The outgoing
// widget takes no input meanwhile.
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

  private:
    void finish();

    QPointer<QWidget> outgoing_;
    QWidget* incoming_;
    QVariantAnimation* animation_;
};
