#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "domain/health/overview_session.h"
#include "domain/shell/page.h"
#include "platform/wall_clock.h"
#include "ui/components/dialog_presenter.h"

class AppText;
class NoticeBox;
class OverviewHealthCard;
class OverviewLastCheckCard;
class OverviewMetricCard;
class OverviewRecommendationsCard;
class OverviewSmartCleanupCard;
class OverviewVolumesCard;
class PullToRefresh;
class QScrollArea;
class StabilityService;

// The start page: draws its OverviewSession (the health score, the cleanup
// figures, the volumes, the smart cleanup entry, recommendations and the last
// check). Changes nothing; every action leads to another page or a dialog.
// Its cards are built once and updated in place; a change of width moves the
// same cards into another arrangement. Pulling the page down refreshes it.
class OverviewPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds kDiskRefreshInterval = OverviewSession::kDiskRefreshInterval;

    struct Actions {
        std::function<void()> smartCleanup;
        std::function<void(Page)> openPage;
    };

    OverviewPage(ReadingClients clients, const StabilityService& stability, Actions actions,
                 DialogPresenter presenter = windowModalDialogPresenter(),
                 WallClock clock = systemWallClock(),
                 std::chrono::milliseconds diskRefreshInterval = kDiskRefreshInterval,
                 QWidget* parent = nullptr);
    ~OverviewPage() override;

    // Runs the first pass and starts the disk-only refresh.
    void start() { session_->start(); }
    OverviewSession& session() { return *session_; }
    const OverviewState& state() const { return session_->state(); }
    // Shows STATE as it stands, without reading anything (screenshots).
    void showState(OverviewState state) { session_->showState(std::move(state)); }
    QScrollArea* scrollArea() const { return scroll_; }

    QCoro::Task<> refresh() { return session_->refresh(); }
    QCoro::Task<> refreshDiskSpace() { return session_->refreshDiskSpace(); }
    QCoro::Task<> showHealthDetails();
    QCoro::Task<> showTemporaryFilesDetails();

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    enum class Arrangement { Wide, Grid, Column };
    Arrangement arrangement() const;
    void buildCards();
    QWidget* buildErrorBanner();
    void arrange();
    void arrangeSummary(Arrangement shape);
    void render();

    OverviewSession* session_;
    Actions actions_;
    DialogPresenter presenter_;
    std::optional<Arrangement> arranged_;
    QScrollArea* scroll_ = nullptr;
    PullToRefresh* pull_ = nullptr;
    NoticeBox* errorBanner_ = nullptr;
    AppText* errorText_ = nullptr;
    std::unique_ptr<OverviewHealthCard> health_;
    QList<OverviewMetricCard*> metrics_;
    std::unique_ptr<OverviewVolumesCard> volumes_;
    std::unique_ptr<OverviewSmartCleanupCard> smartCleanup_;
    std::unique_ptr<OverviewRecommendationsCard> recommendations_;
    std::unique_ptr<OverviewLastCheckCard> lastCheck_;
    QWidget* summaryRow_ = nullptr;
    QWidget* middleRow_ = nullptr;
    QWidget* bottomRow_ = nullptr;
};
