/*
 * Carries the tools page's requests to the service and mirrors them in one shared state. Planning
 * and running go through attempt(), so a failure comes back as a value; recording consent is
 * awaited bare and leaves the state alone. Each coroutine keeps its own hold on the service,
 * because the session may be destroyed while it is suspended.
 */
#include "domain/tools/tools_session.h"

#include <QPointer>
#include <utility>

#include "domain/tools/system_tool_service.h"

ToolsSession::ToolsSession(std::shared_ptr<const SystemToolService> service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void ToolsSession::showState(ToolsSessionState state) {
    state_ = std::move(state);
    emit changed();
}

void ToolsSession::setBusy(bool busy) {
    state_.busy = busy;
    emit changed();
}

QCoro::Task<std::optional<QString>> ToolsSession::requestPlan(int toolIndex, QString command) {
    // Becomes null when the session is destroyed; after the co_await no member may be touched
    // before checking it.
    const QPointer<ToolsSession> alive(this);
    // Held for the call: the session may go while the tool answers.
    const std::shared_ptr<const SystemToolService> service = service_;
    state_.selectedTool = toolIndex;
    state_.plan.reset();
    setBusy(true);
    QCoro::Task<SystemToolPlan> asking = service->requestPlan(std::move(command));
    Attempt<SystemToolPlan> plan = co_await attempt(std::move(asking));
    if (!alive) co_return std::nullopt;
    // The selection may have moved during the wait: if tool 1 was asked for and tool 2 is now
    // selected, the answer for 1 is dropped.
    if (state_.selectedTool == toolIndex) state_.plan = std::move(plan.value);
    setBusy(false);
    if (plan) co_return std::nullopt;
    co_return plan.failure;
}

QCoro::Task<> ToolsSession::recordConsent(SystemToolPlan plan) {
    const std::shared_ptr<const SystemToolService> service = service_;
    QCoro::Task<> consenting = service->recordPlanConsent(std::move(plan));
    co_await std::move(consenting);
}

QCoro::Task<Attempt<SystemToolExecutionResult>> ToolsSession::run(
    SystemToolPlan plan, std::function<void(const SystemToolProgress&)> onProgress) {
    const QPointer<ToolsSession> alive(this);
    const std::shared_ptr<const SystemToolService> service = service_;
    setBusy(true);
    QCoro::Task<SystemToolExecutionResult> running =
        service->executePlan(std::move(plan), std::move(onProgress));
    Attempt<SystemToolExecutionResult> result = co_await attempt(std::move(running));
    // Only the busy flag needs the session; the result is returned even when the session is gone.
    if (alive) setBusy(false);
    co_return result;
}
