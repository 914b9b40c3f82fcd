/*
 * Answers an audit with an empty result and a repair with a CodedError.
 */
#include "domain/tools/registry_audit_service.h"

#include "bridge/coded_error.h"

QCoro::Task<RegistryAuditResult> RegistryAuditService::scan() const { co_return RegistryAuditResult{}; }

QCoro::Task<RegistryRepairOutcome> RegistryAuditService::repairAll() const {
    throw CodedError(QStringLiteral("registry_audit_unsupported"),
                     QStringLiteral("Безопасный аудит записей удаления доступен только в Windows."));
    // Never reached, but it makes the function a coroutine, so the error arrives when the task is
    // awaited and not at the call.
    co_return RegistryRepairOutcome{};
}
