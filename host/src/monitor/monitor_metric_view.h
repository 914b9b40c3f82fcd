#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class ClosureButton;
class MonitorProgressView;
class QLabel;

// One figure of the monitor panel: title, value, bar, and a note with an
// optional action beside it, all in the card's accent colour. The card shows
// what it is given; it knows nothing of snapshots or labels.
class MonitorMetricView : public QWidget {
    Q_OBJECT

  public:
    explicit MonitorMetricView(const QColor& accent, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QLabel* noteLabel() const { return noteLabel_; }
    MonitorProgressView* progress() const { return progress_; }
    ClosureButton* actionButton() const { return actionButton_; }
    const QColor& accent() const { return accent_; }

    // An empty TITLE hides the action; an action of none makes a press do nothing.
    void setAction(const QString& title, bool enabled, std::function<void()> action);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor accent_;
    QLabel* titleLabel_;
    QLabel* valueLabel_;
    QLabel* noteLabel_;
    MonitorProgressView* progress_;
    ClosureButton* actionButton_;
};
