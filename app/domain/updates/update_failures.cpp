/*
 * Turns an update error code into a CodedError carrying the Russian text for the user. The
 * function only builds the error and leaves throwing to the caller, as trustedGet does with
 * "invalid_redirect". One table holds all the texts, so a code and its wording are changed
 * together here.
 */
#include "domain/updates/update_failures.h"

#include <QHash>

CodedError updateFailure(const QString& code) {
    // Built on the first call and shared by later ones; it is const, so lookups never add entries.
    static const QHash<QString, QString> messages = {
        {QStringLiteral("manifest_http_error"), QStringLiteral("Сервер обновлений вернул ошибку.")},
        {QStringLiteral("manifest_too_large"), QStringLiteral("Ответ сервера обновлений слишком большой.")},
        {QStringLiteral("invalid_manifest"),
         QStringLiteral("Сервер вернул некорректный манифест обновления.")},
        {QStringLiteral("platform_missing"),
         QStringLiteral("В манифесте нет сборки для этой операционной системы.")},
        {QStringLiteral("invalid_package"), QStringLiteral("Параметры файла обновления не прошли проверку.")},
        {QStringLiteral("invalid_package_url"), QStringLiteral("Адрес файла обновления некорректен.")},
        {QStringLiteral("invalid_redirect"),
         QStringLiteral("Сервер обновлений вернул небезопасное перенаправление.")},
        {QStringLiteral("update_timeout"), QStringLiteral("Сервер обновлений не ответил вовремя.")},
        {QStringLiteral("update_check_failed"), QStringLiteral("Не удалось проверить обновления.")},
        {QStringLiteral("download_http_error"), QStringLiteral("Не удалось загрузить файл обновления.")},
        {QStringLiteral("unexpected_content_type"), QStringLiteral("Сервер вернул не файл обновления.")},
        {QStringLiteral("header_checksum_mismatch"),
         QStringLiteral("Контрольная сумма в ответе сервера не совпадает.")},
        {QStringLiteral("checksum_mismatch"),
         QStringLiteral("SHA-256 загруженного файла не совпадает с манифестом.")},
        {QStringLiteral("download_timeout"), QStringLiteral("Загрузка обновления не завершилась вовремя.")},
        {QStringLiteral("download_failed"), QStringLiteral("Не удалось загрузить и проверить обновление.")},
    };
    // Codes must match exactly, including case. One that is not in the table still yields an error
    // with that code, but its message is an empty string, so a new code needs an entry above.
    return CodedError(code, messages.value(code));
}
