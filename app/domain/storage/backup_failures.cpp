/*
 * Pairs the codes of backup failures with the Russian texts the user reads. Bridge codes are
 * translated by backupErrorMessage, while failures found by the client have fixed pairs. Several
 * of these share a code and differ only in text, so the code alone does not always tell which
 * check failed.
 */
#include "domain/storage/backup_failures.h"

namespace {

// Shared by the translated bridge codes and listChanged, so both give the same advice.
const QString kListChanged = QStringLiteral("Список резервных копий изменился. Выполните анализ заново.");

}  // namespace

// Compares the whole code, without cutting at a colon: a code with text appended matches no case
// and is shown in full in the default sentence.
QString backupErrorMessage(const QString& code) {
    if (code == QLatin1String("backup_cleanup_plan_changed") ||
        code == QLatin1String("backup_cleanup_selection_changed")) {
        return kListChanged;
    }
    if (code == QLatin1String("backup_location_changed")) {
        return QStringLiteral("Резервная копия изменилась. Выполните анализ заново.");
    }
    if (code == QLatin1String("backup_location_open_failed")) {
        return QStringLiteral("Не удалось открыть расположение резервной копии.");
    }
    return QStringLiteral("Не удалось перенести резервные копии в корзину (") + code + QStringLiteral(").");
}

namespace backup_failure {

CodedError fromBridge(const QString& code) { return {code, backupErrorMessage(code)}; }

// Has the same code as operationTimeout; only the text tells a scan from another operation.
CodedError scanTimeout() {
    return {QStringLiteral("timeout"), QStringLiteral("Анализ резервных копий не завершился вовремя.")};
}

CodedError operationTimeout() {
    return {QStringLiteral("timeout"), QStringLiteral("Системная операция не завершилась вовремя.")};
}

// Reads the same to the user as bridgeMissing, but its code is "backup_error".
CodedError scanUnavailable() {
    return {QStringLiteral("backup_error"), QStringLiteral("Системный модуль Kalvor Ravirov не найден.")};
}

CodedError bridgeMissing() {
    return {QStringLiteral("bridge_missing"), QStringLiteral("Системный модуль Kalvor Ravirov не найден.")};
}

CodedError planNotConfirmed() {
    return {QStringLiteral("invalid_response"),
            QStringLiteral("Системный модуль не подтвердил план переноса резервных копий.")};
}

CodedError planIncomplete() {
    return {QStringLiteral("invalid_response"),
            QStringLiteral("Системный модуль вернул неполный план переноса резервных копий.")};
}

CodedError moveNotConfirmed() {
    return {QStringLiteral("invalid_response"),
            QStringLiteral("Системный модуль не подтвердил перенос в корзину.")};
}

CodedError revealNotConfirmed() {
    return {QStringLiteral("invalid_response"),
            QStringLiteral("Не удалось открыть расположение резервной копии.")};
}

// Uses the code that listChanged and the bridge use too, but speaks of the selected objects
// instead of the list.
CodedError selectionChanged() {
    return {QStringLiteral("backup_cleanup_selection_changed"),
            QStringLiteral("Выбранные объекты изменились. Выполните анализ заново.")};
}

CodedError listChanged() { return {QStringLiteral("backup_cleanup_selection_changed"), kListChanged}; }

}  // namespace backup_failure
