#pragma once

#include <QColor>
#include <QWidget>

// A thin rounded bar filled to a fraction (clamped to 0..1) on a faint track.
class FillBar : public QWidget {
    Q_OBJECT

  public:
    FillBar(qreal fraction, const QColor& colour, int height = 8, QWidget* parent = nullptr);
    qreal fraction() const { return fraction_; }
    void setFraction(qreal fraction);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal fraction_;
    QColor colour_;
};
