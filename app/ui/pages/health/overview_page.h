#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "domain/health/overview_readings.h"
#include "domain/shell/page.h"
#include "platform/wall_clock.h"
#include "ui/components/dialog_presenter.h"

class BridgeClients;
class QVBoxLayout;
class StabilityService;

struct OverviewPageState {
    OverviewReadings readings;
    bool loading = true;
    // Set when the last full pass failed.
    std::optional<QString> error;
    std::optional<QDateTime> lastCheck;
};

// The start page: one pass of read-only readings gathered at once, then the
// crash reports, shown as the health score, the cleanup figures, the volumes,
// the smart cleanup entry, recommendations and the last check. Changes nothing;
// every action leads to another page or a dialog.
class OverviewPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds kDiskRefreshInterval{900};
    // From this width the cards of a row stand side by side.
    static constexpr int kWideWidth = 900;
    // From this width the three metric cards of a stacked page share one row.
    static constexpr int kMetricGridWidth = 720;

    struct Actions {
        std::function<void()> smartCleanup;
        std::function<void(Page)> openPage;
    };

    OverviewPage(const BridgeClients& bridge, const StabilityService& stability, Actions actions,
                 DialogPresenter presenter = windowModalDialogPresenter(),
                 WallClock clock = systemWallClock(),
                 std::chrono::milliseconds diskRefreshInterval = kDiskRefreshInterval,
                 QWidget* parent = nullptr);

    // Runs the first pass and starts the disk-only refresh.
    void start();
    const OverviewPageState& state() const { return state_; }
    // Shows STATE as it stands, without reading anything (screenshots).
    void showState(OverviewPageState state);

    QCoro::Task<> refresh();
    QCoro::Task<> refreshDiskSpace();
    QCoro::Task<> showHealthDetails();
    QCoro::Task<> showTemporaryFilesDetails();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    enum class Arrangement { Wide, Grid, Column };
    Arrangement arrangement() const;
    QCoro::Task<> refreshStability();
    void render();
    QWidget* errorBanner();
    QWidget* summaryRow();
    QWidget* middleRow();
    QWidget* bottomRow();

    const BridgeClients& bridge_;
    const StabilityService& stability_;
    Actions actions_;
    DialogPresenter presenter_;
    WallClock clock_;
    OverviewPageState state_;
    QTimer diskTimer_;
    std::optional<Arrangement> rendered_;
    bool entranceShown_ = false;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
