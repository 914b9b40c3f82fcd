#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "bridge/attempt.h"
#include "domain/tools/system_tool_records.h"

class SystemToolService;

// What the tools page shows.
struct ToolsSessionState {
    int selectedTool = 0;
    // While a plan is asked for or a tool runs.
    bool busy = false;
    std::optional<SystemToolPlan> plan;
};

// The tools page's state and service calls apart from its widgets: which tool
// is chosen, its dry-run plan, and the run of a plan the user agreed to. Every
// change emits changed(); a call answers with the message of its failure,
// which the page tells. The service is held for the length of each call.
class ToolsSession : public QObject {
    Q_OBJECT

  public:
    explicit ToolsSession(std::shared_ptr<const SystemToolService> service, QObject* parent = nullptr);

    const ToolsSessionState& state() const { return state_; }
    // Shows STATE as it stands, without asking anything (screenshots).
    void showState(ToolsSessionState state);

    // Chooses the tool of TOOLINDEX and asks for the plan of its COMMAND. A
    // later choice made meanwhile keeps its own plan.
    QCoro::Task<std::optional<QString>> requestPlan(int toolIndex, QString command);
    // Journals that the user agreed to PLAN; completes once written.
    QCoro::Task<> recordConsent(SystemToolPlan plan);
    // Runs PLAN; ONPROGRESS hears what it reports.
    QCoro::Task<Attempt<SystemToolExecutionResult>> run(
        SystemToolPlan plan, std::function<void(const SystemToolProgress&)> onProgress);

  signals:
    void changed();

  private:
    void setBusy(bool busy);

    std::shared_ptr<const SystemToolService> service_;
    ToolsSessionState state_;
};
