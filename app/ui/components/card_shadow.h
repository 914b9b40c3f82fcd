#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The soft shadow of a rounded card: a blurred rounded rectangle moved down, in
// the given colour. It is a widget of its own that stands right under the card
// in the card's parent and follows the card's place and visibility, so the card
// paints directly and nothing is drawn through a graphics effect (Qt cannot draw
// one inside another, and the pages' fades are effects). The blurred corners are
// made once per colour and stretched to the card's size, so a repaint costs no
// blurring. Mouse events pass through it to whatever lies below.
class CardShadow : public QWidget {
    Q_OBJECT

  public:
    CardShadow(QWidget* card, qreal cornerRadius, int offsetY, qreal blurRadius);

    QColor colour() const { return colour_; }
    // A transparent colour hides the shadow.
    void setColour(const QColor& colour);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int extent() const;
    const QPixmap& ninePatch();
    void followCard();

    QPointer<QWidget> card_;
    qreal cornerRadius_;
    int offsetY_;
    qreal sigma_;
    QColor colour_;
    QPixmap ninePatch_;
};
