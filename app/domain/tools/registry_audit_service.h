#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// One installed-program registration whose uninstall entry is damaged.
struct RegistryAuditIssue {
    QString key;
    QString displayName;
    QString publisher;
    QString reason;
};

struct RegistryAuditResult {
    QList<RegistryAuditIssue> issues;
};

// What a repair did: how many entries it removed, how many failed, and why.
struct RegistryRepairOutcome {
    int removed = 0;
    int failed = 0;
    QStringList messages;
};

// The audit of uninstall registrations. They exist only on Windows: on this
// system the audit finds nothing and every repair is refused. It starts no
// process and touches no file.
class RegistryAuditService {
  public:
    // Always an empty result here.
    QCoro::Task<RegistryAuditResult> scan() const;
    // Always throws CodedError "registry_audit_unsupported" here.
    QCoro::Task<RegistryRepairOutcome> repairAll() const;
};
