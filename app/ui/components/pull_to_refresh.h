#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class BusySpinner;
class QMouseEvent;
class QScrollArea;
class QWheelEvent;

// Pulling a scroll area down past its top runs a refresh, as a refresh button
// does: a mouse drag that starts at the top and ends far enough down, or a wheel
// or trackpad turn upwards that keeps going once the area is already at its
// top. A spinner at the top of the area shows while the refresh runs. One pull
// runs one refresh: a wheel pull ends with the trackpad's end of scrolling, a
// turn downwards, the area leaving its top, or a pause of the wheel.
class PullToRefresh : public QObject {
    Q_OBJECT

  public:
    // How far a pull must go: eighths of a degree of wheel turn (two notches),
    // and pixels of mouse drag.
    static constexpr int kWheelDistance = 240;
    static constexpr int kDragDistance = 80;
    static constexpr std::chrono::milliseconds kWheelPause{400};

    PullToRefresh(QScrollArea* area, std::function<QCoro::Task<>()> refresh,
                  std::chrono::milliseconds wheelPause = kWheelPause);
    ~PullToRefresh() override;

    bool isRefreshing() const;

  signals:
    // Emitted when a pull starts a refresh.
    void pulled();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool atTop() const;
    void onWheel(const QWheelEvent& wheel);
    void onMousePress(const QMouseEvent& press);
    void onMouseMove(const QMouseEvent& move);
    void onMouseRelease();
    void endWheelPull();
    void placeIndicator();
    QCoro::Task<> runRefresh();

    QPointer<QScrollArea> area_;
    std::function<QCoro::Task<>()> refresh_;
    QPointer<BusySpinner> indicator_;
    QTimer wheelPause_;
    int wheelPull_ = 0;
    // A wheel pull that already ran its refresh waits for its end before counting again.
    bool wheelPullSpent_ = false;
    std::optional<int> dragStartY_;
    bool dragPulled_ = false;
    int running_ = 0;
};
