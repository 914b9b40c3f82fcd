#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class AppText;

// A metric tile: the icon in a tinted circle, then the label, the value and an
// optional caption, each on one line.
class MetricBox : public QWidget {
    Q_OBJECT

  public:
    MetricBox(const QString& icon, const QColor& accent, const QString& label, const QString& value,
              const QString& caption = QString(), bool compact = false, QWidget* parent = nullptr);

    void setValue(const QString& value);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor accent_;
    AppText* value_;
};
