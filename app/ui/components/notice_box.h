#pragma once

#include <QColor>
#include <QWidget>

// A bordered box tinted with its colour: a leading icon beside the content.
class NoticeBox : public QWidget {
    Q_OBJECT

  public:
    NoticeBox(const QString& icon, const QColor& colour, QWidget* content, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};
