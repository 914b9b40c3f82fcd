#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

// A small turning arc that shows work in progress. It turns on a plain timer
// while visible, so a window holding one still counts as settled for the
// screenshot gallery.
class BusySpinner : public QWidget {
    Q_OBJECT

  public:
    explicit BusySpinner(int size, QWidget* parent = nullptr);

    // Without a colour of its own it takes the theme's primary colour.
    void setColour(const QColor& colour);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QTimer timer_;
    std::optional<QColor> colour_;
    int angle_ = 0;
};

// A holder with a spinner of SIZE in the middle of whatever room it is given:
// the body of a page while its first reading runs.
QWidget* centredSpinner(int size);
