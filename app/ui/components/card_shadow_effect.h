#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPixmap>

// The soft shadow of a rounded card, drawn under the widget: a blurred rounded
// rectangle moved down, in the given colour. The blurred corners are made once
// per colour and stretched to the card's size, so a repaint costs no blurring.
class CardShadowEffect : public QGraphicsEffect {
    Q_OBJECT

  public:
    CardShadowEffect(qreal cornerRadius, int offsetY, qreal blurRadius, QObject* parent = nullptr);

    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

    QRectF boundingRectFor(const QRectF& rect) const override;

  protected:
    void draw(QPainter* painter) override;

  private:
    int extent() const;
    const QPixmap& ninePatch();

    qreal cornerRadius_;
    int offsetY_;
    qreal sigma_;
    QColor colour_;
    QPixmap ninePatch_;
};
