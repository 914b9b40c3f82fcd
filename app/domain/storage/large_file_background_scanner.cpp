/*
 * Runs a large-file walk and lets concurrent start() calls share its outcome through running_.
 * start() joins a running walk, hands out a fresh plan, or publishes a scanning state and launches
 * walk(), which later settles or fails the shared outcome. token_ identifies the current walk, so
 * progress and results under another token change no state. publish() stores a state at once but
 * signals it through the event loop.
 */
#include "domain/storage/large_file_background_scanner.h"

#include <QPointer>

#include "domain/cleanup/cleanup_plan_client.h"
#include "platform/cancellation_token.h"

LargeFileBackgroundScanner::LargeFileBackgroundScanner(const CleanupPlanClient& plans, WallClock clock,
                                                       QObject* parent)
    : QObject(parent), plans_(plans), clock_(std::move(clock)) {}

LargeFileBackgroundScanner::~LargeFileBackgroundScanner() { dispose(); }

QCoro::Task<CleanupPlanResult> LargeFileBackgroundScanner::start(bool force) {
    if (running_) co_return co_await PendingPlan::result(running_);
    if (!force && hasFreshResult()) {
        // A copy: QCoro moves from a non-const lvalue given to co_return.
        CleanupPlanResult fresh = *state_.result;
        co_return fresh;
    }

    const auto token = std::make_shared<CancellationToken>();
    const auto pending = std::make_shared<PendingPlan>();
    // Both are set before walk(), which compares its token with token_ and clears the two members
    // at its end. The local PENDING outlives that reset for the await below.
    token_ = token;
    running_ = pending;
    publish({true, state_.result, std::nullopt, nullptr});
    walk(token, pending);
    co_return co_await PendingPlan::result(pending);
}

QCoro::Task<> LargeFileBackgroundScanner::walk(std::shared_ptr<CancellationToken> token,
                                               std::shared_ptr<PendingPlan> pending) {
    const QPointer<LargeFileBackgroundScanner> alive(this);
    const auto onProgress = [alive, token](const LargeFileScanProgress& progress) {
        if (alive && alive->token_ == token) alive->publish({true, alive->state_.result, progress, nullptr});
    };
    std::optional<CleanupPlanResult> plan;
    std::exception_ptr error;
    try {
        plan = co_await plans_.buildLargeFileCleanupPlanWithProgress(
            token, onProgress, QStringLiteral("downloads_large_files"), true);
    } catch (...) {
        // Not handled here: published, and passed on to every caller of start().
        error = std::current_exception();
    }
    // A scanner torn down meanwhile, or a walk that is no longer the current
    // one, changes no state.
    if (alive && alive->token_ == token) {
        if (plan) {
            completedAt_ = clock_();
            publish({false, plan, state_.progress, nullptr});
        } else {
            // The earlier plan and its completion time stay, so a failed forced walk does not stop
            // start() from handing out a plan that is still fresh.
            publish({false, state_.result, state_.progress, error});
        }
        token_.reset();
        running_.reset();
    }
    // Settled after running_ is cleared, so a caller that goes on to call start() again does not
    // join the finished walk. This lies outside the check above because callers need an outcome
    // even when the scanner is gone.
    if (plan) {
        pending->settle(std::move(*plan));
    } else {
        pending->fail(error);
    }
}

void LargeFileBackgroundScanner::cancel() {
    if (token_) token_->cancel();
}

void LargeFileBackgroundScanner::dispose() {
    cancel();
    disposed_ = true;
}

void LargeFileBackgroundScanner::publish(LargeFileBackgroundScanState state) {
    state_ = std::move(state);
    if (disposed_) return;
    // The state is captured by value, so listeners get it as published even if state_ has moved
    // on. With this as context, a queued call is dropped when the scanner is destroyed.
    QMetaObject::invokeMethod(
        this, [this, published = state_] { emit changed(published); }, Qt::QueuedConnection);
}

bool LargeFileBackgroundScanner::hasFreshResult() const {
    // A plan exactly 600 seconds old still counts as fresh.
    return state_.result && completedAt_ && clock_() - *completedAt_ <= kFreshPeriod;
}
