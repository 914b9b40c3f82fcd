#pragma once

#include <QColor>
#include <QWidget>

class MaterialIconView;

// A bordered box tinted with its colour: a leading icon beside the content.
class NoticeBox : public QWidget {
    Q_OBJECT

  public:
    NoticeBox(const QString& icon, const QColor& colour, QWidget* content, QWidget* parent = nullptr);
    void setColour(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
    MaterialIconView* icon_;
};
