#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "domain/cleanup/row_selection_controller.h"
#include "domain/tools/registry_audit_service.h"

// What the registry audit page shows.
struct RegistryAuditState {
    std::optional<RegistryAuditResult> result;
    bool loading = true;
    bool repairing = false;
    int repaired = 0;
    int repairTotal = 0;
    // The entry the repair looks at now.
    QString checking;
    std::optional<QString> errorText;
    RowSelectionController selection;
};

// How a repair of the selected entries ended.
struct RegistryRepairEnd {
    int repaired = 0;
    int total = 0;
    // Why entries were left; empty when every one was repaired.
    QStringList messages;
};

// The registry audit page's state and service calls apart from its widgets:
// the audit, the selection of the entries found and their repair. Every change
// emits changed(); the page asks before a repair and tells how it ended.
class RegistryAuditSession : public QObject {
    Q_OBJECT

  public:
    explicit RegistryAuditSession(const RegistryAuditService& service, QObject* parent = nullptr);

    const RegistryAuditState& state() const { return state_; }
    int issueCount() const { return state_.result ? int(state_.result->issues.size()) : 0; }
    QStringList issueKeys() const;
    QList<RegistryAuditIssue> selectedIssues() const;

    QCoro::Task<> scan();
    // Repairs the selected entries, then audits again.
    QCoro::Task<RegistryRepairEnd> repairSelected();
    void toggleIssue(const QString& key, bool ticked);
    void toggleAll(bool ticked);

  signals:
    void changed();

  private:
    const RegistryAuditService& service_;
    RegistryAuditState state_;
};
