#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/storage/large_file_scan.h"
#include "platform/cancellation_token.h"
#include "platform/shared_outcome.h"
#include "platform/wall_clock.h"

class CleanupPlanClient;

// One published state of the background large-file scan.
struct LargeFileBackgroundScanState {
    bool scanning = false;
    // The last complete plan the scanner holds.
    std::optional<CleanupPlanResult> result;
    // The last progress line of the walk.
    std::optional<LargeFileScanProgress> progress;
    // How the last walk failed (a cancellation included).
    std::exception_ptr error;
};

// The application-wide large-file inventory of the local disks: one walk at a
// time, shared by every caller, its plan handed out again for a while without a
// new walk. The shell starts it shortly after launch; the large files page
// listens to its states, starts it and may cancel it.
class LargeFileBackgroundScanner : public QObject {
    Q_OBJECT

  public:
    static constexpr std::chrono::seconds kFreshPeriod{600};

    explicit LargeFileBackgroundScanner(const CleanupPlanClient& plans, WallClock clock = systemWallClock(),
                                        QObject* parent = nullptr);
    ~LargeFileBackgroundScanner() override;

    // The plan of the running walk; else, unless FORCE, the last plan while it is
    // fresh; else the plan of a new walk. Throws what the walk throws.
    QCoro::Task<CleanupPlanResult> start(bool force = false);
    // Stops the running walk; nothing when none runs.
    void cancel();
    // Cancels, and publishes no state to listeners from now on.
    void dispose();

    const LargeFileBackgroundScanState& state() const { return state_; }

  signals:
    // Every published state, delivered after the publishing step has finished.
    void changed(const LargeFileBackgroundScanState& state);

  private:
    using PendingPlan = SharedOutcome<CleanupPlanResult>;

    QCoro::Task<> walk(std::shared_ptr<CancellationToken> token, std::shared_ptr<PendingPlan> pending);
    void publish(LargeFileBackgroundScanState state);
    bool hasFreshResult() const;

    const CleanupPlanClient& plans_;
    WallClock clock_;
    bool disposed_ = false;
    LargeFileBackgroundScanState state_;
    std::shared_ptr<PendingPlan> running_;
    std::shared_ptr<CancellationToken> token_;
    std::optional<std::chrono::system_clock::time_point> completedAt_;
};
