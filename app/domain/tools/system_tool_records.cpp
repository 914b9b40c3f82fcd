/*
 * Derives two things from a finished tool run: whether Windows must restart, and the journal line,
 * whose state word depends in part on that first answer.
 */
#include "domain/tools/system_tool_records.h"

#include "domain/journal/journal_details.h"

bool SystemToolExecutionResult::requiresRestart() const {
    if (success && command.startsWith(QLatin1String("restore_to_point:"))) return true;
    // Windows Installer codes: 3010 asks for a restart, 1641 says one has been started. They count
    // even when success is false.
    if (exitCode == 3010 || exitCode == 1641) return true;
    // The line feed keeps a phrase from forming across the end of the summary and the start of the
    // details. The Russian phrase is a stem, so it covers several word endings.
    const QString shown = (summary + QLatin1Char('\n') + technicalDetails).toLower();
    for (const char* phrase : {"требуется перезагруз", "restart is required",  // no-translation
                               "restart your computer", "reboot is required"}) {
        if (shown.contains(QString::fromUtf8(phrase))) return true;
    }
    return false;
}

QString SystemToolExecutionResult::auditSummary() const {
    QString state;
    // The first match wins: an image verdict outranks found issues, and both outrank the success
    // flag. Unknown falls through.
    if (imageHealth == WindowsImageHealth::Healthy) {
        state = QStringLiteral("образ исправен");
    } else if (imageHealth == WindowsImageHealth::Repairable) {
        state = QStringLiteral("образ можно восстановить");
    } else if (imageHealth == WindowsImageHealth::Unrecoverable) {
        state = QStringLiteral("образ нельзя восстановить стандартно");
    } else if (issuesFound) {
        state = QStringLiteral("обнаружены нарушения");
    } else if (success && requiresRestart()) {
        state = QStringLiteral("завершено, нужна перезагрузка");
    } else if (success) {
        state = QStringLiteral("завершено");
    } else {
        state = QStringLiteral("не завершено");
    }
    return journalDetail(journal_detail::kToolFinished,
                         {{QStringLiteral("{title}"), title},
                          {QStringLiteral("{state}"), state},
                          {QStringLiteral("{code}"), QString::number(exitCode)}});
}
