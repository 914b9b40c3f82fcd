#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include "l10n/sentence_template.h"

class ActivityLogService;
class CleanupPlanClient;

struct ScheduledCleanupResult {
    qint64 filesMoved = 0;
    // One per problem, in the order met: the rule and what went wrong.
    QList<SentenceTemplate> remarks;
};

// The unattended weekly cleanup: every plan page of the safe rules goes to the
// Trash without asking. Each rule is all or nothing at the planning stage: a
// plan the bridge did not confirm or truncated is not executed at all.
class ScheduledCleanupService {
  public:
    ScheduledCleanupService(const CleanupPlanClient& plans, const ActivityLogService& journal);

    // Never fails: every problem becomes a remark. Writes one journal entry.
    QCoro::Task<ScheduledCleanupResult> run() const;
    static QStringList safeRulesForCurrentPlatform();

  private:
    const CleanupPlanClient& plans_;
    const ActivityLogService& journal_;
};
