#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include "bridge/bridge_transport.h"
#include "domain/tools/system_tool_records.h"
#include "platform/wall_clock.h"

class ActivityLogService;

// Where the programs the service starts may be, in the order to try them.
struct SystemToolLocations {
    BridgeCandidates bridges = bridgeCandidates;
    std::function<QStringList()> helpers = elevatedHelperCandidates;

    // The shipped locations of kalvor_ravirov_elevated_helper.
    static QStringList elevatedHelperCandidates();
};

// How long each program may take; injectable so tests never wait for them.
struct SystemToolLimits {
    std::chrono::milliseconds corePlan{std::chrono::seconds(15)};
    std::chrono::milliseconds helperPlan{std::chrono::seconds(12)};
    std::chrono::milliseconds run{std::chrono::seconds(600)};
    // A program past its limit is asked to stop (SIGTERM) and killed after this.
    std::chrono::milliseconds stopGrace{std::chrono::seconds(2)};
};

// Plans and runs the allow-listed system tools. The plan comes from the core
// bridge, or, when no bridge gives one, from the elevated helper's dry run; the
// tool itself always runs through the core bridge. Every outcome is journaled
// under "system_tool:" and the command word. Failures are CodedErrors with
// the code "system_tool" and the message to show. Keeps no state between calls.
class SystemToolService {
  public:
    static constexpr const char* kErrorCode = "system_tool";

    explicit SystemToolService(const ActivityLogService& journal, SystemToolLocations locations = {},
                               SystemToolLimits limits = {}, WallClock clock = systemWallClock());

    QCoro::Task<SystemToolPlan> requestPlan(QString command) const;
    // ON_PROGRESS is accepted for the page's sake; the tools report none.
    QCoro::Task<SystemToolExecutionResult> executePlan(
        SystemToolPlan plan, std::function<void(const SystemToolProgress&)> onProgress = {}) const;
    // Journals that the user agreed to PLAN; completes once written.
    QCoro::Task<> recordPlanConsent(SystemToolPlan plan) const;
    WindowsRestorePointInventory listWindowsRestorePoints() const;

    // The user's message for an error answer; FALLBACK when nothing in it is known.
    static QString coreErrorMessage(const QString& code, const QString& message, const QString& fallback);

  private:
    QCoro::Task<std::optional<SystemToolPlan>> requestCorePlan(QString command) const;
    QCoro::Task<std::optional<SystemToolPlan>> requestHelperPlan(QString command) const;
    QCoro::Task<std::optional<SystemToolPlan>> askHelper(QString helper, QString command) const;
    // One bridge's run: the result; or a refusal to show; or a time-out; or
    // nothing usable, when the next candidate is tried.
    struct SystemToolRun {
        std::optional<SystemToolExecutionResult> result;
        std::optional<QString> refusal;
        bool timedOut = false;
    };
    QCoro::Task<SystemToolRun> runOnce(QString bridge, QString command) const;
    QCoro::Task<> record(QString command, QString status, QString details) const;

    const ActivityLogService& journal_;
    SystemToolLocations locations_;
    SystemToolLimits limits_;
    WallClock clock_;
};
