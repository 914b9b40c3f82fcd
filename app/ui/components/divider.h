#pragma once

#include <QWidget>

// A one-pixel line between the parts of a card, a panel or a dialog, in the
// divider colour of the theme it is shown in. It reads the colour from its
// palette each time it paints, so it follows the window it is put into and
// every theme switch; a style sheet would keep the palette the widget had when
// it was first polished, often the default one.
class Divider : public QWidget {
    Q_OBJECT

  public:
    explicit Divider(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
