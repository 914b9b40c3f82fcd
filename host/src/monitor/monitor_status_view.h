#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The status line of the monitor panel: a verdict title above a short text.
class MonitorStatusView : public QWidget {
    Q_OBJECT

  public:
    explicit MonitorStatusView(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* detailLabel() const { return detailLabel_; }

    QString normalTitle;
    QString attentionTitle;

    // The verdict's mark and title, and TEXT below it.
    void update(bool healthy, const QString& text);
    using QWidget::update;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* titleLabel_;
    QLabel* detailLabel_;
};
