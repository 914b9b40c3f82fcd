#pragma once

#include <QColor>
#include <QWidget>

// The thin bar of a metric card: the accent colour over a faint track.
class MonitorProgressView : public QWidget {
    Q_OBJECT

  public:
    explicit MonitorProgressView(const QColor& accent, QWidget* parent = nullptr);

    double fraction() const { return fraction_; }
    // Any value; the bar draws it between empty and full.
    void setFraction(double fraction);
    // The width the fill covers at the bar's present width.
    double fillWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor accent_;
    double fraction_ = 0.0;
};
