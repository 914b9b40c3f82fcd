#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// An icon in its colour on a shape tinted with the same colour: a circle, or a
// square with rounded corners.
class TintedIcon : public QWidget {
  public:
    enum class Shape { Circle, RoundedSquare };

    TintedIcon(const QString& icon, const QColor& colour, int size, Shape shape, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    void setColour(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString icon_;
    QColor colour_;
    Shape shape_;
};
