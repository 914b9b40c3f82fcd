/*
 * Keeps the audit page's state around two service calls, scan() and repairSelected(), and emits
 * changed() as each begins and ends. Failures come back from attempt() as text and are shown
 * through errorText. The selection is held as issue keys and resolved against the current result
 * when needed. Both coroutines hold a QPointer, since the session may be gone when they resume.
 */
#include "domain/tools/registry_audit_session.h"

#include <QPointer>
#include <algorithm>

#include "bridge/attempt.h"

RegistryAuditSession::RegistryAuditSession(const RegistryAuditService& service, QObject* parent)
    : QObject(parent), service_(service) {}

QStringList RegistryAuditSession::issueKeys() const {
    QStringList keys;
    if (state_.result) {
        for (const RegistryAuditIssue& issue : state_.result->issues) keys.append(issue.key);
    }
    return keys;
}

QList<RegistryAuditIssue> RegistryAuditSession::selectedIssues() const {
    QList<RegistryAuditIssue> selected;
    if (!state_.result) return selected;
    for (const RegistryAuditIssue& issue : state_.result->issues) {
        if (state_.selection.contains(issue.key)) selected.append(issue);
    }
    return selected;
}

QCoro::Task<> RegistryAuditSession::scan() {
    const QPointer<RegistryAuditSession> alive(this);
    state_.loading = true;
    state_.errorText.reset();
    emit changed();
    QCoro::Task<RegistryAuditResult> auditing = service_.scan();
    Attempt<RegistryAuditResult> audited = co_await attempt(std::move(auditing));
    if (!alive) co_return;
    if (audited) {
        state_.result = std::move(audited.value);
        // Keeps ticks only for entries the new audit still lists. A failed audit leaves the
        // previous result and its ticks in place.
        state_.selection.retain(issueKeys());
    } else {
        state_.errorText = audited.failure;
    }
    state_.loading = false;
    emit changed();
}

QCoro::Task<RegistryRepairEnd> RegistryAuditSession::repairSelected() {
    const QPointer<RegistryAuditSession> alive(this);
    const QList<RegistryAuditIssue> selected = selectedIssues();
    RegistryRepairEnd end;
    end.total = int(selected.size());
    // With nothing selected, or with a repair already running, the caller gets the selected count,
    // 0 repaired and no messages, and the state is untouched.
    if (selected.isEmpty() || state_.repairing) co_return end;
    state_.repairing = true;
    state_.repaired = 0;
    state_.repairTotal = end.total;
    state_.checking = selected.first().displayName;
    state_.errorText.reset();
    emit changed();
    QCoro::Task<RegistryRepairOutcome> repairing = service_.repairAll();
    const Attempt<RegistryRepairOutcome> outcome = co_await attempt(std::move(repairing));
    if (outcome) {
        // The removed count comes from the service and is held within the selection: 5 removed
        // with 3 selected is reported as 3.
        end.repaired = std::clamp(outcome.value->removed, 0, end.total);
        if (outcome.value->failed > 0 || end.repaired < end.total) {
            for (const QString& message : outcome.value->messages) {
                if (!message.isEmpty()) end.messages.append(message);
            }
            // A shortfall is never left without a reason: if the service gave no usable message,
            // this general one stands in.
            if (end.messages.isEmpty())
                end.messages.append(QStringLiteral("Часть записей не прошла повторную проверку."));
        }
    } else {
        end.messages.append(outcome.failure);
    }
    // Checked only now because the lines above use nothing but locals, so the caller still gets
    // the outcome if the session is gone.
    if (!alive) co_return end;
    state_.repairing = false;
    state_.repaired = end.total;
    state_.checking.clear();
    state_.selection.clear();
    if (!end.messages.isEmpty()) state_.errorText = end.messages.join(QLatin1Char('\n'));
    emit changed();
    co_return end;
}

void RegistryAuditSession::toggleIssue(const QString& key, bool ticked) {
    // The last argument turns off shift ranges, so a tick affects this one entry.
    state_.selection.toggle(issueKeys(), key, ticked, false);
    emit changed();
}

void RegistryAuditSession::toggleAll(bool ticked) {
    state_.selection.toggleAll(issueKeys(), ticked);
    emit changed();
}
