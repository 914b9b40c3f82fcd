#pragma once

#include <QWidget>
#include <functional>

class ClosureButton;
class QLabel;

// The suggestion at the top of the monitor panel: a title, a short text and
// one button.
class MonitorNoticeView : public QWidget {
    Q_OBJECT

  public:
    explicit MonitorNoticeView(QWidget* parent = nullptr);

    // Runs when the button is pressed; none at first.
    std::function<void()> onAction;

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* detailLabel() const { return detailLabel_; }
    ClosureButton* button() const { return button_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* titleLabel_;
    QLabel* detailLabel_;
    ClosureButton* button_;
};
