/*
 * Keeps what the stability page shows in a single state and tells the page when to redraw. A
 * collection runs as a coroutine: it marks the state as loading, awaits the service, then stores
 * either the report or an unavailable one with the failure's text. The accessors work on the
 * stored report at the moment of the call and keep no copies of their own.
 */
#include "domain/health/stability_session.h"

#include <QPointer>

#include "bridge/attempt.h"
#include "domain/health/stability_overview.h"
#include "platform/process_run.h"
#include "platform/system_path.h"

StabilitySession::StabilitySession(const StabilityService& service, WallClock clock, QObject* parent)
    : QObject(parent), service_(service), clock_(std::move(clock)) {}

void StabilitySession::showState(StabilityState state) {
    state_ = std::move(state);
    emit changed();
}

QCoro::Task<> StabilitySession::refresh() {
    // Tells after a suspension whether the session still exists; once it is gone, no member may be
    // touched.
    const QPointer<StabilitySession> alive(this);
    state_.loading = true;
    emit changed();
    Attempt<StabilityReport> report = co_await attempt(service_.collect());
    if (!alive) co_return;
    state_.report = report ? std::move(*report.value)
                           : StabilityReport{QStringLiteral("unavailable"), {}, report.failure};
    state_.loading = false;
    emit changed();
}

void StabilitySession::setPeriod(const QString& period) {
    // Choosing the same period again emits nothing, which spares a needless redraw.
    if (state_.loading || period == state_.period) return;
    state_.period = period;
    emit changed();
}

void StabilitySession::setExpanded(const QString& id, bool expanded) {
    if (expanded) {
        state_.expanded.insert(id);
    } else {
        state_.expanded.remove(id);
    }
}

QCoro::Task<> StabilitySession::openSystemUpdates() {
    const QPointer<StabilitySession> alive(this);
    ProcessRequest request;
    // By its full path: the search path must not choose the program.
    request.program = systemPath(QStringLiteral("/usr/bin/open"));
    request.arguments = {
        QStringLiteral("x-apple.systempreferences:com.apple.Software-Update-Settings.extension")};
    request.timeout = kOpenerLimit;
    QCoro::Task<ProcessResult> opening = runProcess(std::move(request));
    const ProcessResult result = co_await std::move(opening);
    if (!alive || result.exitCode == 0) co_return;
    emit noticed(QStringLiteral("Не удалось открыть обновления системы."), true);
}

QList<StabilityFinding> StabilitySession::shownFindings() const {
    if (!state_.report) return {};
    // The clock is read anew on each call, so the period is judged from the present, not from the
    // time of the collection.
    return StabilityOverview::findingsForPeriod(state_.report->findings, state_.period, clock_());
}

QString StabilitySession::source() const {
    // Loading is tested first: during a repeated collection the previous report is still held, and
    // its source would show instead.
    if (state_.loading) return QStringLiteral("pending");
    return state_.report ? state_.report->source : QStringLiteral("unavailable");
}

bool StabilitySession::isUnavailable() const {
    return !state_.report || state_.report->source == QLatin1String("unavailable");
}
