#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "monitor/monitor_labels.h"
#include "monitor/monitor_snapshot_reading.h"
#include "platform/wall_clock.h"
#include "repeating_timer.h"

class ClosureButton;
class MonitorMetricView;
class MonitorNoticeView;
class MonitorStatusView;

// An answer of the application that carries the monitor snapshot's keys, or
// none when no answer could be had.
using MonitorAnswer = std::optional<QVariantMap>;
// Asks the application for the answer to METHOD (getMonitorSnapshot or
// releaseMemory); none when no answer could be had.
using MonitorRequester = std::function<QCoro::Task<MonitorAnswer>(QString method)>;

// The content of the monitor panel: live figures of the machine, a status
// line, at most one suggestion, and the panel's buttons. It owns no channel
// and no window: what the user asks for leaves as a signal, a request for
// figures through the requester its owner installs, and every answer comes
// back as a map of the monitor snapshot's keys, handled on a later turn of the
// event loop and not at all once the panel is gone.
class MonitorPanelController : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kRefreshInterval{5000};
    static constexpr int kCompactHeight = 608;
    static constexpr int kSuggestedHeight = 682;
    static constexpr int kWidth = 410;
    // The panel is dark whatever the desktop's appearance.
    static QColor background() { return QColor::fromRgbF(0.02f, 0.075f, 0.13f); }

    explicit MonitorPanelController(std::unique_ptr<RepeatingTimer> timer = makeRepeatingTimer(),
                                    WallClock clock = systemWallClock(), QWidget* parent = nullptr);
    ~MonitorPanelController() override;

    // Installed once by the owner. Without one a refresh asks nothing and a
    // memory release stays busy.
    void setRequester(MonitorRequester requester) { requester_ = std::move(requester); }

    // One snapshot request, unless one is still outstanding.
    void refresh();
    // Shows one snapshot.
    void apply(const QVariantMap& snapshot);
    // The labels the application pushed last.
    void setStrings(const MonitorStrings& strings);
    void setTrashSuggestion(qint64 addedBytes, qint64 totalBytes);
    // TITLE and MESSAGE are shown as they are; ACTION "cleanup" or another.
    void setSystemSuggestion(const QString& title, const QString& message, const QString& action);
    // Replaces the words of the system hint shown with ACTION; no hint is
    // shown again once it was answered or replaced.
    void updateSystemSuggestion(const QString& title, const QString& message, const QString& action);
    void setNoticeVisible(bool visible);
    // Drops the pending suggestion and hides its notice.
    void clearSuggestion();
    void performNoticeAction();
    void setTrashCleanupInProgress(bool busy);
    // The memory card's action.
    void releaseMemory();

    struct PendingTrashSuggestion {
        qint64 added = 0;
        qint64 total = 0;
        bool operator==(const PendingTrashSuggestion&) const = default;
    };
    struct MemoryFeedback {
        QString text;
        std::chrono::system_clock::time_point until;
    };

    MonitorNoticeView* notice() const { return notice_; }
    MonitorStatusView* status() const { return status_; }
    MonitorMetricView* disk() const { return disk_; }
    MonitorMetricView* memory() const { return memory_; }
    MonitorMetricView* battery() const { return battery_; }
    MonitorMetricView* trash() const { return trash_; }
    MonitorMetricView* cpu() const { return cpu_; }
    MonitorMetricView* network() const { return network_; }
    ClosureButton* refreshButton() const { return refreshButton_; }
    ClosureButton* openMainButton() const { return openMainButton_; }
    ClosureButton* openCleanupButton() const { return openCleanupButton_; }
    ClosureButton* settingsButton() const { return settingsButton_; }

    bool isRefreshing() const { return refreshing_; }
    bool isNoticeVisible() const { return noticeVisible_; }
    const std::optional<PendingTrashSuggestion>& trashSuggestion() const { return trashSuggestion_; }
    const std::optional<QString>& suggestionAction() const { return suggestionAction_; }
    const std::optional<MemoryFeedback>& memoryFeedback() const { return memoryFeedback_; }
    const MonitorStrings& strings() const { return strings_; }
    int preferredHeight() const { return noticeVisible_ ? kSuggestedHeight : kCompactHeight; }

  protected:
    // The panel appearing and disappearing: the refresh cycle runs in between.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  signals:
    void openMainRequested();
    void openCleanupRequested();
    void openSettingsRequested();
    void emptyTrashRequested();
    // The panel's height follows the notice.
    void preferredHeightChanged(int height);

  private:
    void loadView();
    QWidget* makeHeader();
    QWidget* makeFooter();
    QString label(const QString& key) const;
    // The requester's answer to METHOD, on a later turn than its delivery.
    QCoro::Task<MonitorAnswer> ask(QString method);
    QCoro::Task<> requestSnapshot();
    QCoro::Task<> requestMemoryRelease();
    void snapshotArrived(MonitorAnswer answer);
    void render(const monitor::SnapshotReading& reading);
    // The status line without figures; the cards keep the last ones shown.
    void showDataUnavailable();
    // The release result while it lasts; an expired one is forgotten.
    std::optional<QString> currentReleaseResult();
    void memoryReleased(MonitorAnswer answer);
    void showReadyMemoryAction();
    void showReadyTrashAction();
    void showNotice(const QString& title, const QString& text, const QString& buttonTitle);

    std::unique_ptr<RepeatingTimer> timer_;
    WallClock clock_;
    MonitorRequester requester_;

    MonitorNoticeView* notice_;
    MonitorStatusView* status_;
    MonitorMetricView* disk_;
    MonitorMetricView* memory_;
    MonitorMetricView* battery_;
    MonitorMetricView* trash_;
    MonitorMetricView* cpu_;
    MonitorMetricView* network_;
    ClosureButton* refreshButton_;
    ClosureButton* openMainButton_;
    ClosureButton* openCleanupButton_;
    ClosureButton* settingsButton_;

    bool refreshing_ = false;
    // The network counters of the last snapshot shown, for the next rates.
    std::optional<monitor::NetworkSample> previousNetwork_;
    std::optional<PendingTrashSuggestion> trashSuggestion_;
    std::optional<QString> suggestionAction_;
    std::optional<MemoryFeedback> memoryFeedback_;
    MonitorStrings strings_;
    bool noticeVisible_ = false;
};
